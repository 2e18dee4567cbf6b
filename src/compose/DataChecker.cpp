/*
 * Loads the game's data tables, language rows, map scenes, units and UI content from an assets
 * folder and collects what is inconsistent as a list of problems, without stopping at the first
 * one. The run method drives everything: load fills data_ and language_, then one check per area
 * walks the records and calls the expect helpers, which count into checks_ and append to
 * problems_. Field texts go through the game's own parsers inside parsed, which turns their log
 * warnings into problems. Order matters, because the map check stores the spawn ranges that the
 * endless check reads, and the UI check comes last. Afterwards summary and print only format what
 * was stored.
 */
#include "compose/DataChecker.h"

#include "compose/TextFitChecker.h"
#include "compose/UnitChecker.h"
#include "compose/WindowChecker.h"
#include "engine/ui/UIContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>

#include "data/DataManage.h"
#include "data/Formula.h"
#include "data/GameTables.h"
#include "data/LanguageKeys.h"
#include "data/Localization.h"
#include "data/TypeConstants.h"
#include "engine/core/Log.h"
#include "frame/GameConfig.h"

namespace {

namespace fs = std::filesystem;

// The loader is process-wide: put the packaged one back when the check ends.
struct LoaderScope {
  // The root is moved into the lambda, so the loader owns its own string and does not refer back
  // to this object. While the scope lives, table reads resolve under that root.
  explicit LoaderScope(std::string root) {
    DataManage::setLoader([root = std::move(root)](const std::string& path) {
      return DataManage::readTextUnder(root, path);
    });
  }
  ~LoaderScope() { DataManage::setLoader(nullptr); }
};

// A plain range test, so it holds only while the TrapType values stay contiguous with RollingBall
// first and BowArrow last. A new type added outside those two would be reported as invalid.
bool isTrapType(int type) {
  return type >= TrapType::RollingBall && type <= TrapType::BowArrow;
}

// --- list formats of the map texts that ListField has no parser for ----------------------

// Squad birth and enemy refresh points of a map's point text.
std::pair<int, int> mapSetCounts(std::string_view text, const ListContext& ctx) {
  int births = 0, refresh = 0;
  // Each entry counts once, either as birth or as refresh, so the two numbers add up to the number
  // of entries parsed.
  for (const ListField::MapSetEntry& e : ListField::mapSet(text, ctx))
    (e.birth ? births : refresh)++;
  return {births, refresh};
}

// "roleId,level;roleId" (DMap.trialRole): a missing level reads 0.
std::vector<std::pair<int, int>> trialRoles(std::string_view text, const ListContext& ctx) {
  std::vector<std::pair<int, int>> out;
  for (const std::string& entry : ListField::split(ListField::trim(text), ';')) {
    // Skipping blank entries lets a text end with a semicolon, or be empty altogether, without a
    // complaint.
    if (ListField::trim(entry).empty()) continue;
    auto parts = ListField::split(entry, ',');
    int id = 0, level = 0;
    // The size tests guard parts[1], which is read only when there are exactly two parts. "1001,5"
    // gives {1001, 5}, "1001" gives {1001, 0}, and "1001,5,2" is reported and left out while the
    // entries after it are still read.
    if (parts.size() > 2 || !ListField::parseInt(parts[0], id) ||
        (parts.size() == 2 && !ListField::parseInt(parts[1], level))) {
      ListField::reportMalformed(ctx, text, "entry \"" + entry + "\" is not roleId,level");
      continue;
    }
    out.emplace_back(id, level);
  }
  return out;
}

// One whole integer (time limits in DMap.typePara).
bool wholeInt(std::string_view text, const ListContext& ctx, int& out) {
  // The result tells the caller whether out can be used, so a malformed text is reported once here
  // and not again by a range test on a meaningless number.
  if (!ListField::parseInt(text, out)) {
    ListField::reportMalformed(ctx, text, "not an integer");
    return false;
  }
  return true;
}

// "x:z" of two integers (DERefresh.point).
bool intPoint(std::string_view text, const ListContext& ctx) {
  auto xz = ListField::split(ListField::trim(text), ':');
  int x = 0, z = 0;
  // The size is tested before xz[1] is touched. Only the form matters to this check, so x and z
  // are parsed and then dropped.
  if (xz.size() != 2 || !ListField::parseInt(xz[0], x) || !ListField::parseInt(xz[1], z)) {
    ListField::reportMalformed(ctx, text, "not a point of two integers x:z");
    return false;
  }
  return true;
}

}  // namespace

std::string DataProblem::text() const {
  return table + " " + id + " " + field + ": " + message;
}

// Only remembers the folder. Nothing is read until run is called.
DataChecker::DataChecker(std::string assetsRoot) : root_(std::move(assetsRoot)) {}

DataChecker::~DataChecker() = default;

std::string DataChecker::defaultAssetsRoot() {
  return KR_ASSETS_DIR;
}

// Runs one parser with the log captured and turns each line of warning level or above into a
// problem of ctx. The parsed value is returned even when something was malformed, so callers go on
// to check whatever the parser could read.
template <typename F>
auto DataChecker::parsed(const ListContext& ctx, F&& parse) -> decltype(parse()) {
  engine::Log::Capture capture;
  auto value = parse();
  // One text is one check, however many warnings its parser logs.
  ++checks_;
  for (const auto& line : capture.lines()) {
    if (line.level < engine::LogLevel::Warning) continue;
    // The parser's line names table, id and field already; keep only what follows.
    constexpr std::string_view marker = "格式错误 ";
    // When the marker is absent the whole log line is kept, so a warning worded differently is
    // still reported in full.
    const size_t at = line.text.find(marker);
    problem(ctx, "malformed " +
                     (at == std::string::npos ? line.text : line.text.substr(at + marker.size())));
  }
  return value;
}

// Returns the number of problems found. The checks run once per object; a later call only returns
// the stored count, so problems_ and checks_ are not filled twice. load must come first because
// the other steps read data_ and language_, and checkMaps must precede checkEndless, which works
// on the ranges it stores in mapRows_.
int DataChecker::run() {
  if (ran_) return static_cast<int>(problems_.size());
  ran_ = true;
  load();
  // Without a Data folder the result is the single problem about the folder, instead of a
  // complaint for each table.
  if (dataFolderMissing_) return static_cast<int>(problems_.size());
  checkRoles();
  checkEnemies();
  checkCarriers();
  checkSkills();
  checkSpawns();
  checkGoods();
  checkTraps();
  checkMaps();
  checkLevels();
  checkEndless();
  checkCodeData();
  checkCodeKeys();
  checkScenes();
  checkUnits();
  checkUI();
  return static_cast<int>(problems_.size());
}

// --- loading -------------------------------------------------------------------------------

void DataChecker::load() {
  // The error_code overload makes is_directory return false on a file system error instead of
  // throwing, so an unreadable root ends up in the same report as a missing folder.
  std::error_code ec;
  if (!fs::is_directory(fs::path(root_) / "Data", ec)) {
    dataFolderMissing_ = true;
    problem("Data", "-", "folder", "no Data folder under " + root_ + ": nothing to check");
    return;
  }
  // Must exist before the first read and lives until this method returns, so loadLanguage at the
  // end also reads under root_. The later checks use the records already held by data_.
  LoaderScope loader(root_);
  data_ = std::make_unique<DataManage>();
  for (const GameTables::TableInfo& file : GameTables::all()) {
    const std::string path = GameTables::getDataTablePath(file.file);
    // An array file holds several tables, so its problems are named after the file; a single table
    // is named as it is stored.
    const std::string label = file.isTableArray ? file.file : file.storedAs;
    ++checks_;
    {
      // The file is read once just to see whether it has text. The inner block ends this capture
      // before the one around the real load starts, so the two do not mix their lines.
      engine::Log::Capture reading;
      if (DataManage::loadText(path).empty()) {
        std::string why = path + ".json is missing or empty";
        // A logged error explains more than the general sentence, so it replaces it; with several
        // errors the last one is shown.
        for (const auto& line : reading.lines())
          if (line.level >= engine::LogLevel::Error) why = line.text;
        problem(label, "-", "file", why);
        // Skips the load as well as the entry in loadedFiles_, which checkLevels consults to avoid
        // repeating this failure for each role type.
        continue;
      }
    }
    engine::Log::Capture capture;
    file.load(*data_, path, file.isTableArray);
    for (const auto& line : capture.lines())
      if (line.level >= engine::LogLevel::Warning) problem(label, "-", "file", line.text);
    // Reached once the file had text; warnings logged by the load do not keep the name out of the
    // list.
    loadedFiles_.push_back(file.file);
  }
  for (const auto& [name, records] : data_->tables()) {
    // Sizes are noted now so that summary can print them without going back to the tables.
    tableSizes_[name] = records.size();
    // Deliberate: the game keeps the first record of an id without a word; the check names
    // the others.
    for (int id : records.duplicates())
      problem(name, std::to_string(id), "id",
              "id " + std::to_string(id) + " appears more than once; only the first is kept");
  }
  loadLanguage();
}

// Fills language_ with the first row of each key. It relies on the loader that load has set, so it
// has to be called from there. The captured log lines are not read, since the callback reports a
// missing, empty or unparsable file itself.
void DataChecker::loadLanguage() {
  ++checks_;
  // Parsed as the localization parses it: the first row of a key wins.
  engine::Log::Capture capture;
  const std::string languagePath = GameTables::getDataTablePath(GameTables::kLanguageTable);
  data_->laodDataTable(languagePath, [this, &languagePath](const std::string& text) {
    if (text.empty()) {
      problem("tmpl_language", "-", "file", languagePath + ".json is missing or empty");
      return;
    }
    try {
      auto file = engine::parseJson<DataArray<LanguageData>>(text);
      // Set only after the JSON has parsed. With the flag false, expectKey and checkCodeKeys skip
      // their lookups, so a broken language file gives one problem and not one for each key used
      // in the data.
      languageLoaded_ = true;
      languageRows_ = file.dataArray.size();
      for (auto& row : file.dataArray) {
        // A copy, because row is moved into language_ at the end of the loop body and the key must
        // not depend on it.
        const std::string key = row.Key;
        ++checks_;
        if (key.empty()) {
          problem("tmpl_language", std::to_string(row.id), "Key", "row without a key");
          continue;
        }
        // Tested before the texts are looked at, so a repeated row is reported as a duplicate only
        // and gaps in its unused texts are not listed.
        if (language_.count(key)) {
          problem("tmpl_language", key, "Key",
                  "duplicate key (row " + std::to_string(row.id) + " is never used)");
          continue;
        }
        for (const std::string& code : LanguageType::all()) {
          ++checks_;
          // A text of nothing but blanks counts as missing, since it is trimmed first.
          if (ListField::trim(row.getValue(code)).empty())
            problem("tmpl_language", key, code, "no text");
        }
        language_.emplace(key, std::move(row));
      }
    } catch (const std::exception& e) {
      problem("tmpl_language", "-", "file", std::string("语言表解析失败！   ") + e.what());
    }
  });
}

// --- helpers -------------------------------------------------------------------------------

const DataTable* DataChecker::table(const std::string& name) const {
  // Null means either that nothing has been loaded or that there is no such table. Callers treat
  // both as nothing to check, because a missing file is already reported by load.
  if (!data_) return nullptr;
  auto it = data_->tables().find(name);
  return it == data_->tables().end() ? nullptr : &it->second;
}

// Null covers a missing table as well as a missing id. A caller that wants to report only the
// missing id asks table first, as the trial role check and checkCodeData do.
const Data* DataChecker::find(const std::string& name, int id) const {
  const DataTable* t = table(name);
  return t ? t->find(id) : nullptr;
}

// All problems end up here, in the order they are found, and that is the order print writes them
// in.
void DataChecker::problem(std::string table, std::string id, std::string field,
                          std::string message) {
  problems_.push_back({std::move(table), std::move(id), std::move(field), std::move(message)});
}

void DataChecker::problem(const ListContext& ctx, std::string message) {
  // The texts are copied out of the context, so a stored problem does not depend on how long the
  // context or its strings live.
  problem(std::string(ctx.table), std::to_string(ctx.id), std::string(ctx.field),
          std::move(message));
}

// Checks that a number in one table points to an existing record of another. The problem is filed
// under the referring field in ctx, not under the target.
void DataChecker::expectRecord(const ListContext& ctx, const char* target, int refId) {
  ++checks_;
  const DataTable* t = table(target);
  if (!t) return;  // the missing table is reported once, at loading
  if (!t->contains(refId)) problem(ctx, std::string("no ") + target + " " + std::to_string(refId));
}

// Deliberate: a range is walked id by id, so one far wider than any table is reported instead
// of walked (1..2000000000 took minutes and gigabytes).
bool DataChecker::rangeSpanOk(const ListContext& ctx, int from, int to) {
  // Widened to 64 bits before subtracting, since -2000000000..2000000000 spans 4000000001 ids,
  // which an int cannot hold. Both ends count, so 10..12 spans 3. A reversed range would give a
  // span of zero or less and pass, which is why expectRange tests the order first.
  const int64_t span = static_cast<int64_t>(to) - from + 1;
  if (span <= kMaxRangeIds) return true;
  problem(ctx, "range " + std::to_string(from) + ".." + std::to_string(to) + " spans " +
                   std::to_string(span) + " ids, more than the " + std::to_string(kMaxRangeIds) +
                   " a range may have");
  return false;
}

// Checks each id of an inclusive range and reports the gaps together in one problem. Order and
// width are tested before the table is looked up, so a bad range is reported even when the target
// table is missing.
void DataChecker::expectRange(const ListContext& ctx, const char* target, int from, int to) {
  ++checks_;
  if (from > to) {
    problem(ctx, "range " + std::to_string(from) + ".." + std::to_string(to) + " is empty");
    return;
  }
  if (!rangeSpanOk(ctx, from, to)) return;
  const DataTable* t = table(target);
  if (!t) return;
  std::vector<int> missing;
  // The counter is 64 bits wide because an int would overflow on the last increment when to is the
  // largest int, and the loop would not end properly.
  for (int64_t id = from; id <= to; ++id)
    if (!t->contains(static_cast<int>(id))) missing.push_back(static_cast<int>(id));
  if (!missing.empty())
    problem(ctx, std::string("range ") + std::to_string(from) + ".." + std::to_string(to) +
                     ": no " + target + " " + idRanges(missing));
}

// A blank key is a problem only when required is set. Trimming serves the blank test alone; the
// lookup uses the key exactly as written, so stray spaces around it make it unknown.
void DataChecker::expectKey(const ListContext& ctx, const std::string& key, bool required) {
  ++checks_;
  if (ListField::trim(key).empty()) {
    if (required) problem(ctx, "no localization key");
    return;
  }
  if (!languageLoaded_) return;
  if (!language_.count(key)) problem(ctx, "key \"" + key + "\" is not in the language table");
}

// --- records -------------------------------------------------------------------------------

void DataChecker::checkRoles() {
  const DataTable* roles = table("DCharacter");
  if (!roles) return;
  // Collected during the pass over the records and tested afterwards, so each family is reported
  // once however many stages it has.
  std::set<int> roleTypes;
  for (const DCharacter* c : roles->records<DCharacter>()) {
    roleTypes.insert(c->roleType);
    expectKey({"DCharacter", c->id, "name"}, c->name, true);
    expectKey({"DCharacter", c->id, "des"}, c->des, false);
    // Deliberate: a stage far beyond any form is reported (it made the endless check loop).
    ++checks_;
    if (c->awakeLv < 0 || c->awakeLv > kMaxAwakeLv)
      problem({"DCharacter", c->id, "awakeLv"}, "awakening stage " + std::to_string(c->awakeLv) +
                                                    " is outside 0.." +
                                                    std::to_string(kMaxAwakeLv));
    // Zero or a negative number means there is no skill to look up. The same convention is used
    // for awakeRole and for several map fields.
    if (c->skill > 0) expectRecord({"DCharacter", c->id, "skill"}, "DSkill", c->skill);
    if (c->awakeRole > 0) {
      expectRecord({"DCharacter", c->id, "awakeRole"}, "DCharacter", c->awakeRole);
      ++checks_;
      // A missing target gives null here and was already reported by expectRecord, so the family
      // comparison runs only for a record that exists. Awakening must stay within one roleType.
      if (auto* next = dynamic_cast<const DCharacter*>(roles->find(c->awakeRole));
          next && next->roleType != c->roleType)
        problem({"DCharacter", c->id, "awakeRole"},
                "awakens into " + std::to_string(c->awakeRole) + " of role type " +
                    std::to_string(next->roleType) + ", not " + std::to_string(c->roleType));
    }
  }
  // The first stage of a family has the family's number as id.
  for (int type : roleTypes) {
    ++checks_;
    if (!roles->contains(type))
      problem("DCharacter", std::to_string(type), "roleType",
              "role type " + std::to_string(type) + " has no first stage with id " +
                  std::to_string(type));
  }
}

void DataChecker::checkEnemies() {
  const DataTable* enemies = table("DEmeny");
  if (!enemies) return;
  for (const DEmeny* e : enemies->records<DEmeny>()) {
    expectKey({"DEmeny", e->id, "des"}, e->des, false);
    if (e->skill > 0) expectRecord({"DEmeny", e->id, "skill"}, "DSkill", e->skill);
    ++checks_;
    if (e->dropPro < 0 || e->dropPro > 100)
      problem({"DEmeny", e->id, "dropPro"},
              "chance " + std::to_string(e->dropPro) + " is outside 0..100");
    const ListContext dropCtx{"DEmeny", e->id, "drop"};
    auto drops = parsed(dropCtx, [&] { return ListField::intPairs(e->drop, dropCtx); });
    // Packages are looked up even when dropPro is 0, so a wrong reference shows before the chance
    // is raised. The opposite case, a chance without packages, is tested below.
    for (auto [package, weight] : drops) expectRecord(dropCtx, "DPackage", package);
    ++checks_;
    if (e->dropPro > 0 && drops.empty())
      problem(dropCtx, "drop chance " + std::to_string(e->dropPro) + " but no drop package");
    const ListContext sectionCtx{"DEmeny", e->id, "section"};
    // The text must be well formed on each enemy, but it is treated as a range of DERefresh ids
    // only for the death effect that spawns monsters.
    auto section = parsed(sectionCtx, [&] { return ListField::range(e->section, sectionCtx); });
    if (e->deathEffect == DeathEffectType::TrigerMonster) {
      ++checks_;
      if (ListField::trim(e->section).empty())
        problem(sectionCtx, "death effect 3 needs a DERefresh range");
      else
        expectRange(sectionCtx, "DERefresh", static_cast<int>(section.x),
                    static_cast<int>(section.y));
    }
    ++checks_;
    // Models from 3040 up encode a trap type as an offset: 3043 stands for type 3 and is accepted,
    // while 3050 gives 10 and is reported. Models below 3040 are not tested here.
    if (e->model >= 3040 && !isTrapType(e->model - 3040))
      problem({"DEmeny", e->id, "model"},
              "trap actor model " + std::to_string(e->model) + " is outside 3040..3048");
  }
}

void DataChecker::checkCarriers() {
  const DataTable* carriers = table("CarrierData");
  if (!carriers) return;
  for (const CarrierData* c : carriers->records<CarrierData>()) {
    expectKey({"CarrierData", c->id, "des"}, c->des, false);
    if (c->skill > 0) expectRecord({"CarrierData", c->id, "skill"}, "DSkill", c->skill);
  }
}

void DataChecker::checkSkills() {
  const DataTable* skills = table("DSkill");
  if (!skills) return;
  for (const DSkill* s : skills->records<DSkill>())
    expectKey({"DSkill", s->id, "des"}, s->des, false);
}

void DataChecker::checkSpawns() {
  if (const DataTable* rows = table("DERefresh")) {
    for (const DERefresh* r : rows->records<DERefresh>()) {
      const ListContext groupCtx{"DERefresh", r->id, "monGroup"};
      expectRecord(groupCtx, "DEGroup", r->monGroup);
      expectKey({"DERefresh", r->id, "prompt"}, r->prompt, false);
      ++checks_;
      if (r->time < 0)
        problem({"DERefresh", r->id, "time"},
                "time " + std::to_string(r->time) + " is before the battle starts: never spawns");
      const ListContext pointCtx{"DERefresh", r->id, "point"};
      // A blank point is accepted; only a text that is present has to have the x:z form.
      if (!ListField::trim(r->point).empty())
        parsed(pointCtx, [&] { return intPoint(r->point, pointCtx); });
      // A count with an empty list silently spawns nothing.
      if (auto* group = dynamic_cast<const DEGroup*>(find("DEGroup", r->monGroup))) {
        // The three arrays run in parallel, so entry i of wants, names and lists must describe the
        // same kind of monster. For example, bossNum 2 with a blank bossMon is reported under
        // bossNum. If the group does not exist, expectRecord has already said so and this block is
        // skipped.
        const std::pair<int, const std::string*> wants[] = {{r->ordNum, &group->ordMon},
                                                            {r->eliteNum, &group->eliteMon},
                                                            {r->bossNum, &group->bossMon}};
        const char* names[] = {"ordNum", "eliteNum", "bossNum"};
        const char* lists[] = {"ordMon", "eliteMon", "bossMon"};
        for (int i = 0; i < 3; ++i) {
          ++checks_;
          if (wants[i].first > 0 && ListField::trim(*wants[i].second).empty())
            problem({"DERefresh", r->id, names[i]},
                    std::to_string(wants[i].first) + " wanted but DEGroup " +
                        std::to_string(group->id) + " has no " + lists[i]);
        }
      }
    }
  }
  if (const DataTable* groups = table("DEGroup")) {
    for (const DEGroup* g : groups->records<DEGroup>()) {
      const std::pair<const char*, const std::string*> lists[] = {
          {"ordMon", &g->ordMon}, {"eliteMon", &g->eliteMon}, {"bossMon", &g->bossMon}};
      for (const auto& entry : lists) {
        const std::string* text = entry.second;
        const ListContext ctx{"DEGroup", g->id, entry.first};
        // An empty list passes here, because it matters only when a DERefresh row asks for a
        // monster from it, which is tested above.
        for (int enemy : parsed(ctx, [&] { return ListField::ints(*text, ctx); }))
          expectRecord(ctx, "DEmeny", enemy);
      }
    }
  }
}

void DataChecker::checkGoods() {
  // Shared test for item,amount lists. The number of entries must lie in minRows..maxRows, where
  // SIZE_MAX means no upper limit. With limits 1 and 2, three entries give "3 entries, expected 1
  // to 2"; with 1 and 1 the text says "expected 1".
  auto checkContent = [this](const ListContext& ctx, const std::string& content, size_t minRows,
                             size_t maxRows) {
    auto rows = parsed(ctx, [&] { return ListField::intPairs(content, ctx); });
    ++checks_;
    if (rows.size() < minRows || rows.size() > maxRows)
      problem(ctx, std::to_string(rows.size()) + " entries, expected " +
                       (maxRows == minRows ? std::to_string(minRows)
                        : maxRows == SIZE_MAX
                            ? "at least " + std::to_string(minRows)
                            : std::to_string(minRows) + " to " + std::to_string(maxRows)));
    for (auto [item, count] : rows) {
      // The items are looked up even when the number of entries is wrong, so one run shows both
      // kinds of problem.
      expectRecord(ctx, "DItem", item);
      ++checks_;
      // The windows hide an entry with a negative amount rather than take from the player.
      if (count < 0)
        problem(ctx, "item " + std::to_string(item) + " has amount " + std::to_string(count));
    }
  };
  if (const DataTable* packages = table("DPackage"))
    for (const DPackage* p : packages->records<DPackage>())
      checkContent({"DPackage", p->id, "content"}, p->content, 1, SIZE_MAX);
  if (const DataTable* days = table("DSign"))
    for (const DSign* d : days->records<DSign>())
      checkContent({"DSign", d->id, "content"}, d->content, 1, 2);
  if (const DataTable* shop = table("DShop"))
    for (const DShop* s : shop->records<DShop>()) {
      checkContent({"DShop", s->id, "content"}, s->content, 1, SIZE_MAX);
      ++checks_;
      if (s->price < 0) problem({"DShop", s->id, "price"}, "negative price");
      ++checks_;
      // The cost kind is tested for these two shop types only; rows of another type may hold any
      // value.
      const bool shown = s->type == ShopType::Gift || s->type == ShopType::Gem;
      if (shown && s->costtype != 1 && s->costtype != 3)
        problem({"DShop", s->id, "costtype"}, "cost kind " + std::to_string(s->costtype) +
                                                  " is neither 1 (exchange) nor 3 (video)");
      expectKey({"DShop", s->id, "name"}, s->name, false);
      expectKey({"DShop", s->id, "priceStr"}, s->priceStr, false);
    }
  if (const DataTable* supply = table("DSupplyStation"))
    for (const DSupplyStation* s : supply->records<DSupplyStation>())
      checkContent({"DSupplyStation", s->id, "content"}, s->content, 1, 1);
}

void DataChecker::checkTraps() {
  const DataTable* traps = table("DTrap");
  if (!traps) return;
  for (const DTrap* t : traps->records<DTrap>()) {
    ++checks_;
    if (!isTrapType(t->type))
      problem({"DTrap", t->id, "type"}, "trap type " + std::to_string(t->type) + " is not 0..8");
    const ListContext lwCtx{"DTrap", t->id, "lw"};
    // The value is not needed; parsing it is what brings a malformed text to light.
    parsed(lwCtx, [&] { return ListField::range(t->lw, lwCtx); });
    const ListContext sectionCtx{"DTrap", t->id, "section"};
    auto section = parsed(sectionCtx, [&] { return ListField::range(t->section, sectionCtx); });
    ++checks_;
    // A range that is given is checked for any trap type, but leaving it blank is a problem only
    // for the monster trap, which has to spawn from it.
    if (!ListField::trim(t->section).empty())
      expectRange(sectionCtx, "DERefresh", static_cast<int>(section.x),
                  static_cast<int>(section.y));
    else if (t->type == TrapType::Monster)
      problem(sectionCtx, "a monster trap needs a DERefresh range");
  }
}

void DataChecker::checkMaps() {
  const DataTable* maps = table("DMap");
  if (!maps) return;
  for (const DMap* m : maps->records<DMap>()) checkMap(*m);
}

// Checks one map and its references to other tables. A usable spawn range is also left in mapRows_
// for checkEndless, so this has to run for the maps before that check does.
void DataChecker::checkMap(const DMap& m) {
  const int id = m.id;
  expectKey({"DMap", id, "name"}, m.name, true);
  // The task tip is hidden only on endless maps.
  expectKey({"DMap", id, "promptStart"}, m.promptStart, m.type != MapType::Endless);
  expectKey({"DMap", id, "promptEnd"}, m.promptEnd, false);

  ++checks_;
  const bool knownType = m.type == MapType::Kill || m.type == MapType::SurvivorRole ||
                         m.type == MapType::Reward || m.isInteresting();
  if (!knownType) problem({"DMap", id, "type"}, "map type " + std::to_string(m.type) + " unknown");

  // How typePara is read depends on the map type: enemy,count pairs on a kill map, and one integer
  // on reward, rescue and survivor maps. Other types leave it unparsed, so its content does not
  // matter there.
  const ListContext paraCtx{"DMap", id, "typePara"};
  if (m.type == MapType::Kill) {
    auto goals = parsed(paraCtx, [&] { return ListField::intPairs(m.typePara, paraCtx); });
    ++checks_;
    if (goals.empty()) problem(paraCtx, "a kill map needs enemyId,count goals");
    for (auto [enemy, count] : goals) {
      expectRecord(paraCtx, "DEmeny", enemy);
      ++checks_;
      if (count < 1)
        problem(paraCtx,
                "kill goal of enemy " + std::to_string(enemy) + " counts " + std::to_string(count));
    }
  } else if (m.type == MapType::Reward || m.type == MapType::Rescue) {
    int limit = 0;
    // The lambda fills limit by reference and returns whether it parsed, so a malformed text skips
    // the range test and is reported once.
    if (parsed(paraCtx, [&] { return wholeInt(m.typePara, paraCtx, limit); })) {
      ++checks_;
      if (limit < 1) problem(paraCtx, "time limit " + std::to_string(limit) + " s");
    }
  } else if (m.type == MapType::SurvivorRole) {
    // The hostages to rescue: the map wins when that many are saved, so it must be at least one.
    int hostages = 0;
    if (parsed(paraCtx, [&] { return wholeInt(m.typePara, paraCtx, hostages); })) {
      ++checks_;
      if (hostages < 1) problem(paraCtx, "hostage count " + std::to_string(hostages));
    }
  }

  if (m.nextLev > 0) expectRecord({"DMap", id, "nextLev"}, "DMap", m.nextLev);
  if (m.unlockRole > 0) expectRecord({"DMap", id, "unlockRole"}, "DCharacter", m.unlockRole);

  const ListContext trialCtx{"DMap", id, "trialRole"};
  for (auto [role, level] : parsed(trialCtx, [&] { return trialRoles(m.trialRole, trialCtx); })) {
    expectRecord(trialCtx, "DCharacter", role);
    if (auto* c = dynamic_cast<const DCharacter*>(find("DCharacter", role))) {
      ++checks_;
      // Level tables are named after the role type number, so a role of type 1001 has its levels
      // in table "1001". If that table is absent nothing is said here, because checkLevels reports
      // it.
      const std::string levels = std::to_string(c->roleType);
      if (table(levels) && !find(levels, level))
        problem(trialCtx, "role " + std::to_string(role) + " at level " + std::to_string(level) +
                              ": no such level of role type " + levels);
    }
  }

  // The level and position of the carrier are checked only when a carrier comes; otherwise they
  // may hold anything.
  if (m.carrierCome > 0) {
    expectRecord({"DMap", id, "carrierCome"}, "CarrierData", m.carrierCome);
    expectRecord({"DMap", id, "carrierLv"}, "CarrierLevelData", m.carrierLv);
    const ListContext posCtx{"DMap", id, "carrierPos"};
    parsed(posCtx, [&] { return ListField::point(m.carrierPos, posCtx); });
  }

  const ListContext initialCtx{"DMap", id, "initialRole"};
  auto initial = parsed(initialCtx, [&] { return ListField::ints(m.initialRole, initialCtx); });
  ++checks_;
  if (initial.empty()) problem(initialCtx, "no starting role");
  for (int role : initial) expectRecord(initialCtx, "DCharacter", role);

  ++checks_;
  if (m.roleRefTyp < RoleRefTyp::One || m.roleRefTyp > RoleRefTyp::Three)
    problem({"DMap", id, "roleRefTyp"},
            "survivor mode " + std::to_string(m.roleRefTyp) + " is not 1..3");
  const ListContext posCtx{"DMap", id, "rolePos"};
  parsed(posCtx, [&] { return ListField::points(m.rolePos, posCtx); });
  const ListContext weightCtx{"DMap", id, "roleWeight"};
  auto weights = parsed(weightCtx, [&] { return ListField::intPairs(m.roleWeight, weightCtx); });
  // The weights are checked as role references on all maps, although only the branch below insists
  // that there are some.
  for (auto [role, weight] : weights) expectRecord(weightCtx, "DCharacter", role);
  if (m.isInteresting()) {
    // The endless group choice needs an average team combat: survivors weighted by type.
    ++checks_;
    if (m.roleRefTyp == RoleRefTyp::Three || weights.empty())
      problem(weightCtx,
              "an endless map needs survivor weights (roleRefTyp 1 or 2) for its "
              "team combat average");
    const ListContext tasteCtx{"DMap", id, "tasteReward"};
    auto tasks = parsed(tasteCtx, [&] { return ListField::intPairs(m.tasteReward, tasteCtx); });
    ++checks_;
    if (tasks.empty()) problem(tasteCtx, "an endless map needs score,reward tasks");
    // The window hides a task it cannot pay; the data should have none.
    for (auto [target, gems] : tasks) {
      ++checks_;
      if (target < 1 || gems < 0)
        problem(tasteCtx, "score task " + std::to_string(target) + "," + std::to_string(gems) +
                              ": a target of at least 1 and no negative gems");
    }
    ++checks_;
    if (m.tasteTime < 1)
      problem({"DMap", id, "tasteTime"},
              "a period of " + std::to_string(m.tasteTime) + " minutes never runs");
  }

  const ListContext listCtx{"DMap", id, "monsterList"};
  ++checks_;
  if (ListField::trim(m.monsterList).empty()) {
    problem(listCtx, "no spawn rows");
  } else {
    // The two ends are separated by a comma here, so "101,120" gives the ids 101 to 120.
    auto rows = parsed(listCtx, [&] { return ListField::range(m.monsterList, listCtx, ','); });
    // A result of 0,0 is not treated as a range, so no second problem about missing rows is added
    // for it.
    if (rows.x != 0 || rows.y != 0) {
      const int from = static_cast<int>(rows.x), to = static_cast<int>(rows.y);
      expectRange(listCtx, "DERefresh", from, to);
      // Kept only if the order is right and the width is within the limit expectRange applies: to
      // - from below kMaxRangeIds is the same as a span of at most kMaxRangeIds. checkEndless can
      // therefore walk the range id by id. Gaps inside it are allowed, since that check skips
      // missing rows.
      if (from <= to && static_cast<int64_t>(to) - from < kMaxRangeIds) mapRows_[id] = {from, to};
    }
  }

  const ListContext trapCtx{"DMap", id, "trap"};
  for (const auto& entry :
       parsed(trapCtx, [&] { return ListField::idsWithPoints(m.trap, trapCtx); }))
    expectRecord(trapCtx, "DTrap", entry.id);

  const ListContext setCtx{"DMap", id, "mapSet"};
  // Both points are needed: the squad starts at a birth point and the enemies arrive at refresh
  // points. Each is reported separately.
  auto [births, refresh] = parsed(setCtx, [&] { return mapSetCounts(m.mapSet, setCtx); });
  ++checks_;
  if (births < 1) problem(setCtx, "no squad birth point (flag 1)");
  ++checks_;
  if (refresh < 1) problem(setCtx, "no enemy refresh point");

  const ListContext boxCtx{"DMap", id, "dropPro"};
  for (const auto& entry :
       parsed(boxCtx, [&] { return ListField::idsWithPoints(m.dropPro, boxCtx); }))
    expectRecord(boxCtx, "DPackage", entry.id);

  const ListContext lensCtx{"DMap", id, "lensMove"};
  if (!ListField::trim(m.lensMove).empty())
    parsed(lensCtx, [&] { return ListField::point(m.lensMove, lensCtx); });
}

// Every role type's level table: levels 1..120, each below the cap upgradable, the cap not.
void DataChecker::checkLevels() {
  const DataTable* roles = table("DCharacter");
  if (!roles || !data_) return;
  // A failed character_level file is reported at loading; do not repeat it per role type.
  if (std::find(loadedFiles_.begin(), loadedFiles_.end(), "character_level") == loadedFiles_.end())
    return;
  std::set<int> roleTypes;
  for (const DCharacter* c : roles->records<DCharacter>()) roleTypes.insert(c->roleType);
  const int cap = GameConfig::MaxLevelLimit;
  for (int type : roleTypes) {
    // The table is looked up by the bare number, while the label with its prefix appears only in
    // the problems.
    const std::string name = std::to_string(type);
    const std::string label = "DCLevel/" + name;
    ++checks_;
    const DataTable* levels = table(name);
    if (!levels) {
      problem(label, "-", "table", "role type " + name + " has no level table in character_level");
      continue;
    }
    std::vector<int> missing;
    for (int level = 1; level <= cap; ++level) {
      ++checks_;
      // A missing level is collected for one joint problem after the loop, and continue skips the
      // upCost test, which has no row to read.
      auto* row = dynamic_cast<const DCLevel*>(levels->find(level));
      if (!row) {
        missing.push_back(level);
        continue;
      }
      ++checks_;
      // With a cap of 120, an upCost of 0 at level 119 is a problem because the role could not go
      // on, whereas at level 120 it is the required value.
      if (level < cap && row->upCost <= 0)
        problem(label, std::to_string(level), "upCost",
                "upCost " + std::to_string(row->upCost) + " stops the role below level " +
                    std::to_string(cap));
      else if (level == cap && row->upCost != 0)
        problem(label, std::to_string(level), "upCost",
                "the last level must have upCost 0, not " + std::to_string(row->upCost));
    }
    if (!missing.empty()) problem(label, "-", "id", "missing levels " + idRanges(missing));
  }
}

// On endless and rescue maps a spawn row's group is ⌊(monGroup + average) × coe⌋ of the squad's
// average combat. Combat of a role is level + 3 × stars: 1 (level 1, no stars) up to the cap
// with the most stars of any form. The average moves continuously in between, so every integer
// between the results at both ends can come out and must be a group.
void DataChecker::checkEndless() {
  const DataTable* maps = table("DMap");
  const DataTable* rows = table("DERefresh");
  const DataTable* groups = table("DEGroup");
  const DataTable* roles = table("DCharacter");
  if (!maps || !rows || !groups || !roles) return;
  int maxStars = 0;
  // Stages out of range are reported with the roles and left out here.
  for (const DCharacter* c : roles->records<DCharacter>())
    if (c->awakeLv <= kMaxAwakeLv) maxStars = std::max(maxStars, c->awakeLv);
  // The two ends of the average a squad can have. With a cap of 120 and at most 5 stars they are 1
  // and 120 + 3 × 5 = 135.
  const float low = static_cast<float>(Formula::getRoleCombat(1, 0));
  const float high =
      static_cast<float>(Formula::getRoleCombat(GameConfig::MaxLevelLimit, maxStars));

  std::set<int> checkedRows;
  for (const DMap* m : maps->records<DMap>()) {
    if (!m->isInteresting()) continue;
    auto range = mapRows_.find(m->id);
    // No stored range means checkMap found none it could use and has reported that, so the map is
    // skipped.
    if (range == mapRows_.end()) continue;
    for (int64_t rowId = range->second.first; rowId <= range->second.second; ++rowId) {
      auto* row = dynamic_cast<const DERefresh*>(rows->find(static_cast<int>(rowId)));
      // A row shared by several maps is checked once, and its problem names the first map that
      // uses it. The null test stands first because the insert reads row->id.
      if (!row || !checkedRows.insert(row->id).second) continue;
      int a = Formula::getMonGroupId(low, row->monGroup, row->coe);
      int b = Formula::getMonGroupId(high, row->monGroup, row->coe);
      // The sampled steps guard against a formula that is not monotonic in the average.
      // Counted steps: a float accumulator would stop growing at large values.
      const int64_t steps = static_cast<int64_t>((high - low) / 0.25f);
      for (int64_t step = 0; step <= steps; ++step) {
        const float avg = low + 0.25f * static_cast<float>(step);
        const int g = Formula::getMonGroupId(avg, row->monGroup, row->coe);
        a = std::min(a, g);
        b = std::max(b, g);
      }
      const ListContext ctx{"DERefresh", row->id, "monGroup"};
      ++checks_;
      // A stream prints 0.5 as 0.5, where std::to_string would give 0.500000.
      std::ostringstream coeText;
      coeText << row->coe;
      const std::string what = "on endless map " + std::to_string(m->id) + " team combat " +
                               std::to_string(static_cast<int>(low)) + ".." +
                               std::to_string(static_cast<int>(high)) + " with coe " +
                               coeText.str() + " gives groups " + std::to_string(a) + ".." +
                               std::to_string(b);
      // Subtracted in 64 bits, as the difference of two ints may not fit an int. The limit keeps a
      // huge coe from making the loop below walk and collect an enormous list of ids.
      if (static_cast<int64_t>(b) - a > 100000) {
        problem(ctx, what + ": far too many to provide");
        continue;
      }
      // All integers in between are required, not only the sampled ones. With monGroup 100, coe 2
      // and an average from 1 to 3, the results run from 202 to 206, so 203, 204 and 205 must
      // exist as well.
      std::vector<int> missing;
      for (int64_t g = a; g <= b; ++g) {
        ++checks_;
        if (!groups->contains(static_cast<int>(g))) missing.push_back(static_cast<int>(g));
      }
      if (!missing.empty()) problem(ctx, what + ": no DEGroup " + idRanges(missing));
    }
  }
}

// Records the code names by id.
void DataChecker::checkCodeData() {
  // Reports a missing id only when its table was loaded, since a missing table is already known
  // from load. The reason goes into the message, so whoever edits the data sees what depends on
  // the record.
  auto expect = [&](const char* target, int id, const char* why) {
    ++checks_;
    if (table(target) && !find(target, id))
      problem(target, std::to_string(id), "id", std::string("missing: ") + why);
  };
  expect("DMap", 4001, "a new profile starts on this map");
  expect("DCharacter", RoleType::Carrot, "a new profile owns this role");
  expect("DSkill", 2201, "the squad casts it when it revives");
  for (int item : {2005, 2006}) {
    expect("DItem", item, "a battle skill button uses it");
    // If the item itself is missing the cast gives null, and its relation is not tested on top of
    // that.
    if (auto* d = dynamic_cast<const DItem*>(find("DItem", item)))
      expectRecord({"DItem", item, "relation"}, "DSkill", d->relation);
  }
}

void DataChecker::checkCodeKeys() {
  if (!languageLoaded_) return;
  for (const LanguageKeys::CodeKey& k : LanguageKeys::all()) {
    const std::string key(k.key);
    ++checks_;
    auto it = language_.find(key);
    if (it == language_.end()) {
      problem("code", key, "key", "not in the language table");
      continue;
    }
    // A key without parameters needs nothing beyond being present.
    if (k.params < 1) continue;
    // The code fills in a value; a text without the item would drop it.
    for (const std::string& language : LanguageType::all()) {
      ++checks_;
      const std::string& text = it->second.getValue(language);
      // Searching for "{0" without the closing brace also accepts a placeholder with a format,
      // such as {0:N}. Empty texts are passed over because loadLanguage has reported them.
      if (!text.empty() && text.find("{0") == std::string::npos)
        problem("tmpl_language", key, language, "text has no {0} for the value the code passes");
    }
  }
}

// --- map scenes (SceneChecker.cpp does the work) ------------------------------------------

void DataChecker::checkScenes() {
  if (!data_ || !table("DMap")) return;
  // Works on the tables already in data_. The checker is local, so its problems, its count and its
  // reports are all copied into this object before it goes away.
  SceneChecker scenes(root_, data_->tables());
  scenes.run();
  for (const SceneProblem& p : scenes.problems()) problem(p.table, p.id, p.field, p.message);
  checks_ += scenes.checkCount();
  sceneReports_ = scenes.reports();
}

void DataChecker::checkUnits() {
  if (!data_) return;
  // Follows the same pattern as the scenes: run first, then take over the problems, the count and
  // the summary line.
  UnitChecker units(root_, data_->tables());
  units.run();
  for (const UnitProblem& p : units.problems()) problem(p.table, p.id, p.field, p.message);
  checks_ += units.checkCount();
  unitSummary_ = units.summary();
}

void DataChecker::checkUI() {
  // Three checkers run in turn, and their problems are all filed under "ui" with the file name in
  // place of an id.
  const engine::UIContentReport ui = engine::CheckUIContent(root_);
  for (const auto& p : ui.problems) problem("ui", p.file, "-", p.message);
  checks_ += ui.checks;
  std::set<std::string> keys;
  for (const auto& [key, row] : language_) keys.insert(key);
  // keys is declared before windows, so the set outlives the checker that gets its address.
  // Without a loaded language table null is passed, which tells this case apart from a table with
  // no keys.
  WindowChecker windows(root_, languageLoaded_ ? &keys : nullptr);
  checks_ +=
      windows.run([this](const std::string& file, const std::string& what,
                         const std::string& message) { problem("ui", file, what, message); });
  // Last: it runs the game, which reloads the tables the checks above read.
  TextFitChecker fit(root_);
  const int texts =
      fit.run([this](const std::string& file, const std::string& what, const std::string& message) {
        problem("ui", file, what, message);
      });
  checks_ += texts;
  // The part about window texts is added only when the last checker counted some.
  uiReport_ = std::to_string(ui.templates) + " UI templates, " + std::to_string(ui.atlases) +
              " sprite atlases, " + std::to_string(ui.sprites) + " sprites" +
              (texts > 0 ? ", " + std::to_string(texts) + " window texts in twelve languages" : "");
}

// --- output --------------------------------------------------------------------------------

std::string DataChecker::summary() const {
  std::ostringstream out;
  out << "data check of " << root_ << "\n";
  size_t levelTables = 0, levelRows = 0;
  for (const auto& [name, size] : tableSizes_) {
    // Tables with an all-digit name are the level tables per role type. They are added up into one
    // line, so "1001" with 120 rows counts as one table and 120 levels. The empty test is needed
    // because all_of is true for an empty name.
    if (!name.empty() &&
        std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      ++levelTables;
      levelRows += size;
      continue;
    }
    out << "  " << name << ": " << size << " records\n";
  }
  out << "  character_level: " << levelTables << " role level tables, " << levelRows << " levels\n";
  out << "  tmpl_language: " << languageRows_ << " rows\n";
  for (const SceneReport& r : sceneReports_) out << "  scene " << r.text() << "\n";
  // This line and the ui line below are left out when their check did not run, for example after a
  // missing Data folder.
  if (!unitSummary_.empty()) out << "  " << unitSummary_ << "\n";
  if (!uiReport_.empty()) out << "  ui: " << uiReport_ << "\n";
  out << checks_ << " checks, " << problems_.size() << " problems\n";
  return out.str();
}

// The summary comes first and then one line per problem. Nothing is checked here, so printing
// before run shows empty counts.
void DataChecker::print(std::ostream& out) const {
  out << summary();
  for (const DataProblem& p : problems_) out << p.text() << "\n";
}

// Shortens a list of ids for a message: {3, 4, 5, 9} becomes "3-5, 9", and an empty list gives an
// empty text. Runs are found only between neighbours, so the ids should be ascending, which the
// loops that collect them here ensure.
std::string idRanges(const std::vector<int>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size();) {
    size_t j = i;
    while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(ids[i]);
    if (j > i) out += "-" + std::to_string(ids[j]);
    // Continues after the run just written. Since j is at least i, the index grows on each pass
    // and the loop ends.
    i = j + 1;
  }
  return out;
}
