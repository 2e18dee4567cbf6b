#include "battle/EnemyManage.h"

#include <algorithm>

#include "actors/EffectsManager.h"
#include "actors/Enemy.h"
#include "actors/TargetQuery.h"
#include "battle/BattleData.h"
#include "battle/EnemyPoolWarm.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"
#include "frame/Res.h"
#include "frame/Utils.h"

using TargetQuery::groundDistSq;

void EnemyManage::Awake() {
  parentTransform();
  dieSub_ = GameEvents::OnEnemyDie.subscribe([this](Enemy* e) { onEnemyDie(e); });
  overSub_ = GameEvents::OnGameOver.subscribe([this](bool s) { onGameOver(s); });
  runSub_ = GameEvents::OnRunState.subscribe([this](bool r) { onRunState(r); });
}

void EnemyManage::OnDestroy() {
  clearTimer_.Cancel();
  BaseManage<EnemyManage>::OnDestroy();
}

engine::Transform* EnemyManage::parentTransform() {
  if (!parent)
    if (engine::Transform* t = findGameScenesChild("Enemys")) parent = t->gameObject();
  return parent ? parent->transform() : nullptr;
}

void EnemyManage::init() {
  clear();
  overtime_ = 0;
  warmPools();
  GameConfig::IsBattleBoss(false);
  if (BattleData* battle = BattleData::Manage()) battle->battleTime(0);
  StartCoroutine(clockRoutine());
}

void EnemyManage::warmPools() {
  MapManage* maps = MapManage::Manage();
  ObjectPool* pool = ObjectPool::Manage();
  if (!maps || !pool) return;
  const std::map<int, int> most = mostEnemiesByModel(maps->enemyRefreshRect());
  int total = 0;
  for (const auto& [model, count] : most) total += count;
  // An endless timeline bounds nothing useful: its pools grow with what it really spawns.
  if (total > kMaxWarmedEnemies) return;
  for (const auto& [model, count] : most)
    pool->warm(&EnemyManage::enemyLoader, std::to_string(model), count);
  // The smoke plays once a wave and the blood once a death, each for a moment: at most every
  // wave's and every enemy's at once, so neither pool grows in a later battle.
  pool->warm(&EffectsManager::effectsLoader, effectsTypeName(EffectsType::YanWu),
             wavesWithEnemies(maps->enemyRefreshRect()));
  pool->warm(&EffectsManager::effectsLoader, effectsTypeName(EffectsType::XueJi), total);
  // A blast or a poison cloud stays a few seconds after its enemy's death: one for every enemy
  // of that kind the timeline can bring.
  const std::map<int, int> deaths = mostDeathsByEffect(maps->enemyRefreshRect());
  const std::pair<int, EffectsType> clouds[] = {
      {DeathEffectType::Blast, EffectsType::DeathBlast},
      {DeathEffectType::Poison, EffectsType::DeathPoison}};
  for (const auto& [death, effect] : clouds)
    if (const auto it = deaths.find(death); it != deaths.end())
      pool->warm(&EffectsManager::effectsLoader, effectsTypeName(effect), it->second);
}

void EnemyManage::clear() {
  StopAllCoroutines();
  clearTimer_.Cancel();
  std::vector<engine::Ref<Enemy>> all;
  all.swap(controlEnemys);
  for (auto& e : all)
    if (Enemy* enemy = e.get()) enemy->SetActive(false);
  livingBossNum = 0;
  pendingBossNum_ = 0;
}

void EnemyManage::stopSpawning() {
  StopAllCoroutines();
  // Deliberate: a boss whose warning a stop cut off never comes, so it no longer holds the
  // boss phase open.
  pendingBossNum_ = 0;
  if (livingBossNum <= 0) GameConfig::IsBattleBoss(false);
}

void EnemyManage::pauseTimeLine(bool value) {
  stopSpawning();
  if (!value) StartCoroutine(clockRoutine());
}

void EnemyManage::onRunState(bool isRun) {
  if (!isRun) stopSpawning();
}

engine::Routine EnemyManage::clockRoutine() {
  while (true) {
    BattleData* battle = BattleData::Manage();
    MapManage* maps = MapManage::Manage();
    if (battle && maps && battle->battleTime() < maps->limiTime) {
      overtime_ = 0;
      battle->battleTime(battle->battleTime() + 1);
      const std::vector<TimeLineNode>* nodes = battle->tryGetEnemyTimeLine(battle->battleTime());
      // Deliberate: with no squad behind the hub nothing fights the backdrop's enemies; they
      // would pile up for as long as the hub is shown.
      const RoleManage* squad = RoleManage::Manage();
      const bool anyoneToFight =
          GameConfig::IsBattle() || (squad && squad->getControlRoleNum() > 0);
      if (nodes && !nodes->empty() && anyoneToFight) StartCoroutine(spawnNodes(*nodes));
    } else if (battle && maps && GameConfig::IsBattle()) {
      // Deliberate: the timeline is over and the goal still open: a battle that cannot end
      // (the squad kiting for good, a goal nothing left on the map can meet) is lost once the
      // overtime has run out, instead of running until the process is killed.
      const DMap* map = maps->curMapDat();
      if (map && map->type != MapType::Reward && ++overtime_ >= GameConfig::BattleOvertime) {
        engine::Log::Info("map ", map->id, ": the goal is still open ", overtime_,
                          " s after the last wave; the battle is lost");
        GameEvents::OnGameOver.Invoke(false);
      }
    }
    co_await engine::WaitForSeconds(1.0f);
  }
}

engine::Routine EnemyManage::spawnNodes(std::vector<TimeLineNode> nodes) {
  for (const TimeLineNode& node : nodes) {
    MapManage* maps = MapManage::Manage();
    engine::Vector3 bp(0.0f);
    if (GameConfig::IsBattle()) {
      bp = node.enemyBornPoint;
      if (bp == engine::Vector3(0.0f) && maps) {
        RoleManage* roles = RoleManage::Manage();
        const engine::Vector3 center = roles ? roles->getRoleCenterPoint() : engine::Vector3(0.0f);
        bp = maps->getRefreshPoint(
            [center](const engine::Vector3& p) {
              const float d = groundDistSq(p, center);
              return d > 1.0f && d < 625.0f;
            },
            false);
      }
    } else if (maps) {
      bp = maps->RoleBirthPoint + engine::Vector3(0.0f, 0.0f, 15.0f);
    }
    bp.y += 0.2f;
    if (node.timeTips) GameEvents::OnEnemyTimeTips.Invoke(*node.timeTips);
    if (node.bossList && !node.bossList->empty()) {
      GameConfig::IsBattleBoss(true);
      pendingBossNum_ += static_cast<int>(node.bossList->size());
      for (int bossId : *node.bossList) StartCoroutine(spawnBoss(bossId, bp));
    }
    if (!node.enemyList || node.enemyList->empty()) {
      co_await engine::EndOfFrame();
      continue;
    }
    const std::vector<int>& list = *node.enemyList;
    if (EffectsManager* effects = EffectsManager::Manage())
      effects->playEffects(EffectsType::YanWu, bp, 2.0f, 0, {});
    const float radius = std::clamp(static_cast<float>(list.size()) * 0.2f, 0.0f, 1.5f);
    const std::vector<engine::Vector3> positions =
        Utils::getRandomPointOnCircle(bp, radius, static_cast<int>(list.size()), 0.2f, false);
    for (size_t i = 0; i < list.size(); ++i) {
      if (i < positions.size()) createEnemy(list[i], positions[i]);
      co_await engine::WaitForSeconds(0.1f);
    }
    co_await engine::EndOfFrame();
  }
}

engine::Routine EnemyManage::spawnBoss(int bossId, engine::Vector3 position) {
  if (EffectsManager* effects = EffectsManager::Manage())
    effects->playEffects(EffectsType::Boss, position, 2.0f, 0, {});
  co_await engine::WaitForSeconds(1.0f);
  --pendingBossNum_;
  // Deliberate: only a boss that really came counts as living; one whose record or template is
  // missing would hold the boss phase open for the rest of the battle.
  if (createEnemy(bossId, position))
    ++livingBossNum;
  else if (livingBossNum <= 0 && pendingBossNum_ <= 0)
    GameConfig::IsBattleBoss(false);
}

PoolItem* EnemyManage::enemyLoader(const std::string& model) {
  return instantiatePoolItem<Enemy>(Res::getEnemy(model), "Enemy", model);
}

Enemy* EnemyManage::createEnemy(int tmp, const engine::Vector3& bp) {
  DataManage* data = DataManage::Manage();
  DEmeny* record = data ? data->getData<DEmeny>(tmp) : nullptr;
  if (!record) {
    engine::Log::Debug("没有找到怪物  DEmeny  ", tmp);
    return nullptr;
  }
  ObjectPool* pool = ObjectPool::Manage();
  if (!pool) return nullptr;
  Enemy* enemy = pool->getObject<Enemy>(&EnemyManage::enemyLoader, std::to_string(record->model));
  if (!enemy) {
    engine::Log::Error("DEmeny ", tmp, " model ", record->model,
                       ": no enemy template, spawn skipped");
    return nullptr;
  }
  if (engine::Transform* p = parentTransform()) enemy->transform()->SetParent(p, false);
  enemy->transform()->setPosition(bp);
  enemy->init(record);
  enemy->SetActive(true);
  controlEnemys.emplace_back(enemy);
  return enemy;
}

void EnemyManage::Update() {
  if (!GameConfig::IsRunGame()) return;
  // Enemies may die (and leave the list) while the list is walked.
  const std::vector<engine::Ref<Enemy>> walk = controlEnemys;
  for (const auto& e : walk)
    if (Enemy* enemy = e.get()) enemy->run();
}

// An enemy off its agent (petrified, pushed while the agent was off) stands on the mesh too.
void EnemyManage::LateUpdate() {
  for (auto& e : controlEnemys)
    if (Enemy* enemy = e.get()) enemy->keepOnNavMesh();
}

void EnemyManage::onEnemyDie(Enemy* enemy) {
  if (!enemy) return;
  if (BattleData* battle = BattleData::Manage()) {
    const DEmeny* data = enemy->getEnemyData();
    battle->addKillInfo(data ? data->id : 0);
  }
  std::erase_if(controlEnemys,
                [enemy](const engine::Ref<Enemy>& e) { return e.get() == enemy || !e; });
  if (enemy->isBoss()) {
    --livingBossNum;
    if (livingBossNum <= 0) {
      GameConfig::IsBattleBoss(false);
      livingBossNum = 0;
    }
  }
}

void EnemyManage::onGameOver(bool isSuccess) {
  StopAllCoroutines();
  for (auto it = controlEnemys.rbegin(); it != controlEnemys.rend(); ++it)
    if (Enemy* e = it->get()) e->stop();
  clearTimer_.Cancel();
  engine::Ref<EnemyManage> self(this);
  clearTimer_ = engine::Timer::Register(isSuccess ? 0.0f : 2.0f, [self] {
    if (EnemyManage* m = self.get()) m->clear();
  });
}

std::vector<Actor*> EnemyManage::findAllEnemys() const {
  std::vector<Actor*> out;
  for (const auto& e : controlEnemys)
    if (Enemy* enemy = e.get()) out.push_back(enemy);
  return out;
}

Enemy* EnemyManage::findNearestEnemy(const engine::Vector3& sp, float maxDis) const {
  return TargetQuery::nearest(controlEnemys, sp, maxDis);
}

std::vector<Enemy*> EnemyManage::getAllEnemy_SortByDis(const engine::Vector3& sp) const {
  return TargetQuery::sortedByDistance(controlEnemys, sp);
}
