#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text/FontFace.h"

namespace engine {

// What a text is drawn with: a chain of faces tried in order for every character, and the
// language the texts are in (it picks the CJK forms and Thai shaping). Each of the twelve
// languages has its chain:
//   Latin and Cyrillic  Noto Sans, then the CJK, Thai and emoji faces
//   CN / TW / JP / KO   Noto Sans CJK SC / TC / JP / KR first, then Noto Sans, Thai, emoji
//   TH                  Noto Sans Thai, then Noto Sans, CJK, emoji
// A face file that is missing is skipped with one log line; with no face at all a text
// shows a box for each character.
class Font {
 public:
  Font(std::string name, std::string language, std::vector<std::shared_ptr<FontFace>> faces);

  const std::string& name() const { return name_; }
  // BCP 47 tag handed to the shaper ("th", "zh-Hans", "ja").
  const std::string& language() const { return language_; }
  const std::vector<std::shared_ptr<FontFace>>& faces() const { return faces_; }
  // The face that sets line height and baseline (the first of the chain); null when none.
  FontFace* primary() const { return faces_.empty() ? nullptr : faces_.front().get(); }
  uint64_t id() const { return id_; }

  // The font of a language code of the language table ("EN", "TH", "CN" ...); unknown codes
  // get the "EN" font. Shared: one per code.
  static std::shared_ptr<Font> ForLanguage(const std::string& code);
  // The font of texts that were given none: the current language's (the localisation sets
  // it when the language changes; "EN" until then).
  static std::shared_ptr<Font> Default() { return ForLanguage(defaultLanguage()); }
  static void setDefaultLanguage(const std::string& code);
  static const std::string& defaultLanguage();

  // Where the font files are looked for: KR_FONT_DIR (if set) first, then the Debian Noto
  // folders. Tests may point it elsewhere; forgets the loaded fonts.
  static void setSearchPath(std::vector<std::string> folders);
  static void reset();

 private:
  std::string name_, language_;
  std::vector<std::shared_ptr<FontFace>> faces_;
  uint64_t id_;
};

}  // namespace engine
