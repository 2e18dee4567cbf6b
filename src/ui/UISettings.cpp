/*
 * Connects the settings panel's switches and language buttons to the sound manager and the
 * localization. The window keeps no setting of its own: show reads the switches from the sound
 * manager, and each change goes straight back to it. Closing takes two steps, since the button
 * only starts the panel's closing and the panel's OnClose then closes the window.
 */
#include "ui/UISettings.h"

#include "data/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "services/SoundManager.h"
#include "ui/UIAnimation.h"
#include "ui/XPButton.h"
#include "ui/XPToggle.h"

void declareSettingsPaths() {
  // Assigning the whole list replaces an earlier entry, so a repeated call adds no duplicates.
  UIWindow::childPaths()[UISettings::WindowName] = {
      UISettings::WindowPath,        UISettings::ClosePath,       UISettings::MusicPath,
      UISettings::SoundPath,         UISettings::LanguagePath,    UISettings::LanguageWindowPath,
      UISettings::LanguageClosePath, UISettings::LanguageListPath};
}

void UISettings::init() {
  UIWindow::init();
  settingsWindow = child<UIAnimation>(WindowPath);
  languageWindow = child<UIAnimation>(LanguageWindowPath);
  if (settingsWindow)
    subscriptions.push_back(settingsWindow->OnClose.subscribe(this, [this] { settingsClose(); }));
  button(ClosePath, "btn_SettingClose", [this] { btn_SettingClose(); });
  musicToggle = child<XPToggle>(MusicPath);
  soundToggle = child<XPToggle>(SoundPath);
  if (musicToggle)
    subscriptions.push_back(
        musicToggle->OnValueChange.subscribe(this, [this](bool on) { onMusicValueChange(on); }));
  if (soundToggle)
    subscriptions.push_back(
        soundToggle->OnValueChange.subscribe(this, [this](bool on) { onSoundValueChange(on); }));
  button(LanguagePath, "btn_Language", [this] { btn_Language(); });
  button(LanguageClosePath, "btn_LanguageClose", [this] { btn_LanguageClose(); });
  // Each language button sends its own name, the language's code.
  if (engine::Transform* list = child(LanguageListPath))
    for (int i = 0; i < list->childCount(); ++i) {
      engine::GameObject* entry = list->GetChild(i)->gameObject();
      if (auto* b = entry->GetComponent<XPButton>()) {
        // The lambda keeps its own copy of the name, which must outlive this loop. An entry named
        // "en" would call setLanguage("en").
        const std::string code = entry->name();
        b->addClick(typeName(), "btn_ChangeLanguage", [this, code] { btn_ChangeLanguage(code); });
      }
    }
}

void UISettings::show() {
  UIWindow::show();
  if (settingsWindow) settingsWindow->show();
  // Hidden directly, without its closing animation, so a language panel left open last time does
  // not reappear.
  if (languageWindow) languageWindow->gameObject()->SetActive(false);
  SoundManager* sound = SoundManager::Manage();
  if (!sound) return;
  // Read again at each opening; any state other than 1 shows as off.
  if (musicToggle) musicToggle->setIsOn(sound->BGMPlayState() == 1);
  if (soundToggle) soundToggle->setIsOn(SoundManager::EffectPlayState() == 1);
}

void UISettings::settingsClose() {
  // The back key closes the window before its panel's animation ends here.
  if (gameObject()->activeSelf()) close();
}

void UISettings::btn_SettingClose() {
  // With a panel, the window stays active until OnClose arrives; without one no such event would
  // come, so it closes at once.
  if (settingsWindow)
    settingsWindow->close();
  else
    settingsClose();
}

void UISettings::onMusicValueChange(bool isOn) {
  if (SoundManager* sound = SoundManager::Manage()) sound->BGMPlayState(isOn ? 1 : 0);
}

void UISettings::onSoundValueChange(bool isOn) {
  if (SoundManager* sound = SoundManager::Manage()) sound->EffectPlayState(isOn ? 1 : 0);
}

void UISettings::btn_Language() {
  if (languageWindow) languageWindow->show();
}

void UISettings::btn_LanguageClose() {
  if (languageWindow) languageWindow->close();
}

// The language panel closes even when there is no localization to take the choice; the settings
// window stays open.
void UISettings::btn_ChangeLanguage(const std::string& language) {
  if (Localization* texts = Localization::Manage()) texts->setLanguage(language);
  btn_LanguageClose();
}
