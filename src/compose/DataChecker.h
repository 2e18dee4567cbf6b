#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compose/SceneChecker.h"

// "3, 5, 7-9": the runs of consecutive ids in sorted ids.
std::string idRanges(const std::vector<int>& ids);
#include "data/ListField.h"
#include "data/Records.h"

class DataManage;
class DataTable;

// One fault of the content set, at the record and field that hold it.
struct DataProblem {
  std::string table;  // stored table name ("DMap", "DCLevel/1001"), "tmpl_language" or "code"
  std::string id;     // record id or language key; "-" for a whole table
  std::string field;
  std::string message;
  // "<table> <id> <field>: <message>"
  std::string text() const;
};

// Loads the sixteen tables and the language table from an assets folder, the way the game
// loads them, and checks the whole content set: every id a field names exists, every list field
// parses, every group id the endless formula can give exists, every key the code or the data use
// has all twelve languages, and the role level tables are complete.
class DataChecker {
 public:
  explicit DataChecker(std::string assetsRoot);
  ~DataChecker();
  DataChecker(const DataChecker&) = delete;
  DataChecker& operator=(const DataChecker&) = delete;

  // The assets folder the game itself reads.
  static std::string defaultAssetsRoot();

  // Loads and checks; returns the number of problems. Runs once.
  int run();

  const std::vector<DataProblem>& problems() const { return problems_; }
  int checkCount() const { return checks_; }
  // Records per loaded table, by stored name.
  const std::map<std::string, size_t>& tableSizes() const { return tableSizes_; }
  size_t languageRows() const { return languageRows_; }
  // One per map scene the DMap records name, in scene order.
  const std::vector<SceneReport>& sceneReports() const { return sceneReports_; }
  // UI templates, sprite atlases and sprite files checked.
  const std::string& uiReport() const { return uiReport_; }

  // Tables with record counts, language rows, number of checks and of problems.
  std::string summary() const;
  // The summary, then one line per problem.
  void print(std::ostream& out) const;

 private:
  void load();
  void loadLanguage();
  void checkRoles();
  void checkEnemies();
  void checkCarriers();
  void checkSkills();
  void checkSpawns();
  void checkGoods();
  void checkTraps();
  void checkMaps();
  void checkMap(const DMap& map);
  void checkLevels();
  void checkEndless();
  void checkCodeData();
  void checkCodeKeys();
  void checkScenes();
  void checkUnits();
  void checkUI();

  // Lookups that never log.
  const DataTable* table(const std::string& name) const;
  const Data* find(const std::string& name, int id) const;

  void problem(std::string table, std::string id, std::string field, std::string message);
  void problem(const ListContext& ctx, std::string message);
  // `refId` must be a record of `target`; skipped when `target` itself failed to load.
  void expectRecord(const ListContext& ctx, const char* target, int refId);
  // Every id from..to must be a record of `target`.
  void expectRange(const ListContext& ctx, const char* target, int from, int to);
  // A localization key must be in the language table; an empty one is a fault only if required.
  void expectKey(const ListContext& ctx, const std::string& key, bool required);

  // Runs a list-field parse and turns every malformed-field log line into a problem.
  template <typename F>
  auto parsed(const ListContext& ctx, F&& parse) -> decltype(parse());

  std::string root_;
  std::unique_ptr<DataManage> data_;
  std::map<std::string, LanguageData> language_;
  bool languageLoaded_ = false;
  size_t languageRows_ = 0;
  std::map<std::string, size_t> tableSizes_;
  std::vector<std::string> loadedFiles_;
  // The highest awakening stage a role form may have, and the widest id range a field may name.
  static constexpr int kMaxAwakeLv = 100;
  static constexpr int64_t kMaxRangeIds = 100000;
  bool rangeSpanOk(const ListContext& ctx, int from, int to);

  std::map<int, std::pair<int, int>> mapRows_;  // map id → its monsterList range
  std::vector<DataProblem> problems_;
  std::string uiReport_;
  std::vector<SceneReport> sceneReports_;
  std::string unitSummary_;
  int checks_ = 0;
  bool ran_ = false;
  bool dataFolderMissing_ = false;
};
