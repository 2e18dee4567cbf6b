/*
 * Runs small tools against the game's stored data and text layout, printing results on standard
 * output and problems on standard error. The profile commands share a world that loads the tables
 * first and closes the preferences last, while the text sample needs only an engine and reads the
 * language table itself. Each command returns its exit code.
 */
#include "app/DevCommands.h"

#include <cstdio>
#include <limits>

#include "data/GameTables.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/json/Record.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Font.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/Utf8.h"
#include "profile/UserData.h"
#include "services/LocalAnalyticsStore.h"

namespace app::dev {
namespace {

// A world with the tables loaded, as the game has it when the profile is first read.
struct ToolWorld {
  // Constructed before the tables load and destroyed after the constructor's counterpart has
  // closed the preferences, so both steps run while the engine exists.
  engine::Engine engine;
  ToolWorld() { GameTables::loadAll(); }
  ~ToolWorld() { engine::PlayerPrefs::Close(); }
};

}  // namespace

// Deliberate: the dump reads without writing. An unreadable stored profile is an error, not
// a new profile printed as if it were the stored one (and not backed up or replaced either).
int profileDump() {
  ToolWorld world;
  UserData::StoredProfile stored = UserData::readStored();
  using Status = UserData::StoredProfile::Status;
  // Refused before UserData::Manage() is reached, so that a profile that cannot be read is never
  // taken for a missing one.
  if (stored.status == Status::Unreadable || stored.status == Status::KeyRefused) {
    std::fprintf(stderr, "kettlerun: the stored profile cannot be read: %s\n",
                 stored.error.c_str());
    return 1;
  }
  // Repairs go to standard error, which leaves standard output as pure JSON for another program to
  // read.
  for (const std::string& line : stored.repairs)
    std::fprintf(stderr, "kettlerun: stored profile: %s\n", line.c_str());
  const UDData& record =
      stored.status == Status::Loaded ? stored.record : UserData::Manage()->udData();
  std::printf("%s\n", engine::toJson(record).dump(2).c_str());
  return 0;
}

int eraseAll() {
  ToolWorld world;
  UserData::eraseAllStoredData();
  std::printf("erased all stored data in %s\n", engine::DataFolder::path().c_str());
  return 0;
}

int addGold(int64_t amount) {
  ToolWorld world;
  UserData* ud = UserData::Manage();
  ud->addGold(amount);
  // Saved explicitly, since the process ends right after; the new total is printed only once it is
  // stored.
  if (!ud->save()) {
    std::fprintf(stderr, "kettlerun: the profile could not be saved\n");
    return 1;
  }
  std::printf("gold: %d\n", ud->gold());
  return 0;
}

int printAnalytics() {
  const std::string path = engine::DataFolder::path() + LocalAnalyticsStore::FileName;
  const auto lines = LocalAnalyticsStore::readAll(path);
  if (lines.empty()) std::printf("no analytics events in %s\n", path.c_str());
  for (const auto& line : lines) std::printf("%s\n", LocalAnalyticsStore::describe(line).c_str());
  return 0;
}

// Given text is laid out as it is and the key is then ignored; only an empty text leads to the
// table lookup.
int textSample(const std::string& language, const std::string& key, const std::string& given,
               float width, float fontSize) {
  engine::Engine engine;
  std::string text = given;
  if (text.empty()) {
    std::string json;
    if (!engine::Resources::ReadFile(engine::Resources::root() + "/Data/tmpl_language.json", json))
      return 1;
    const auto rows = nlohmann::json::parse(json, nullptr, false);
    if (rows.is_discarded() || !rows.contains("dataArray")) {
      std::fprintf(stderr, "text-sample: the language table is not readable\n");
      return 1;
    }
    // The loop does not stop at a match: with several rows for the key, the last one holding a
    // string in this language wins.
    for (const auto& r : rows["dataArray"])
      if (r.value("Key", "") == key && r.contains(language) && r[language].is_string())
        text = r[language].get<std::string>();
    if (text.empty()) {
      std::fprintf(stderr, "text-sample: no text for key '%s' in language '%s'\n", key.c_str(),
                   language.c_str());
      return 1;
    }
  }
  engine::TextSettings s;
  s.font = engine::Font::ForLanguage(language);
  s.fontSize = fontSize;
  s.extents = {width, 0.0f};
  s.verticalOverflow = engine::VerticalWrapMode::Overflow;
  const auto layout = engine::LayoutText(text, s);
  std::printf("language %s (%s), size %.0f, width %.0f\n", language.c_str(),
              s.font->language().c_str(), fontSize, width);
  std::printf("font chain:");
  for (const auto& f : s.font->faces()) std::printf(" [%s #%d]", f->name().c_str(), f->index());
  std::printf("\ntext: %s\n", text.c_str());
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const auto& line = layout.lines[i];
    std::printf("line %zu (width %.1f): %s\n", i, line.width, layout.lineText(i).c_str());
    const engine::FontFace* face = nullptr;
    // Needed beside the face, because a glyph without a face compares equal to the initial null
    // and would otherwise never open its "box" run.
    bool open = false;
    for (const auto& g : layout.glyphs) {
      if (g.character < line.firstCharacter || g.character >= line.endCharacter) continue;
      // A run is a stretch of neighbouring glyphs with one face, so faces A A B A print as three
      // runs.
      if (!open || g.face != face) {
        if (open) std::printf("\n");
        std::printf("  run [%s]:", g.face ? g.face->name().c_str() : "box");
        face = g.face;
        open = true;
      }
      std::printf(" %u@%u(x%.1f)", g.glyph, g.character, g.x);
    }
    if (open) std::printf("\n");
  }
  return 0;
}

}  // namespace app::dev
