/*
 * Builds and caches the fallback chain of font faces for each language code. ForLanguage maps a
 * code to an ordered list of face files, openFace finds each one in the search folders, and the
 * ones that open become a shared Font. Fonts, faces, the search path and the default language live
 * in one process-wide State, which has no lock. reset() empties all of it, after first dropping
 * the shaping and glyph caches that depend on the faces.
 */
#include "engine/ui/Font.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextShaper.h"

namespace engine {
namespace {

// One face on disk: index selects a face inside a collection file, and package appears only in the
// warning's install hint.
struct FaceFile {
  const char* file;
  int index;
  const char* package;
};

const FaceFile kLatin{"NotoSans-Regular.ttf", 0, "fonts-noto-core"};
const FaceFile kThai{"NotoSansThai-Regular.ttf", 0, "fonts-noto-core"};
// These four share one collection file and differ by index, so each is cached as a separate face.
const FaceFile kJP{"NotoSansCJK-Regular.ttc", 0, "fonts-noto-cjk"};
const FaceFile kKR{"NotoSansCJK-Regular.ttc", 1, "fonts-noto-cjk"};
const FaceFile kSC{"NotoSansCJK-Regular.ttc", 2, "fonts-noto-cjk"};
const FaceFile kTC{"NotoSansCJK-Regular.ttc", 3, "fonts-noto-cjk"};
const FaceFile kEmoji{"NotoColorEmoji.ttf", 0, "fonts-noto-color-emoji"};

struct State {
  std::vector<std::string> folders;
  bool foldersSet = false;
  std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> faces;
  std::map<std::pair<std::string, int>, bool> missingLogged;
  std::map<std::string, std::shared_ptr<Font>> fonts;
  std::string defaultLanguage = "EN";
};

State& state() {
  static State s;
  return s;
}

// An explicit list replaces both the environment variable and the built-in folders, even when it
// is empty. An empty KR_FONT_DIR is ignored.
std::vector<std::string> folders() {
  State& s = state();
  if (s.foldersSet) return s.folders;
  std::vector<std::string> out;
  if (const char* env = std::getenv("KR_FONT_DIR"); env && *env) out.emplace_back(env);
  out.emplace_back("/usr/share/fonts/truetype/noto");
  out.emplace_back("/usr/share/fonts/opentype/noto");
  return out;
}

// Opens a face once per (file, index) pair. A file that exists but fails to open does not end the
// search; later folders are still tried. The warning quotes the last open error, or the package to
// install when no folder held the file.
std::shared_ptr<FontFace> openFace(const FaceFile& f) {
  State& s = state();
  const auto key = std::make_pair(std::string(f.file), f.index);
  if (auto it = s.faces.find(key); it != s.faces.end()) return it->second;
  std::shared_ptr<FontFace> face;
  std::string lastError;
  for (const auto& dir : folders()) {
    const std::string path = (std::filesystem::path(dir) / f.file).string();
    // With an error_code, exists() reports an unreadable folder as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    face = FontFace::Open(path, f.index, &lastError);
    if (face) break;
  }
  if (!face && !s.missingLogged[key]) {
    s.missingLogged[key] = true;
    Log::Warning("font: no usable ", f.file, " (face ", f.index, ") in the font folders (",
                 lastError.empty() ? "missing; install " + std::string(f.package) : lastError,
                 "); its characters fall back to other faces or boxes");
  }
  // A failure is cached as null too, so the disk is not searched again until reset().
  s.faces[key] = face;
  return face;
}

}  // namespace

Font::Font(std::string name, std::string language, std::vector<std::shared_ptr<FontFace>> faces)
    : name_(std::move(name)), language_(std::move(language)), faces_(std::move(faces)) {
  // Ids start at 1 and are not rewound by reset(), so a rebuilt font never shares an id with an
  // earlier one.
  static std::atomic<uint64_t> next{1};
  id_ = next.fetch_add(1);
}

std::shared_ptr<Font> Font::ForLanguage(const std::string& requested) {
  static const std::map<std::string, std::pair<const char*, std::vector<FaceFile>>> chains{
      {"EN", {"en", {kLatin, kSC, kThai, kEmoji}}},
      {"DE", {"de", {kLatin, kSC, kThai, kEmoji}}},
      {"FR", {"fr", {kLatin, kSC, kThai, kEmoji}}},
      {"SV", {"sv", {kLatin, kSC, kThai, kEmoji}}},
      {"PT", {"pt", {kLatin, kSC, kThai, kEmoji}}},
      {"ES", {"es", {kLatin, kSC, kThai, kEmoji}}},
      {"RU", {"ru", {kLatin, kSC, kThai, kEmoji}}},
      {"CN", {"zh-Hans", {kSC, kLatin, kThai, kEmoji}}},
      {"TW", {"zh-Hant", {kTC, kLatin, kThai, kEmoji}}},
      {"JP", {"ja", {kJP, kLatin, kThai, kEmoji}}},
      {"KO", {"ko", {kKR, kLatin, kThai, kEmoji}}},
      {"TH", {"th", {kThai, kLatin, kSC, kEmoji}}},
  };
  // Matching is exact and case-sensitive: "th" is not a key, so it yields the "EN" font.
  const std::string code = chains.count(requested) ? requested : "EN";
  State& s = state();
  if (auto it = s.fonts.find(code); it != s.fonts.end()) return it->second;
  const auto& [lang, files] = chains.at(code);
  std::vector<std::shared_ptr<FontFace>> faces;
  // Faces that did not open are left out, so the next one in the chain moves up and may become
  // primary().
  for (const FaceFile& f : files)
    if (auto face = openFace(f)) faces.push_back(std::move(face));
  if (faces.empty()) Log::Error("font: no face at all for ", code, "; texts show boxes");
  auto font = std::make_shared<Font>("Noto " + code, lang, std::move(faces));
  s.fonts[code] = font;
  return font;
}

void Font::setDefaultLanguage(const std::string& code) {
  state().defaultLanguage = code;
}

const std::string& Font::defaultLanguage() {
  return state().defaultLanguage;
}

void Font::setSearchPath(std::vector<std::string> dirs) {
  // Has to come first, because reset() clears the folder list and its flag. It also puts the
  // default language back to "EN".
  reset();
  state().folders = std::move(dirs);
  state().foldersSet = true;
}

// Fonts still held by callers keep their faces alive through shared pointers, but later
// ForLanguage calls build new ones.
void Font::reset() {
  // Cached shapes and glyphs point at the faces.
  TextShaper::clearCache();
  GlyphAtlas::reset();
  State& s = state();
  s.fonts.clear();
  s.faces.clear();
  s.missingLogged.clear();
  s.folders.clear();
  s.foldersSet = false;
  s.defaultLanguage = "EN";
}

}  // namespace engine
