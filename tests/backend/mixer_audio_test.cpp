#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/audio/MixerAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// SDL's dummy audio driver: a real mixer with no sound card.
TEST(MixerAudio, SourcesPlayOnMixerChannelsAndStopThere) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine;
  std::string why;
  auto mixer = audio::MixerAudio::open(&why);
  ASSERT_TRUE(mixer) << why;
  AudioSystem::get().setBackend(std::move(mixer));
  auto* go = GameObject::Create("Sound");
  auto* music = go->AddComponent<AudioSource>();
  music->clip = Resources::Load<AudioClip>("Sound/Sound_2001");
  music->loop = true;
  auto* hit = go->AddComponent<AudioSource>();
  hit->clip = Resources::Load<AudioClip>("Sound/Sound_3010");
  ASSERT_TRUE(music->clip && hit->clip);
  music->Play();
  hit->Play();
  EXPECT_EQ(Mix_Playing(-1), 2);
  hit->Play();  // again from the start: still one channel for it
  EXPECT_EQ(Mix_Playing(-1), 2);
  music->setEnabled(false);
  EXPECT_EQ(Mix_Playing(-1), 1);
  // A clip the mixer cannot decode plays nothing, and the source still keeps time.
  auto* broken = go->AddComponent<AudioSource>();
  broken->clip = std::make_shared<AudioClip>("/nonexistent.wav", 1.0f, 1, 22050);
  broken->Play();
  EXPECT_TRUE(broken->isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 1);
  AudioSystem::get().setBackend(nullptr);
}

}  // namespace
