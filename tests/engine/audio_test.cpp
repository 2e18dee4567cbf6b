/*
 * Checks audio clips and the sources that play them. WAV files are built byte by byte in memory,
 * so a case can be broken in one chosen place, and the clip length is compared with data bytes
 * divided by bytes per second. Such bytes are then written to disk and loaded through Resources to
 * check that both ways agree. Playback is driven by stepping the engine, and the last tests check
 * the packaged sounds and run their generator.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Lowest byte first, as WAV stores numbers: 44100 is 0xAC44 and gives 44 AC 00 00. The shift binds
// tighter than the mask, so each byte is moved down before it is cut.
std::string u32(uint32_t v) {
  return {char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24 & 255)};
}
std::string u16(uint16_t v) {
  return {char(v & 255), char(v >> 8 & 255)};
}
// A PCM WAV header with `dataBytes` of silence (`declared` in the data chunk's size field).
std::string wav(int channels, int rate, int bits, uint32_t dataBytes, uint32_t declared,
                uint16_t format = 1) {
  // These fields add up to the 16 bytes announced after the fmt tag: 2 + 2 + 4 + 4 + 2 + 2. For
  // mono at 22050 Hz and 16 bits the byte rate is 44100 and a frame takes 2 bytes.
  std::string fmt = u16(format) + u16(uint16_t(channels)) + u32(uint32_t(rate)) +
                    u32(uint32_t(rate * channels * bits / 8)) + u16(uint16_t(channels * bits / 8)) +
                    u16(uint16_t(bits));
  std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(declared) +
                     std::string(dataBytes, '\0');
  return "RIFF" + u32(uint32_t(body.size())) + body;
}

TEST(AudioClip, ReadsTheLengthOfPcmWavAndRefusesTheRest) {
  auto mono = AudioClip::FromWav(wav(1, 22050, 16, 44100, 44100), "a.wav");
  ASSERT_TRUE(mono);
  EXPECT_FLOAT_EQ(mono->length(), 1.0f);
  // Two channels of one byte at 8000 Hz use 16000 bytes a second, so 4000 bytes last 0.25 s.
  auto stereo8 = AudioClip::FromWav(wav(2, 8000, 8, 4000, 4000), "b.wav");
  ASSERT_TRUE(stereo8);
  EXPECT_FLOAT_EQ(stereo8->length(), 0.25f);
  // A cut-off file plays what it holds.
  auto cut = AudioClip::FromWav(wav(1, 1000, 16, 1000, 999999), "c.wav");
  ASSERT_TRUE(cut);
  // The header claims 999999 bytes but 1000 are there; at 2000 bytes a second that is 0.5 s.
  EXPECT_FLOAT_EQ(cut->length(), 0.5f);

  // The last entry is cut at 30 bytes: 20 go to the RIFF header and the fmt chunk header, which
  // leaves 10 of the 16 format bytes.
  const struct {
    std::string bytes;
    const char* why;
  } bad[] = {{"", "not a RIFF"},
             {"RIFF1234AVIfmt ", "not a RIFF"},
             {wav(1, 22050, 16, 10, 10, 3), "not PCM"},
             {wav(0, 22050, 16, 10, 10), "unsupported"},
             {wav(1, 22050, 24, 10, 10), "unsupported"},
             {wav(1, 22050, 16, 0, 0).substr(0, 30), "short fmt"}};
  for (const auto& b : bad) {
    std::string error;
    EXPECT_FALSE(AudioClip::FromWav(b.bytes, "x.wav", &error));
    EXPECT_NE(error.find(b.why), std::string::npos) << error;
  }
}

// The asset loader reads a clip's headers from the file, seeking past chunk bodies: it must
// come to what reading the whole file would.
TEST(AudioClip, AFileOnDiskReadsAsItsWholeBytesWould) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kr-audio-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string previous = Resources::root();
  Resources::setRoot(dir.string());
  // An odd-sized chunk before the format, padded to an even length as tools write it.
  std::string listed = wav(2, 11025, 16, 4410, 4410);
  // Offset 12 is just after the WAVE tag. The body is 3 bytes, and the added zero byte brings the
  // next chunk to an even offset.
  listed.insert(12, "LIST" + u32(3) + "abc" + std::string(1, '\0'));
  // The cut at 36 keeps the whole format (20 + 16) and ends before the data chunk.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"mono", wav(1, 22050, 16, 44100, 44100)},
               {"cut", wav(1, 1000, 16, 1000, 999999)},
               {"listed", listed},
               {"short_fmt", wav(1, 22050, 16, 0, 0).substr(0, 30)},
               {"not_pcm", wav(1, 22050, 16, 10, 10, 3)},
               {"no_data", wav(1, 22050, 16, 0, 0).substr(0, 36)},
               {"empty", ""}};
  Log::Capture log;
  for (const auto& c : cases) {
    std::ofstream(dir / (std::string(c.name) + ".wav"), std::ios::binary) << c.bytes;
    const auto whole = AudioClip::FromWav(c.bytes, "x.wav");
    const auto read = Resources::Load<AudioClip>(c.name);
    ASSERT_EQ(bool(whole), bool(read)) << c.name;
    if (!whole) continue;
    EXPECT_EQ(read->length(), whole->length()) << c.name;
    EXPECT_EQ(read->channels(), whole->channels()) << c.name;
    EXPECT_EQ(read->frequency(), whole->frequency()) << c.name;
  }
  EXPECT_FLOAT_EQ(Resources::Load<AudioClip>("listed")->length(), 0.1f);
  // The packaged-sound test below loads from whatever root is set, so the old one has to come
  // back.
  Resources::setRoot(previous);
  fs::remove_all(dir);
}

TEST(AudioSource, HeadlessSourcesKeepTimeOnTheRealClock) {
  Engine engine;
  auto clip = std::make_shared<AudioClip>("x.wav", 1.0f, 1, 22050);
  auto* go = GameObject::Create("Sound");
  auto* once = go->AddComponent<AudioSource>();
  auto* looped = go->AddComponent<AudioSource>();
  auto* fast = go->AddComponent<AudioSource>();
  for (auto* s : {once, looped, fast}) s->clip = clip;
  looped->loop = true;
  fast->setPitch(2.0f);
  for (auto* s : {once, looped, fast}) s->Play();
  engine.setTimeScale(0.2f);    // the game's slow motion does not slow sounds
  engine.runFrames(20, 0.025);  // 0.5 s
  EXPECT_TRUE(once->isPlaying());
  // Slowed to 0.2 the source would stand at 0.1 s; it follows the 20 * 0.025 = 0.5 s of real time.
  EXPECT_NEAR(once->time(), 0.5f, 1e-3f);
  EXPECT_FALSE(fast->isPlaying()) << "twice as fast: done after half a second";
  engine.runFrames(24, 0.025);  // 1.1 s
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(looped->isPlaying());
  // After 1.1 s of play a clip of 1 s has wrapped round to 0.1 s.
  EXPECT_NEAR(looped->time(), 0.1f, 1e-3f);
  EXPECT_EQ(AudioSystem::get().playingCount(), 1);

  // Disabling stops; a disabled source does not start; a source without a clip neither.
  looped->setEnabled(false);
  EXPECT_FALSE(looped->isPlaying());
  looped->Play();
  EXPECT_FALSE(looped->isPlaying());
  auto* empty = go->AddComponent<AudioSource>();
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
}

TEST(AudioClip, EverySoundOfTheGameIsPackaged) {
  // The hero types that attack with a sound, then the named clips.
  const int ids[] = {1001, 1003, 1004, 1005, 1006, 1007, 2001, 2002, 2003, 2004,
                     2005, 2006, 2007, 2008, 2009, 3001, 3002, 3003, 3004, 3005,
                     3006, 3007, 3008, 3009, 3010, 3011, 3012, 3013};
  for (int id : ids) {
    auto clip = Resources::Load<AudioClip>("Sound/Sound_" + std::to_string(id));
    ASSERT_TRUE(clip) << id;
    EXPECT_GT(clip->length(), 0.05f) << id;
    EXPECT_LT(clip->length(), id == 2001 || id == 2002 ? 120.0f : 3.0f) << id;
  }
  // The hub and battle music play a minute or more before they repeat.
  EXPECT_GE(Resources::Load<AudioClip>("Sound/Sound_2001")->length(), 60.0f);
  EXPECT_GE(Resources::Load<AudioClip>("Sound/Sound_2002")->length(), 60.0f);
}

}  // namespace

namespace {

TEST(AudioClip, PackagedSoundsMatchTheirGenerator) {
  // Needs python3 on the path; the quotes keep a source path with spaces in one piece, and only a
  // zero exit status passes.
  const std::string cmd =
      std::string("python3 '") + KR_SOURCE_DIR + "/tools/gen_sounds.py' --check 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
