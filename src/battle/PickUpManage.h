#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Subscription.h"
#include "frame/BaseManage.h"

class PickUpObj;
class PoolItem;

// Places the current map's reward boxes each time the hub is shown and takes them away when
// the battle ends.
class PickUpManage : public BaseManage<PickUpManage> {
 public:
  static constexpr char PickUpPreStr[] = "PickUp_";

  void Awake() override;
  void OnDestroy() override;

  void init();
  void clear();
  void onGameOver(bool isSuccess);
  PickUpObj* createBox(int tmp, const engine::Vector3& bP, bool addCur);
  static PoolItem* boxLoader(const std::string& key);

  engine::Ref<engine::Transform> parent;
  std::vector<engine::Ref<PickUpObj>> currentPickUps;

 private:
  engine::Subscription overSub_;
};
