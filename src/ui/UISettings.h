#pragma once
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "ui/UIWindow.h"

class UIAnimation;
class XPToggle;

// The hub's settings: music and sound switches (held by the sound manager) and a panel of the
// twelve interface languages (held by the localization, which keeps the choice).
class UISettings : public UIWindow {
 public:
  static constexpr const char* WindowName = "UISettings";
  const char* typeName() const override { return WindowName; }

  static constexpr const char* WindowPath = "window";
  static constexpr const char* ClosePath = "window/Close";
  static constexpr const char* MusicPath = "window/Music";
  static constexpr const char* SoundPath = "window/Sound";
  static constexpr const char* LanguagePath = "window/Language";
  static constexpr const char* LanguageWindowPath = "language_window";
  static constexpr const char* LanguageClosePath = "language_window/Close";
  static constexpr const char* LanguageListPath = "language_window/Middle/Viewport/Content";

  void init() override;
  void show() override;
  void settingsClose();
  void btn_SettingClose();
  void onMusicValueChange(bool isOn);
  void onSoundValueChange(bool isOn);
  void btn_Language();
  void btn_LanguageClose();
  void btn_ChangeLanguage(const std::string& language);

 private:
  UIAnimation* settingsWindow = nullptr;
  UIAnimation* languageWindow = nullptr;
  XPToggle* musicToggle = nullptr;
  XPToggle* soundToggle = nullptr;
  std::vector<engine::Subscription> subscriptions;
};

// Adds the settings window's child paths to UIWindow::childPaths.
void declareSettingsPaths();
