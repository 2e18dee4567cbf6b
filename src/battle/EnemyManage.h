#pragma once
#include <vector>

#include "battle/TimeLineNode.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/timer/Timer.h"
#include "frame/BaseManage.h"
#include "frame/Event.h"

class Actor;
class Enemy;
class PoolItem;

// Owns the enemies of the current map: runs the battle clock, spawns the timeline's nodes,
// drives every living enemy each frame, counts the living bosses and answers target queries.
class EnemyManage : public BaseManage<EnemyManage> {
 public:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  void init();
  void clear();
  void pauseTimeLine(bool value);
  void onRunState(bool isRun);
  void onEnemyDie(Enemy* enemy);
  void onGameOver(bool isSuccess);

  std::vector<Actor*> findAllEnemys() const;
  Enemy* findNearestEnemy(const engine::Vector3& sp, float maxDis) const;
  std::vector<Enemy*> getAllEnemy_SortByDis(const engine::Vector3& sp) const;
  Enemy* createEnemy(int tmp, const engine::Vector3& bp);
  static PoolItem* enemyLoader(const std::string& model);

  int livingBossNum = 0;
  const std::vector<engine::Ref<Enemy>>& enemies() const { return controlEnemys; }

 private:
  // The most enemies warmed into the pools before a battle; a larger timeline is left to grow.
  static constexpr int kMaxWarmedEnemies = 200;
  // Builds, before the battle, every enemy its timeline can have out at once.
  void warmPools();
  engine::Routine clockRoutine();
  engine::Routine spawnNodes(std::vector<TimeLineNode> nodes);
  engine::Routine spawnBoss(int bossId, engine::Vector3 position);
  engine::Transform* parentTransform();
  // Stops the clock and every spawn in progress, pending bosses included.
  void stopSpawning();

  engine::Ref<engine::GameObject> parent;
  std::vector<engine::Ref<Enemy>> controlEnemys;
  engine::Subscription dieSub_;
  engine::Subscription overSub_;
  engine::Subscription runSub_;
  engine::TimerHandle clearTimer_;
  int overtime_ = 0;  // battle seconds the clock has stood at its limit
  // Bosses announced and not yet spawned.
  int pendingBossNum_ = 0;
};
