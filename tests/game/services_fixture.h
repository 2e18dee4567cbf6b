#pragma once
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "frame_fixture.h"
#include "profile/UserData.h"
#include "services/ADManager.h"

// A frame world with an in-memory preferences store, a new profile and no advertising gate.
class ServicesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
    UserData::resetForTests();
    ADManager::resetForTests();
  }
  void TearDown() override {
    ADManager::resetForTests();
    UserData::resetForTests();
    FrameTest::TearDown();
    engine::PlayerPrefs::Close();
  }
  // Runs frames of `step` seconds for `seconds` of real time.
  void runFor(double seconds, double step = 0.05) {
    for (double t = 0; t < seconds; t += step) engine().tick(step);
  }
};
