#pragma once
#include <map>
#include <vector>

#include "battle/SquadHarm.h"
#include "battle/TimeLineNode.h"
#include "engine/core/Math.h"
#include "frame/BaseManage.h"
#include "frame/Event.h"
#include "frame/WeightRandom.h"

// State and statistics of the running battle: the clock, the earnings, the counters behind
// the kill, survivor and time goals, drops, kills per enemy, the role types that took part,
// the survivor point cursor, and the spawn timeline.
class BattleData : public BaseManage<BattleData> {
 public:
  void clear();
  void intTimeLine();
  void analyzingMonsterInterval(const engine::Vector2& enemyRefreshRect, float averageCombatPower,
                                bool isAdd);
  void AddEnemyTimeLineNode(int timeKey, TimeLineNode timeNode);
  const std::vector<TimeLineNode>* tryGetEnemyTimeLine(int time) const;
  int getRandomRole();
  engine::Vector3 getSurvivorsPoint();
  bool isHaveSurvivors() const;
  void addDrop(int id, int num);
  const std::map<int, int>& getDrop() const { return dropProps; }
  void addKillInfo(int killId);
  void changeRoleSurvivalInfo(int rid, int num);
  std::vector<int> getRoleSurvivalInfo();
  void clearRoleSurvivalInfo() { roleSurvivalInfo.clear(); }

  int battleTime() const { return _battleTime; }
  void battleTime(int value);
  int gold() const { return _gold; }
  void gold(int value);
  int gem() const { return _gem; }
  void gem(int value);
  // The battle's takings plus a drop, held at the limit of int instead of wrapping.
  void addGold(int64_t amount);
  void addGem(int64_t amount);
  void addScore(int64_t amount);
  int score() const { return _score; }
  void score(int value);
  int hostagesRescued() const { return _hostagesRescued; }
  void hostagesRescued(int value);
  int killEnemyNUm() const { return _killEnemyNUm; }
  void killEnemyNUm(int value);

  WeightRandom roleWeight;
  int survivorsPointIndex = 0;
  std::map<int, std::vector<TimeLineNode>> enemyTimeLine;
  std::map<int, int> dropProps;
  std::map<float, int> killInfo;
  std::map<int, int> roleSurvivalInfo;
  SquadHarm squadHarm;

  Event<int> OnGoldChange;
  Event<int> OnGemChange;
  Event<int> OnScoreChange;
  Event<float> OnGameProgresChange;
  Event<int> OnGameTimeChange;

 private:
  int currentMapType() const;
  std::vector<int> drawIds(const std::string& list, int num, const char* column, int groupId);

  int _battleTime = 0;
  int _gold = 0;
  int _gem = 0;
  int _score = 0;
  int _hostagesRescued = 0;
  int _killEnemyNUm = 0;
};
