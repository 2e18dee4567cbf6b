#pragma once
#include <vector>

#include "actors/Enemy.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/timer/Timer.h"
#include "frame/Event.h"

namespace engine {
class Collider;
}

// The first unit model of the timeline's traps; its type is model - FirstTrapModel.
constexpr int FirstTrapModel = 3040;

// A hazard of the map: a trigger zone, a moving part and one trap weapon run in cycles from
// the start of the battle. Placed traps come from the map record (TrapManage); enemy traps are
// spawned by the timeline and take their values from their unit record.
class Trap : public Enemy {
 public:
  const char* typeName() const override { return "Trap"; }
  void Awake() override;
  void OnDestroy() override;
  void SetActive(bool value) override;

  void init(const TrapData& tD);
  void init(DEmeny* emeny) override;
  void startAttack(bool gamestate);
  bool tryDoAttack() override;
  void fire(int64_t ap, int attacknum, float intervalpower, float attackInterval);
  void flashing() override {}
  void stop() override {}
  void doDeath() override;
  void coefficientSpeed(float v) override { coefficientSpeedValue = v; }
  float coefficientSpeed() const override { return coefficientSpeedValue; }
  void isStone(bool v) override { isStoneValue = v; }
  bool isStone() const override { return false; }
  void onZoneEnter(engine::Collider* other);

  bool isPlaced() const { return hasTrapData; }
  int trapType() const;

  engine::GameObject* trigerGo = nullptr;
  engine::Transform* movingParts = nullptr;
  std::vector<engine::Transform*> moverPaths;
  TrapData curTrapData;
  DActor* dactor = nullptr;
  float coefficientSpeedValue = 1.0f;
  bool isStoneValue = false;
  bool isAttack = false;
  int currentTrapType = 0;
  float motionFrequency = 0.0f;
  engine::Vector3 partsEurle{0.0f};
  engine::Vector3 partsCurDir{0.0f};
  float attackInterval = 0.0f;
  int moveParameter = 200;
  int moveIndex = 0;

  static void bindFields(engine::FieldBinder& b);

 private:
  engine::Routine startFire(int64_t ap, int attacknum, float intervalpower, float interval);
  void moveParts(float dt);
  bool cycles() const;

  bool hasTrapData = false;
  engine::Subscription battleSub_;
  engine::TimerHandle rearm_;
};
