/*
 * Checks SoundManager's life, its music source, its pool of effect sources and the two switches
 * that silence them. Tests reach the manager through sound(), play clips by number and let frames
 * pass so that playback moves on or ends. The switches start from a state stored in PlayerPrefs,
 * which has to be written before the manager is first used.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/SoundManager.h"
#include "services_fixture.h"

namespace {

class SoundTest : public ServicesTest {
 protected:
  SoundManager& sound() { return *SoundManager::Manage(); }
};

TEST_F(SoundTest, OneManagerOnItsOwnPersistentObject) {
  SoundManager* first = SoundManager::Manage();
  EXPECT_EQ(first, SoundManager::Manage());
  EXPECT_EQ(first->gameObject()->name(), "SoundManager");
  ASSERT_TRUE(first->music());
  EXPECT_TRUE(first->music()->loop);
  EXPECT_FALSE(first->music()->isPlaying());
  // After this Manage() returns null, so code that runs while the game shuts down must be ready
  // for that.
  engine::GameObject::DestroyImmediate(first->gameObject());
  EXPECT_EQ(SoundManager::Manage(), nullptr);  // never made again in this run
}

TEST_F(SoundTest, MusicSwitchStopsAndRestartsTheClipFromItsStart) {
  sound().playBGMById(SoundClip::BG);
  engine::AudioSource* music = sound().music();
  ASSERT_TRUE(music->clip);
  EXPECT_TRUE(music->isPlaying());
  runFor(0.5);
  // The music has to be well into the clip first, or the check for a restart near 0 would prove
  // nothing.
  EXPECT_GT(music->time(), 0.3f);
  sound().BGMPlayState(0);
  EXPECT_FALSE(music->isPlaying());
  sound().BGMPlayState(1);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LT(music->time(), 0.01f);

  // While locked the switches stay as they are.
  SoundManager::Locked(true);
  sound().BGMPlayState(0);
  sound().EffectPlayState(0);
  EXPECT_EQ(sound().BGMPlayState(), 1);
  EXPECT_EQ(SoundManager::EffectPlayState(), 1);
  // The lock is static and not tied to one manager, so it is opened again here.
  SoundManager::Locked(false);
}

TEST_F(SoundTest, EffectsUseAtMostSixtySourcesAndNoneWhenSwitchedOff) {
  // No frame runs between the calls, so no clip can end and give its source back.
  for (size_t i = 0; i < SoundManager::MaxEffectSources; ++i)
    ASSERT_NE(sound().playEffectById(SoundClip::MonsterDie), nullptr) << i;
  EXPECT_EQ(sound().playEffectById(SoundClip::MonsterDie), nullptr);  // all 60 busy
  EXPECT_EQ(sound().effectSourceCount(), SoundManager::MaxEffectSources);
  runFor(5.0);  // the clips end: their sources are free again
  engine::AudioSource* again = sound().playEffectById(SoundClip::GetGold);
  ASSERT_NE(again, nullptr);
  // The count stays at 60: the new clip took over a source that had finished.
  EXPECT_EQ(sound().effectSourceCount(), SoundManager::MaxEffectSources);

  sound().EffectPlayState(0);
  // Switching effects off also stops one that is already playing, besides refusing new ones.
  EXPECT_FALSE(again->isPlaying());
  EXPECT_EQ(sound().playEffectById(SoundClip::GetGold), nullptr);
  sound().EffectPlayState(1);
  EXPECT_NE(sound().playEffectById(SoundClip::GetGold), nullptr);
}

TEST_F(SoundTest, AMissingClipPlaysNothingAndIsLookedUpOnce) {
  engine::Log::Capture log;
  EXPECT_EQ(sound().playEffectById(9999), nullptr);
  const size_t lines = log.lines().size();
  EXPECT_GT(lines, 0u);
  EXPECT_EQ(sound().playEffectById(9999), nullptr);
  // The second request adds no log line, which shows that the failed lookup was remembered.
  EXPECT_EQ(log.lines().size(), lines);
}

TEST_F(SoundTest, TheStoredPlayStateStartsBothSwitches) {
  // Stored before the first call of sound(), which makes the manager.
  engine::PlayerPrefs::SetInt(SoundManager::PP_SOUND_PLAY_STATE, 0);
  EXPECT_EQ(sound().BGMPlayState(), 0);
  EXPECT_EQ(SoundManager::EffectPlayState(), 0);
  sound().playBGMById(SoundClip::BG);
  EXPECT_FALSE(sound().music()->isPlaying());
  // Turned on for this run, the switch takes the stored state: still off.
  sound().BGMPlayState(1);
  EXPECT_EQ(sound().BGMPlayState(), 0);
}

}  // namespace
