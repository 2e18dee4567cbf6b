#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Subscription.h"
#include "frame/BaseManage.h"

class Hostage;
class PoolItem;

// Keeps one hostage waiting somewhere on a survivor map, lets the rescued ones follow the
// squad, counts the rescues and reports where the waiting one is.
class HostageManage : public BaseManage<HostageManage> {
 public:
  static constexpr char HostageName[] = "r_1";

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void init();
  void onSurvivorRescued();
  void onGameOver(bool isSuccess);
  void createSurvivor();
  Hostage* createHostage(const engine::Vector3& bp);
  void updateSurvivorPosition();
  bool selectOutsideScreen(const engine::Vector3& vp) const;
  static PoolItem* hostageLoader(const std::string& key);
  // The point lies on (within 1 unit of) the map's walkable surface.
  static bool onWalkableMesh(const engine::Vector3& p);

  engine::Ref<engine::Transform> hostageParent;
  std::vector<engine::Ref<Hostage>> controlHostages;
  engine::Ref<Hostage> currentHostage;

 private:
  void forgetWaiting();
  engine::Subscription rescueSub_;
  engine::Subscription overSub_;
};
