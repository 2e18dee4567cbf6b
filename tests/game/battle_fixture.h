#pragma once
// A battle without a map: the scene containers the managers look for, the game's unit, bullet
// and effect templates, and records made by each test (cached once, before the first unit).
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "actors/Enemy.h"
#include "actors/Role.h"
#include "battle/EnemyManage.h"
#include "battle/RoleManage.h"
#include "compose/GameComponents.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "frame/GameConfig.h"
#include "frame_fixture.h"

class BattleTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
    registerGameComponents();
    engine::GameObject* scenes = engine::GameObject::Create("GameScenes");
    for (const char* name : {"Roles", "Enemys", "Effects", "Bullets", "TrapBullets", "Carrier"})
      containers_[name] = engine::GameObject::Create(name, scenes->transform())->transform();
    GameConfig::IsRunGame(true);
    GameConfig::IsBattle(true);
  }
  void TearDown() override {
    FrameTest::TearDown();
    engine::PlayerPrefs::Close();
  }

  // An enemy record on the model of the first enemy template; change it before `cache`.
  DEmeny& enemyRecord(int id, int64_t life = 100) {
    DEmeny e;
    e.id = id;
    e.model = 3001;
    e.type = EnemyType::Common;
    e.life = life;
    e.attack = 10;
    e.interval = 1.0f;
    e.searchRange = 100.0f;
    e.attackNum = 1;
    e.attackTime = 0.3f;
    e.speed = 2.0f;
    enemies_.push_back(e);
    return enemies_.back();
  }
  // A hero record of type 1001 whose level n has life 100 × n and attack 10 × n.
  DCharacter& roleRecord(int id) {
    DCharacter c;
    c.id = id;
    c.model = 1001;
    c.roleType = 1001;
    c.interval = 1.0f;
    c.searchRange = 100.0f;
    c.attackNum = 1;
    c.attackTime = 0.3f;
    c.speed = 3.0f;
    roles_.push_back(c);
    return roles_.back();
  }
  // The records so far become the tables; once per test.
  void cache() {
    DataManage* dm = DataManage::Manage();
    std::vector<DCLevel> levels;
    for (int lv = 1; lv <= 5; ++lv) {
      DCLevel l;
      l.id = lv;
      l.life = 100 * lv;
      l.attack = 10 * lv;
      l.comPower = lv;
      levels.push_back(l);
    }
    dm->cacheTable("1001", levels);
    std::vector<DEmeny> enemies(enemies_.begin(), enemies_.end());
    std::vector<DCharacter> roles(roles_.begin(), roles_.end());
    dm->cacheTable("DEmeny", enemies);
    dm->cacheTable("DCharacter", roles);
  }

  Enemy* spawnEnemy(int id, const engine::Vector3& at) {
    return EnemyManage::Manage()->createEnemy(id, at);
  }
  Role* spawnRole(int id, const engine::Vector3& at, int level = 1) {
    return RoleManage::Manage()->createRole(id, at, false, level);
  }
  // A container under "GameScenes" ("Effects", "Bullets", ...).
  engine::Transform* container(const std::string& name) { return containers_[name]; }
  // Material float of the unit's own look.
  static float materialFloat(Actor* a, const char* name) {
    return a->meshRenderer && !a->meshRenderer->materials().empty()
               ? a->meshRenderer->materials()[0]->GetFloat(name)
               : -1.0f;
  }

 private:
  std::map<std::string, engine::Transform*> containers_;
  std::deque<DEmeny> enemies_;
  std::deque<DCharacter> roles_;
};
