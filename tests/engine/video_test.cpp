/*
 * Runs a VideoPlayer in an engine that gives it no texture and checks that its clock still
 * advances, then checks which guide clips can be found.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/video/VideoPlayer.h"

using namespace engine;

namespace {

TEST(VideoPlayer, HeadlessPlayersKeepTimeWithoutPictures) {
  Engine engine;
  auto* player = GameObject::Create("Guide")->AddComponent<VideoPlayer>();
  player->Play();
  EXPECT_FALSE(player->isPlaying()) << "nothing to play without a clip";
  player->clip = Resources::Load<VideoClip>("Video/v11");
  ASSERT_TRUE(player->clip);
  player->Play();
  engine.setTimeScale(0.0f);  // the guide freezes the game; its video still runs
  // 40 frames of 0.025 s make 1.0 s, reached at time scale 0, so the player has to count unscaled
  // time.
  engine.runFrames(40, 0.025);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->time(), 1.0, 1e-3);
  EXPECT_EQ(player->texture(), nullptr);
  EXPECT_EQ(player->length(), 0.0);
  player->gameObject()->SetActive(false);
  EXPECT_FALSE(player->isPlaying());
}

TEST(VideoClip, EveryGuideStepHasItsClip) {
  // Tasks 1 to 6 give the names v11, v21 and so on up to v61.
  for (int task = 1; task <= 6; ++task)
    EXPECT_TRUE(Resources::Exists<VideoClip>("Video/v" + std::to_string(task * 10 + 1))) << task;
  EXPECT_FALSE(Resources::Load<VideoClip>("Video/v99"));
}

}  // namespace
