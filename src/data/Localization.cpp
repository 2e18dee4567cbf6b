/*
 * Loads a table of texts by key, keeps the current language code and answers lookups in that
 * language. init() asks for the table, then takes the stored code or, failing that, the device's,
 * and hands it to setLanguage(), which stores it and fires OnChangeLanguage. Listeners can then
 * call getValue() and getCurrentFont(), which both read the language state that setLanguage() has
 * already changed.
 */
#include "data/Localization.h"

#include "data/DataManage.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Font.h"

const std::vector<std::string>& LanguageType::all() {
  // A code added here also needs a column and a branch in LanguageData, whose getValue() otherwise
  // answers it with the English text.
  static const std::vector<std::string> codes{CN, TW, EN, JP, DE, RU, FR, KO, SV, PT, ES, TH};
  return codes;
}

Event<>& Localization::OnChangeLanguage() {
  // Built on first use and shared by all instances, so a listener can subscribe before any
  // Localization is awake.
  static Event<> event;
  return event;
}

void Localization::Awake() {
  _manage = this;
}

void Localization::OnDestroy() {
  // A newer instance may already have taken the slot, so only the one that still holds it clears
  // it.
  if (_manage == this) _manage = nullptr;
}

std::string Localization::deviceLanguageCode() {
  using engine::SystemLanguage;
  switch (engine::SystemInfo::systemLanguage()) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
      return LanguageType::CN;
    case SystemLanguage::ChineseTraditional:
      return LanguageType::TW;
    case SystemLanguage::French:
      return LanguageType::FR;
    case SystemLanguage::German:
      return LanguageType::DE;
    case SystemLanguage::Japanese:
      return LanguageType::JP;
    case SystemLanguage::Korean:
      return LanguageType::KO;
    case SystemLanguage::Portuguese:
      return LanguageType::PT;
    case SystemLanguage::Russian:
      return LanguageType::RU;
    case SystemLanguage::Spanish:
      return LanguageType::ES;
    case SystemLanguage::Swedish:
      return LanguageType::SV;
    case SystemLanguage::Thai:
      return LanguageType::TH;
    default:
      return LanguageType::EN;
  }
}

std::string Localization::init(const std::string& tablePath) {
  loadLanguageTable(tablePath);
  std::string language = engine::PlayerPrefs::GetString(SetLanguageKey, "");
  // setLanguage() stores the device's code too, so a later start finds it and no longer asks the
  // device.
  if (language.empty()) language = deviceLanguageCode();
  setLanguage(language);
  return currentLanguage;
}

void Localization::loadLanguageTable(const std::string& tablePath) {
  auto parse = [this](const std::string& text) {
    if (text.empty()) return;
    try {
      engine::JsonReadIssues issues;
      auto file = engine::parseJson<DataArray<LanguageData>>(text, &issues);
      for (const std::string& line : issues.problems)
        engine::Log::Warning("language table: ", line);
      std::map<std::string, LanguageData> rows;
      // With duplicate keys the first row stays; the map's key is copied before the row is moved
      // from.
      for (auto& row : file.dataArray) rows.try_emplace(row.Key, std::move(row));
      // Replaced only after the whole text has parsed, so an exception leaves the previous table
      // in use.
      languageTable = std::move(rows);
      tableLoaded = true;
    } catch (const std::exception& e) {
      engine::Log::Error("语言表解析失败！   ", e.what());
    }
  };
  // Deliberate: once the data manager is gone (the game is closing) the text is read directly
  // instead of through a destroyed manager.
  if (DataManage* dm = DataManage::Manage())
    dm->laodDataTable(tablePath, parse);
  else
    parse(DataManage::loadText(tablePath));
}

void Localization::setLanguage(const std::string& language) {
  if (language == currentLanguage) return;
  // Set before Invoke(), because listeners look up their texts in this language during that call.
  currentLanguage = language;
  // Texts given no font of their own draw with this language's chain.
  engine::Font::setDefaultLanguage(language);
  engine::PlayerPrefs::SetString(SetLanguageKey, language);
  OnChangeLanguage().Invoke();
}

std::string Localization::getValue(const std::string& key) const {
  if (key.empty() || !tableLoaded) return {};
  auto it = languageTable.find(key);
  return it == languageTable.end() ? std::string() : it->second.getValue(currentLanguage);
}

std::shared_ptr<engine::Font> Localization::getCurrentFont() const {
  for (const FontInfo& info : fontList)
    if (info.name == currentLanguage) return info.font;
  return nullptr;
}
