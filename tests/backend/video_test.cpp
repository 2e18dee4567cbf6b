/*
 * Checks video in two stages: a clip encoded here is read back through the decoder, then a
 * resource clip plays through VideoPlayer into a texture. Colours are compared with wide margins
 * because the encoding is lossy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/backend/video/FfmpegVideo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/video/VideoPlayer.h"

using namespace engine;

namespace {

std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  return px;
}

TEST(FfmpegVideo, EncodedFramesDecodeInOrderAndLoopBack) {
  // The inner scope destroys the encoder before the decoder opens the same file.
  const auto file = std::filesystem::temp_directory_path() / "kr_video_test.mp4";
  {
    auto enc = video::FfmpegEncoder::create(file.string(), 64, 48, 20);
    ASSERT_TRUE(enc);
    // Five red frames, then five blue: at 20 a second the colour changes at 0.25 s.
    for (int i = 0; i < 10; ++i)
      ASSERT_TRUE(enc->addFrame(i < 5 ? solid(64, 48, 230, 20, 20) : solid(64, 48, 20, 20, 230)));
    ASSERT_TRUE(enc->finish());
  }
  auto dec = video::openFfmpegDecoder(file.string());
  ASSERT_TRUE(dec);
  EXPECT_EQ(dec->width(), 64);
  EXPECT_EQ(dec->height(), 48);
  // 10 frames / 20 per second = 0.5 s; the tolerance is just over one 0.05 s frame.
  EXPECT_NEAR(dec->duration(), 0.5, 0.06);
  std::vector<uint8_t> px;
  ASSERT_TRUE(dec->frameAt(0.0, px));
  EXPECT_GT(px[0], 180);  // red first
  EXPECT_LT(px[2], 70);
  EXPECT_FALSE(dec->frameAt(0.01, px)) << "still the same frame: nothing new to upload";
  // 0.45 s is the start of the tenth and last frame, well inside the blue half.
  ASSERT_TRUE(dec->frameAt(0.45, px));
  EXPECT_LT(px[0], 70);  // then blue
  EXPECT_GT(px[2], 180);
  ASSERT_TRUE(dec->frameAt(0.0, px));  // a loop goes back to the start
  EXPECT_GT(px[0], 180);
  std::filesystem::remove(file);
  // A missing file gives a null decoder.
  EXPECT_FALSE(video::openFfmpegDecoder(file.string()));
}

TEST(FfmpegVideo, AGuideClipPlaysIntoATextureAndLoops) {
  Engine engine;
  // Set before Play, since the texture is expected as soon as Play returns.
  VideoSystem::get().setDecoderFactory(video::openFfmpegDecoder);
  auto* player = GameObject::Create("Guide")->AddComponent<VideoPlayer>();
  player->clip = Resources::Load<VideoClip>("Video/v11");
  player->Play();
  ASSERT_TRUE(player->texture());
  EXPECT_EQ(player->texture()->width(), 270);
  EXPECT_EQ(player->texture()->height(), 480);
  EXPECT_NEAR(player->length(), 2.0, 0.1);
  const uint64_t first = player->texture()->version();
  engine.runFrames(60, 0.05);  // 3 s: past the end, looping
  EXPECT_TRUE(player->isPlaying());
  EXPECT_LT(player->time(), player->length());
  EXPECT_GT(player->texture()->version(), first);
  // 60 steps of 0.05 s may show up to 60 pictures; 55 leaves room for a few repeats around the
  // loop.
  EXPECT_GE(player->framesShown(), 55);
}

}  // namespace
