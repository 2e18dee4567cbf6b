#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}
class Actor;
struct DEmeny;

class DataTable;

// One fault of the unit templates, at the record or template that names the missing piece.
struct UnitProblem {
  std::string table;  // "DCharacter", "DEmeny", or the template path
  std::string id;
  std::string field;
  std::string message;
};

// Checks the unit templates against the tables: every hero and enemy model a record names has
// its template, every weapon's bullets, every bullet's effect and every effect kind exist; each
// template instantiates without a fault, carries its unit or item component, a weapon, an
// animator whose clips report the attack's end (action 11) and the death (action 2), and a
// unit of each record inits from it. Trap units (models 3040..3048) carry a Trap, its trigger
// zone, a trap weapon (not the monster zone) whose trap bullets exist, and init from the record.
class UnitChecker {
 public:
  UnitChecker(std::string assetsRoot, const std::map<std::string, DataTable>& tables);

  int run();
  const std::vector<UnitProblem>& problems() const { return problems_; }
  int checkCount() const { return checks_; }
  // "units: 24 hero, 16 enemy, 9 trap, 15 bullet, 2 trap bullet, 13 effect templates"
  std::string summary() const;

 private:
  void checkHeroes();
  void checkEnemies();
  void checkTrapUnit(DEmeny* row);
  void checkTrapBullet(const std::string& name, const std::string& from);
  void checkEffects();
  void checkBullet(const std::string& name, const std::string& from);
  void checkWeapons(engine::GameObject* unit, const std::string& path);
  // Builds the template at path with its logged faults as problems; when it is missing, the
  // problem is named at `at`, whose message says what the template is ("bullet template").
  engine::GameObject* load(const std::string& path, const UnitProblem& at);
  bool checkUnit(Actor* unit, const std::string& path);
  // A unit whose record names a skill has it after init.
  void checkSkill(Actor* unit, const char* table, int id, int skill);
  void problem(std::string table, std::string id, std::string field, std::string message);

  std::string root_;
  const std::map<std::string, DataTable>& tables_;
  std::vector<UnitProblem> problems_;
  std::set<std::string> bulletsSeen_;
  std::set<std::string> trapBulletsSeen_;
  int heroes_ = 0, enemies_ = 0, traps_ = 0, effects_ = 0;
  int checks_ = 0;
};
