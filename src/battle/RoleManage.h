#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/timer/Timer.h"
#include "frame/BaseManage.h"
#include "frame/Event.h"

class Actor;
class Role;
class Carrier;
class PoolItem;

// Owns the player's squad: the roles under control, the centre role, the survivors waiting
// in the map. Turns joystick input into formation movement, rescues survivors, handles deaths
// and the end of the squad, drives every role each frame and answers target queries.
// The map's vehicle is placed, boarded, driven and left through it (RoleManage_Carrier.cpp);
// while driven, the vehicle answers the queries in place of the heroes.
class RoleManage : public BaseManage<RoleManage> {
 public:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  void init();
  void clear();
  void createInitRole(bool isInitRoles);
  Role* createRole(int tmp, const engine::Vector3& bp, bool isSurvivor, int rlv);
  void addReinforcements(int rid, int rlv);
  // The squad prepared behind the hub follows the roster: its members of the role type take
  // the type's current stage (a new stage brings its own model) and level.
  void refreshRoleType(int roleType);
  void onMove(engine::Vector3 vec);
  void createSurvivor();
  void onSurvivorRescued(Role* survivor);
  void updateSurvivorPosition();
  void onRoleDie(Role* role);
  void onGameOver(bool isSuccess);
  static PoolItem* roleLoader(const std::string& model);

  int getControlRoleNum() const;
  Actor* getCenterRole() const;
  engine::Vector3 getRoleCenterPoint() const;
  Actor* findNearestRole(const engine::Vector3& sp, float maxDis) const;
  std::vector<Actor*> findRoleWithLife_Min(int num) const;
  std::vector<Actor*> findAllRole() const;
  std::vector<Role*> getAllRole_SortByDis(const engine::Vector3& sp) const;
  Actor* getgetRandomRole() const;

  // The vehicle.
  void setCarrierType(int type);
  void allRolesGotoCarrier();
  void setRoleInCarrierType();
  void setRoleOutCarrierType();
  void judgeHaveCarrier(int mapId);
  Carrier* createCarrier(int carrierId, const engine::Vector3& cPos, int carrierLevel);
  void clearCarrier();
  static engine::Vector3 getCarrierPos(const std::string& carrierPos);
  void updateCarrierPosition();
  static PoolItem* carrierLoader(const std::string& model);
  Carrier* carrier() const { return curCarrier.get(); }
  bool carrierDriven() const;
  int curLevelCarrierId = 0;

  const std::vector<engine::Ref<Role>>& roles() const { return controlRoles; }
  const std::vector<engine::Ref<Role>>& survivors() const { return survivorRole; }

  float lastSurvivoTime = 0.0f;
  engine::Vector3 bpc{0.0f};

 private:
  engine::Transform* roleParent();
  void addToFader(Role* role);
  void removeFromFader(Role* role);

  std::vector<engine::Ref<Role>> controlRoles;
  std::vector<engine::Ref<Role>> survivorRole;
  engine::Ref<Role> centerPoint;
  engine::Ref<engine::GameObject> _roleParent;
  engine::Ref<engine::Transform> carrierParent;
  engine::Ref<Carrier> curCarrier;
  engine::Ref<engine::Transform> roleParentCarrier;
  engine::Subscription moveSub_;
  engine::Subscription rescueSub_;
  engine::Subscription dieSub_;
  engine::Subscription overSub_;
  engine::TimerHandle clearTimer_;
};
