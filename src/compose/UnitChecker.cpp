/*
 * Builds the templates that the character and enemy records and the effect types name, and looks
 * for the parts they need. run swaps the tables under check into the data manager, walks heroes,
 * enemies and effects, then puts the old tables back. load is the shared way in: it turns a
 * missing template into a problem at the record that names it, and build faults into problems of
 * the template. Weapons lead on to their bullets, and the two seen sets keep a bullet shared by
 * several units from being built twice. Each object built is destroyed after its checks.
 */
#include "compose/UnitChecker.h"

#include <optional>
#include <sstream>

#include "actors/Bullet.h"
#include "actors/EffectsItem.h"
#include "actors/EffectsType.h"
#include "actors/Enemy.h"
#include "actors/Launcher.h"
#include "actors/Role.h"
#include "actors/Trap.h"
#include "actors/TrapBullet.h"
#include "actors/TrapLauncher.h"
#include "actors/Weapon.h"
#include "compose/GameComponents.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/anim/Animator.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/Res.h"

namespace {
// The timeline's trap units: their templates carry a Trap and a trap weapon instead of clips.
bool isTrapActorModel(int model) {
  // Both ends belong to the range: the first trap model has offset 0 and the last has offset
  // TrapType::BowArrow. checkTrapUnit uses the same offset to tell the trap kinds apart.
  return model >= FirstTrapModel && model <= FirstTrapModel + TrapType::BowArrow;
}

// Builds a template with every fault it logs turned into text; nullptr when it is missing.
engine::GameObject* build(const std::string& path, std::vector<std::string>& faults) {
  auto tmpl = engine::Resources::Load<engine::GameObjectTemplate>(path);
  if (!tmpl) return nullptr;
  engine::Log::Capture capture;
  engine::GameObject* go = engine::Instantiate(tmpl);
  for (const auto& line : capture.lines())
    if (line.level >= engine::LogLevel::Warning) faults.push_back(line.text);
  return go;
}

// True when a clip event in some state calls finishAction with the number aid. It dereferences the
// controller, so the caller has to test that first, as checkUnit does.
bool reports(const engine::Animator& animator, int aid) {
  for (const auto& state : animator.controller()->states)
    for (const auto& e : state.events)
      if (e.function == "finishAction" && e.intParameter == aid) return true;
  return false;
}
}  // namespace

UnitChecker::UnitChecker(std::string assetsRoot, const std::map<std::string, DataTable>& tables)
    : root_(std::move(assetsRoot)), tables_(tables) {}

void UnitChecker::problem(std::string table, std::string id, std::string field,
                          std::string message) {
  problems_.push_back({std::move(table), std::move(id), std::move(field), std::move(message)});
}

int UnitChecker::run() {
  std::optional<engine::Engine> ownEngine;
  if (!engine::Engine::hasCurrent()) ownEngine.emplace();
  registerGameComponents();
  const std::string previousRoot = engine::Resources::root();
  engine::Resources::setRoot(root_);
  // A unit sets its own skill up from the game's data manager: for the length of the check it
  // holds the tables being checked.
  DataManage* data = DataManage::Manage();
  std::map<std::string, DataTable> previous;
  if (data) previous = data->replaceTables(tables_);
  checkHeroes();
  checkEnemies();
  checkEffects();
  // Has to come before the world is torn down below, while data still points at a live manager.
  if (data) data->replaceTables(std::move(previous));
  engine::Resources::setRoot(previousRoot);
  if (ownEngine) {
    ownEngine.reset();
    DataManage::reset();  // it lived in the check's own world
  }
  return static_cast<int>(problems_.size());
}

// Has to run after the unit's init, which is what sets the skill up. A skill number of 0 or below
// means the record has none, and is not counted as a check.
void UnitChecker::checkSkill(Actor* unit, const char* table, int id, int skill) {
  if (skill <= 0) return;
  ++checks_;
  if (!unit->skill())
    problem(table, std::to_string(id), "skill",
            "skill " + std::to_string(skill) + " cannot be set up (missing or unusable record)");
}

// The at argument is a partly filled problem: its message is the noun put in front of the path, so
// "bullet template" starts the sentence that ends in "is missing". On success the caller has to
// destroy the object returned.
engine::GameObject* UnitChecker::load(const std::string& path, const UnitProblem& at) {
  std::vector<std::string> faults;
  engine::GameObject* go = build(path, faults);
  if (!go) {
    problem(at.table, at.id, at.field, at.message + " " + path + " is missing");
    return nullptr;
  }
  for (const std::string& f : faults) problem(path, "-", "template", f);
  return go;
}

// Returns false when there is no unit component at all, which tells the caller to skip init.
// Missing parts are reported but still return true, so init runs on an incomplete unit as well.
bool UnitChecker::checkUnit(Actor* unit, const std::string& path) {
  ++checks_;
  if (!unit) {
    problem(path, "-", "components", "no unit component");
    return false;
  }
  if (!unit->mainWeapon) problem(path, "-", "mainWeapon", "no weapon");
  if (!unit->_animator || !unit->_animator->controller()) {
    problem(path, "-", "_animator", "no animator with a controller");
  } else {
    if (!reports(*unit->_animator, 11))
      problem(path, "-", "_animator", "no clip reports the end of an attack (finishAction 11)");
    if (!reports(*unit->_animator, 2))
      problem(path, "-", "_animator", "no clip reports the death (finishAction 2)");
  }
  if (!unit->_actionEvent) problem(path, "-", "_actionEvent", "no action relay for the clips");
  return true;
}

void UnitChecker::checkWeapons(engine::GameObject* unit, const std::string& path) {
  for (Launcher* launcher : unit->GetComponentsInChildren<Launcher>(true)) {
    ++checks_;
    if (launcher->bullets.empty())
      problem(path, launcher->gameObject()->name(), "bullets", "empty");
    for (const std::string& name : launcher->bullets) checkBullet(name, path);
  }
}

void UnitChecker::checkBullet(const std::string& name, const std::string& from) {
  // The name is recorded before the template is opened, so a bullet whose fragments lead back to
  // itself ends here instead of recursing without end. A bullet used by several units is reported
  // under the first one that names it.
  if (!bulletsSeen_.insert(name).second) return;
  ++checks_;
  const std::string path = Res::path(Res::BulletPath, name);
  engine::GameObject* go = load(path, {from, "-", "bullets", "bullet template"});
  if (!go) return;
  Bullet* bullet = go->GetComponent<Bullet>();
  if (!bullet) {
    problem(path, "-", "components", "no Bullet component");
  } else {
    if (bullet->harmType == BulletHarmType::Effect && bullet->effectsType == EffectsType::None)
      problem(path, "-", "effectsType", "an Effect bullet names no effect");
    if (!bullet->_colliderGO) problem(path, "-", "_colliderGO", "no flight collider");
    if (bullet->splitLauncher)
      for (const std::string& frag : bullet->splitLauncher->bullets) checkBullet(frag, path);
  }
  engine::GameObject::DestroyImmediate(go);
}

void UnitChecker::checkHeroes() {
  auto table = tables_.find("DCharacter");
  if (table == tables_.end()) return;
  std::set<int> models;
  // Runs for every record, even when two share a model, because life and skill belong to the
  // record; the models set is there for the count. Two records on one model give two inits and one
  // hero in the summary.
  for (DCharacter* row : table->second.records<DCharacter>()) {
    ++checks_;
    const std::string path = Res::path(Res::RolePath, std::to_string(row->model));
    engine::GameObject* go =
        load(path, {"DCharacter", std::to_string(row->id), "model", "template"});
    if (!go) continue;
    Role* role = go->GetComponent<Role>();
    if (checkUnit(role, path)) {
      if (!role->lifeImage) problem(path, "-", "lifeImage", "no life bar");
      // A unit of the record inits from the template (the level values need the profile).
      DCharacter record = *row;
      // The cast makes the name lookup start in Actor, so its init with a record and a factor is
      // the one found. The record passed is a copy, which keeps the table row out of init's reach.
      static_cast<Actor*>(role)->init(&record, 1.0f);
      checkSkill(role, "DCharacter", row->id, record.skill);
      ++checks_;
      if (role->life() != record.life)
        problem(path, "-", "init", "life after init is not the record's");
    }
    checkWeapons(go, path);
    if (models.insert(row->model).second) ++heroes_;
    engine::GameObject::DestroyImmediate(go);
  }
}

void UnitChecker::checkEnemies() {
  auto table = tables_.find("DEmeny");
  if (table == tables_.end()) return;
  std::set<int> models;
  for (DEmeny* row : table->second.records<DEmeny>()) {
    // Unlike heroes, an enemy model is built once, with the first record that names it: if records
    // 4 and 9 share a model and 4 comes first, record 4 supplies the life and skill compared
    // below.
    if (!models.insert(row->model).second) continue;
    if (isTrapActorModel(row->model)) {
      checkTrapUnit(row);
      continue;
    }
    ++checks_;
    const std::string path = Res::path(Res::EnemyPath, std::to_string(row->model));
    engine::GameObject* go = load(path, {"DEmeny", std::to_string(row->id), "model", "template"});
    if (!go) continue;
    Enemy* enemy = go->GetComponent<Enemy>();
    if (checkUnit(enemy, path)) {
      DEmeny record = *row;
      enemy->init(&record);
      checkSkill(enemy, "DEmeny", row->id, record.skill);
      ++checks_;
      if (enemy->life() != record.life)
        problem(path, "-", "init", "life after init is not the record's");
    }
    checkWeapons(go, path);
    ++enemies_;
    engine::GameObject::DestroyImmediate(go);
  }
}

// A trap unit dies at once and runs its cycle without clips, so it has no clip events to
// report; what it needs is its Trap, the trigger zone and, but for the monster zone, a weapon.
void UnitChecker::checkTrapUnit(DEmeny* row) {
  ++checks_;
  const std::string path = Res::path(Res::EnemyPath, std::to_string(row->model));
  engine::GameObject* go = load(path, {"DEmeny", std::to_string(row->id), "model", "template"});
  if (!go) return;
  Trap* trap = go->GetComponent<Trap>();
  if (!trap) {
    problem(path, "-", "components", "no Trap component");
  } else {
    if (!trap->trigerGo) problem(path, "-", "trigerGo", "no trigger zone");
    if (!trap->mainWeapon && row->model - FirstTrapModel != TrapType::Monster)
      problem(path, "-", "mainWeapon", "no trap weapon");
    DEmeny record = *row;
    trap->init(&record);
    checkSkill(trap, "DEmeny", row->id, record.skill);
    ++checks_;
    if (trap->life() != record.life)
      problem(path, "-", "init", "life after init is not the record's");
  }
  // Trap weapons are TrapLaunchers whose bullets are TrapBullet templates under TrapPath, so they
  // need this loop rather than checkWeapons.
  for (TrapLauncher* launcher : go->GetComponentsInChildren<TrapLauncher>(true)) {
    ++checks_;
    if (launcher->bullets.empty())
      problem(path, launcher->gameObject()->name(), "bullets", "empty");
    for (const std::string& name : launcher->bullets) checkTrapBullet(name, path);
  }
  ++traps_;
  engine::GameObject::DestroyImmediate(go);
}

void UnitChecker::checkTrapBullet(const std::string& name, const std::string& from) {
  // Trap bullets have a seen set of their own: one may share its name with a normal bullet, yet
  // its template is found under another path.
  if (!trapBulletsSeen_.insert(name).second) return;
  ++checks_;
  const std::string path = Res::path(Res::TrapPath, name);
  engine::GameObject* go = load(path, {from, "-", "bullets", "trap bullet template"});
  if (!go) return;
  if (!go->GetComponent<TrapBullet>()) problem(path, "-", "components", "no TrapBullet component");
  engine::GameObject::DestroyImmediate(go);
}

void UnitChecker::checkEffects() {
  // Effects are listed by their type, not by a table, so a type without a template is reported
  // even if no record uses it.
  for (EffectsType kind : allEffectsTypes()) {
    ++checks_;
    const std::string name = effectsTypeName(kind);
    const std::string path = Res::path(Res::EffectsPath, name);
    engine::GameObject* go = load(path, {"EffectsType", name, "template", "template"});
    if (!go) continue;
    if (!go->GetComponent<EffectsItem>()) problem(path, "-", "components", "no EffectsItem");
    ++effects_;
    engine::GameObject::DestroyImmediate(go);
  }
}

std::string UnitChecker::summary() const {
  std::ostringstream out;
  // The bullet numbers are the sizes of the seen sets, so a bullet whose template is missing is
  // counted too, while the other counts cover templates that were built.
  out << "units: " << heroes_ << " hero, " << enemies_ << " enemy, " << traps_ << " trap, "
      << bulletsSeen_.size() << " bullet, " << trapBulletsSeen_.size() << " trap bullet, "
      << effects_ << " effect templates";
  return out.str();
}
