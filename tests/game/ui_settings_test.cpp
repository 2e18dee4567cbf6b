/*
 * Drives the settings window by taps in a running game and compares its toggles and texts with the
 * sound manager, the localization and the window on top. Each test starts a run and opens the
 * window from the hub, and frames have to run after a tap or a back key before the resulting
 * window state is read. The language test also ends its run and starts a second one, which
 * separates what is stored from what lasts for one run only.
 */
#include <string>

#include "data/Localization.h"
#include "engine/audio/AudioSource.h"
#include "hub_fixture.h"
#include "services/SoundManager.h"
#include "ui/UISettings.h"
#include "ui/XPToggle.h"

namespace {

class SettingsTest : public HubTest {
 protected:
  UISettings* openSettings() {
    tap(hub, UIMain::SettingsPath);
    world->runFrames(10);
    return WindowManage::Manage()->getWindow<UISettings>();
  }
  bool isOn(UISettings* s, const std::string& path) {
    return s->transform()->Find(path)->gameObject()->GetComponent<XPToggle>()->isOn();
  }
  std::string text(const std::string& key) { return Localization::Manage()->getValue(key); }
};

TEST_F(SettingsTest, TheTogglesShowAndSetTheSoundManagersSwitches) {
  ASSERT_NE(startRun(), nullptr);
  SoundManager* sound = SoundManager::Manage();
  // Switched off before the window opens, while effects stay on: the two toggles must then differ,
  // so each has to read its own switch.
  sound->BGMPlayState(0);
  UISettings* settings = openSettings();
  ASSERT_EQ(GameMain::topWindowName(), "UISettings");
  EXPECT_FALSE(isOn(settings, UISettings::MusicPath));
  EXPECT_TRUE(isOn(settings, UISettings::SoundPath));
  EXPECT_FALSE(sound->music()->isPlaying());

  // Music back on: the hub's music starts again from its beginning.
  tap(settings, UISettings::MusicPath);
  EXPECT_EQ(sound->BGMPlayState(), 1);
  EXPECT_TRUE(sound->music()->isPlaying());
  EXPECT_LT(sound->music()->time(), 0.2f);
  EXPECT_EQ(sound->music()->clip, sound->getAudioClipById(2001));
  tap(settings, UISettings::SoundPath);
  EXPECT_EQ(SoundManager::EffectPlayState(), 0);
  // With effects off, a request for an effect gives null instead of a source.
  EXPECT_EQ(sound->playEffectById(2003), nullptr);

  // Close plays the panel's closing, then the hub is on top again.
  tap(settings, UISettings::ClosePath);
  world->runFrames(10);
  EXPECT_EQ(GameMain::topWindowName(), "UIMain");
}

TEST_F(SettingsTest, ALanguageChosenRedrawsTheOpenWindowsAtOnceAndIsKeptAcrossARestart) {
  ASSERT_NE(startRun(), nullptr);
  ASSERT_EQ(Localization::Manage()->CurrentLanguage(), "EN");
  UISettings* settings = openSettings();
  tap(settings, UISettings::LanguagePath);
  world->runFrames(10);
  ASSERT_TRUE(shown(settings, UISettings::LanguageWindowPath));

  // The language in use again: the panel closes, nothing is redrawn.
  int changes = 0;
  // One counter covers both choices: it stays 0 when EN is chosen over EN and reaches 1 with JP.
  auto sub = Localization::OnChangeLanguage().subscribe([&] { ++changes; });
  tap(settings, std::string(UISettings::LanguageListPath) + "/EN");
  world->runFrames(10);
  EXPECT_FALSE(shown(settings, UISettings::LanguageWindowPath));
  EXPECT_EQ(changes, 0);

  tap(settings, UISettings::LanguagePath);
  world->runFrames(10);
  tap(settings, std::string(UISettings::LanguageListPath) + "/JP");
  world->runFrames(10);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Localization::Manage()->CurrentLanguage(), "JP");
  EXPECT_FALSE(shown(settings, UISettings::LanguageWindowPath));
  // The settings window and the hub below it, both in Japanese already.
  EXPECT_EQ(textAt(settings, "window/Title"), text("UI_Set_Title"));
  EXPECT_EQ(textAt(hub, "Go/Text"), text("UI_Main_Go"));
  // The line above compares the label with the same table the hub reads, so it would also hold if
  // both had stayed English. The literal rules that out.
  EXPECT_NE(textAt(hub, "Go/Text"), "Go!");

  // A switch turned off lasts for the run only; the language is kept.
  tap(settings, UISettings::MusicPath);
  EXPECT_EQ(SoundManager::Manage()->BGMPlayState(), 0);
  endRun();
  ASSERT_NE(startRun(), nullptr);
  EXPECT_EQ(Localization::Manage()->CurrentLanguage(), "JP");
  EXPECT_EQ(textAt(hub, "Go/Text"), text("UI_Main_Go"));
  EXPECT_EQ(SoundManager::Manage()->BGMPlayState(), 1);
  // Opened anew, so the toggle is read from the second run's window and not through the first
  // run's pointer.
  settings = openSettings();
  EXPECT_TRUE(isOn(settings, UISettings::MusicPath));
}

TEST_F(SettingsTest, TheBackKeyClosesTheSettingsBeforeAskingToQuit) {
  screenWidth = 648;  // a desktop window's 9:16
  screenHeight = 1152;
  ASSERT_NE(startRun(), nullptr);
  openSettings();
  engine::Application::get().notifyBack();
  world->runFrames(10);
  EXPECT_EQ(GameMain::topWindowName(), "UIMain");
  // The hub is on top here but not on the stack. With the stack empty, the next back key has
  // nothing to close and brings up the quit dialog.
  EXPECT_TRUE(WindowManage::Manage()->stack().empty());
  engine::Application::get().notifyBack();
  EXPECT_EQ(GameMain::topWindowName(), "UIQuitgame");
}

}  // namespace
