#pragma once
#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/core/Object.h"
#include "engine/core/Subscription.h"
#include "frame/BaseManage.h"

class PoolItem;
class Trap;

// Places the current map's traps when the hub is shown and takes them away at game over.
class TrapManage : public BaseManage<TrapManage> {
 public:
  static constexpr char TrapPreStr[] = "Trap_";

  void Awake() override;
  void OnDestroy() override;

  void init();
  void clear();
  void gameOver(bool state);
  Trap* creatTrap(const TrapData& tD);

  // One DTrap made into the record its traps are configured with.
  static TrapData makeTrapData(const DTrap& row);
  static PoolItem* trapLoader(const std::string& key);

  std::vector<engine::Ref<Trap>> trapList;
  engine::Ref<engine::Transform> trapParent;

 private:
  engine::Subscription overSub_;
};
