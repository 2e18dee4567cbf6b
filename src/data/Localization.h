#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/core/Component.h"
#include "frame/Event.h"

namespace engine {
class Font;
}

// The twelve interface languages, in table order.
struct LanguageType {
  static constexpr const char* CN = "CN";
  static constexpr const char* TW = "TW";
  static constexpr const char* EN = "EN";
  static constexpr const char* JP = "JP";
  static constexpr const char* DE = "DE";
  static constexpr const char* RU = "RU";
  static constexpr const char* FR = "FR";
  static constexpr const char* KO = "KO";
  static constexpr const char* SV = "SV";
  static constexpr const char* PT = "PT";
  static constexpr const char* ES = "ES";
  static constexpr const char* TH = "TH";
  static const std::vector<std::string>& all();
};

struct FontInfo {
  std::string name;  // a language code
  std::shared_ptr<engine::Font> font;
};

// The language table and the current language. A component of a start-scene object; the one
// instance is reachable through Manage() while it lives.
class Localization : public engine::Component {
 public:
  static constexpr const char* SetLanguageKey = "SetLanguage";

  static Localization* Manage() { return _manage; }
  static Event<>& OnChangeLanguage();

  void Awake() override;
  void OnDestroy() override;

  // Loads the table, chooses the language (stored choice, else the device's) and applies it.
  std::string init(const std::string& tablePath);
  void loadLanguageTable(const std::string& tablePath);
  void setLanguage(const std::string& language);
  // Empty for an empty key, an unknown key or before the table is loaded; no fallback to
  // another language.
  std::string getValue(const std::string& key) const;
  std::shared_ptr<engine::Font> getCurrentFont() const;

  const std::string& CurrentLanguage() const { return currentLanguage; }
  std::vector<FontInfo> fontList;
  const std::map<std::string, LanguageData>& table() const { return languageTable; }

  // The language code for the device's language ("EN" for any other).
  static std::string deviceLanguageCode();

 private:
  static inline Localization* _manage = nullptr;
  std::map<std::string, LanguageData> languageTable;
  bool tableLoaded = false;
  std::string currentLanguage;
};
