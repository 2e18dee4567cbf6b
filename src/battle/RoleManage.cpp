/*
 * Keeps two lists of pooled roles, the controlled squad and the waiting survivors, and moves a
 * role from the second to the first when it is rescued. Stick input gives the roles a direction in
 * onMove, Update lets them act on it, and LateUpdate puts them back on the navigation mesh. One
 * role is the centre that the formation and the camera follow; when it dies, another takes over.
 * Once the squad is empty, either the revive or the game over event is raised. While the vehicle
 * is driven, it takes the place of the roles in these steps.
 */
#include "battle/RoleManage.h"

#include "actors/BattleSound.h"

#include <algorithm>

#include "actors/ActorAction.h"
#include "actors/Carrier.h"
#include "actors/Role.h"
#include "actors/TargetQuery.h"
#include "battle/BattleData.h"
#include "battle/CameraFollow.h"
#include "battle/JoyStick.h"
#include "battle/MapManage.h"
#include "battle/TransparentControl.h"
#include "battle/UserSkillManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"
#include "frame/Res.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/Analytics.h"

void RoleManage::Awake() {
  roleParent();
  moveSub_ = JoyStick::OnMove.subscribe([this](engine::Vector3 v) { onMove(v); });
  rescueSub_ = GameEvents::OnSurvivorRescued.subscribe([this](Role* r) { onSurvivorRescued(r); });
  dieSub_ = GameEvents::OnRoleDie.subscribe([this](Role* r) { onRoleDie(r); });
  overSub_ = GameEvents::OnGameOver.subscribe([this](bool s) { onGameOver(s); });
  // The camera keeps this function, so it captures a testable reference instead of a bare this.
  // Without a centre it returns nullopt, not a made-up position.
  engine::Ref<RoleManage> self(this);
  CameraFollow::setCenterRoleSource([self]() -> std::optional<engine::Vector3> {
    RoleManage* m = self.get();
    Actor* c = m ? m->getCenterRole() : nullptr;
    if (!c) return std::nullopt;
    return c->transform()->localPosition();
  });
}

void RoleManage::OnDestroy() {
  // The delayed clearing and the camera source both lead back to this object, so they are
  // withdrawn before it goes.
  clearTimer_.Cancel();
  CameraFollow::setCenterRoleSource({});
  BaseManage<RoleManage>::OnDestroy();
}

engine::Transform* RoleManage::roleParent() {
  // The parent is looked up once and kept. If that object is destroyed the reference becomes
  // empty, and the next call searches again.
  if (!_roleParent)
    if (engine::Transform* t = findGameScenesChild("Roles")) _roleParent = t->gameObject();
  return _roleParent ? _roleParent->transform() : nullptr;
}

// The fader is optional: in a scene without a TransparentControl this does nothing.
void RoleManage::addToFader(Role* role) {
  if (TransparentControl* fader = TransparentControl::Control.get())
    fader->addTarget(role->transform());
}

void RoleManage::removeFromFader(Role* role) {
  if (TransparentControl* fader = TransparentControl::Control.get())
    fader->reomveTarget(role->transform());
}

// Rebuilds everything for the current map. clear() has to come first, because createInitRole
// appends to controlRoles. Maps of type One get all their survivors here, one per survivor point;
// type Two maps get theirs from Update during the battle.
void RoleManage::init() {
  clear();
  createInitRole(true);
  MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  if (map && map->roleRefTyp == RoleRefTyp::One) {
    UserData* user = UserData::Manage();
    BattleData* battle = BattleData::Manage();
    for (const engine::Vector3& p : maps->SurvivorsPoint()) {
      const int id = (user && battle) ? user->getRoleIdByType(battle->getRandomRole()) : 0;
      if (Role* r = createRole(id, p, true, 0)) survivorRole.emplace_back(r);
    }
  }
  if (map) judgeHaveCarrier(map->id);
}

void RoleManage::clear() {
  // onGameOver may have left a clearing pending for up to two seconds. Without the cancel it would
  // remove the squad that init is about to create.
  clearTimer_.Cancel();
  for (auto* list : {&controlRoles, &survivorRole}) {
    std::vector<engine::Ref<Role>> all;
    // The list is emptied before its roles are switched off, so code reached from SetActive cannot
    // change the list being walked.
    all.swap(*list);
    for (auto& r : all)
      if (Role* role = r.get()) role->SetActive(false);
  }
  if (TransparentControl* fader = TransparentControl::Control.get()) fader->clearTarget();
  bpc = engine::Vector3(0.0f);
  clearCarrier();
  if (BattleData* battle = BattleData::Manage()) battle->clearRoleSurvivalInfo();
}

PoolItem* RoleManage::roleLoader(const std::string& model) {
  return instantiatePoolItem<Role>(Res::getRole(model), "Role", model);
}

// Fetches a role from the pool and prepares it fully before switching it on. Returns null when the
// record or the pool object is missing, so callers must check. The role is not added to a list
// here; that is the caller's job.
Role* RoleManage::createRole(int tmp, const engine::Vector3& bp, bool isSurvivor, int rlv) {
  DataManage* data = DataManage::Manage();
  DCharacter* record = data ? data->getData<DCharacter>(tmp) : nullptr;
  if (!record) return nullptr;  // logged by the lookup
  ObjectPool* pool = ObjectPool::Manage();
  // The pool key is the model number, not the character id, so characters with the same model
  // share pooled objects.
  Role* role = pool ? pool->getObject<Role>(&RoleManage::roleLoader, std::to_string(record->model))
                    : nullptr;
  if (!role) return nullptr;
  role->init(record, rlv);
  role->isSurvivor(isSurvivor);
  if (engine::Transform* p = roleParent()) role->transform()->SetParent(p, false);
  role->transform()->setLocalPosition(bp);
  role->SetActive(true);
  return role;
}

// Builds the squad from the map's initial role types, leaving out types for which the user has no
// role id. With isInitRoles it starts at the birth point; without it, this is a revival and the
// squad returns to where the centre was.
void RoleManage::createInitRole(bool isInitRoles) {
  MapManage* maps = MapManage::Manage();
  UserData* user = UserData::Manage();
  BattleData* battle = BattleData::Manage();
  if (!maps || !user) return;
  std::vector<int> ids;
  for (int type : maps->initialRoleList())
    if (const int id = user->getRoleIdByType(type); id > 0) ids.push_back(id);
  // After the last death centerPoint still refers to the fallen role, since no successor was
  // found, so a revival reads its position here. With no centre at all this gives (0, 0, 0).
  bpc = getRoleCenterPoint();
  if (isInitRoles) bpc = maps->getBirthPoint();
  // The radius grows with the squad: five roles are scattered with a radius of 1.5.
  const std::vector<engine::Vector3> positions = Utils::getRandomPointOnCircle(
      bpc, 0.3f * static_cast<float>(ids.size()), static_cast<int>(ids.size()), 0.2f, false);
  for (size_t i = 0; i < ids.size(); ++i) {
    // Deliberate: a role the scatter found no place for stands on the centre point.
    const engine::Vector3 at = (i == 0 || i >= positions.size()) ? bpc : positions[i];
    Role* role = createRole(ids[i], at, false, 0);
    if (!role) continue;
    controlRoles.emplace_back(role);
    // Assigned before the next line compares against it, so that the first role gets its
    // isCenterRole flag.
    if (i == 0) centerPoint = role;
    role->isCenterRole = centerPoint.get() == role;
    if (!role->isCenterRole) role->autoMoveToCenterPoint();
    addToFader(role);
    if (battle) battle->changeRoleSurvivalInfo(role->getRoleData()->roleType, 1);
  }
  // Listeners learn the new centre at once instead of waiting for the first movement.
  if (Actor* c = getCenterRole())
    GameEvents::CenterPointPosition.Invoke(c->transform()->localPosition());
  // A revived squad is shielded for a moment.
  if (!isInitRoles)
    if (UserSkillManage* skills = UserSkillManage::Manage())
      skills->castSkill(2201, getCenterRole());
}

// The newcomer appears 3 units down the z axis from the map's RoleBirthPoint and then heads for
// the centre role by itself.
void RoleManage::addReinforcements(int rid, int rlv) {
  MapManage* maps = MapManage::Manage();
  if (!maps) return;
  Role* role =
      createRole(rid, maps->RoleBirthPoint - engine::Vector3(0.0f, 0.0f, 3.0f), false, rlv);
  if (!role) return;
  controlRoles.emplace_back(role);
  role->autoMoveToCenterPoint();
  addToFader(role);
}

// Does nothing when the user has no role of this type. Members that already have the current id
// are just initialised again; others are replaced on the spot, and a replaced centre role hands
// its position as centre to the new one.
void RoleManage::refreshRoleType(int roleType) {
  UserData* user = UserData::Manage();
  DataManage* data = DataManage::Manage();
  const int id = user ? user->getRoleIdByType(roleType) : 0;
  DCharacter* record = data && id > 0 ? data->getData<DCharacter>(id) : nullptr;
  if (!record) return;
  for (auto& r : controlRoles) {
    Role* role = r.get();
    if (!role || !role->getRoleData() || role->getRoleData()->roleType != roleType) continue;
    if (role->getRoleData()->id == id) {
      role->init(record, 0);
      continue;
    }
    // Position and centre status are read before the old role goes back, as they must carry over
    // to its replacement.
    const engine::Vector3 at = role->transform()->localPosition();
    const bool wasCenter = centerPoint.get() == role;
    removeFromFader(role);
    role->SetActive(false);
    Role* fresh = createRole(id, at, false, 0);
    // r is the list slot itself, so the new role takes over the old one's place. If creation
    // failed the slot is now empty, and the erase after the loop removes it.
    r = fresh;
    if (!fresh) continue;
    if (wasCenter) centerPoint = fresh;
    fresh->isCenterRole = wasCenter;
    addToFader(fresh);
  }
  std::erase_if(controlRoles, [](const engine::Ref<Role>& r) { return !r; });
}

// Takes the stick as (x, y) and turns it into a ground direction (x, 0, y). A zero vector means
// the stick was released and is passed on as a stop.
void RoleManage::onMove(engine::Vector3 vec) {
  if (!GameConfig::isCanCameraFollow || GameConfig::IsPauseGame() || controlRoles.empty()) return;
  Carrier* carrier = curCarrier.get();
  // Stick input is ignored while the vehicle is in its carrierInTo state.
  if (carrier && carrier->TypeCarrier() == CarrierType::carrierInTo) return;
  if (vec == engine::Vector3(0.0f)) {
    if (carrierDriven()) carrier->movingInDirection(engine::Vector3(0.0f));
    // Walks a copy, so a role leaving the squad during the loop cannot invalidate the iteration.
    for (auto& r : std::vector<engine::Ref<Role>>(controlRoles))
      if (Role* role = r.get()) role->movingInDirection(engine::Vector3(0.0f));
    GameEvents::OnSlowRun.Invoke(true);
    return;
  }
  GameEvents::OnSlowRun.Invoke(false);
  const engine::Vector3 d(vec.x, 0.0f, vec.y);
  if (carrierDriven()) {
    carrier->movingInDirection(d);
    GameEvents::CenterPointPosition.Invoke(carrier->transform()->localPosition());
    return;
  }
  // Larger squads may spread further before being pulled together: 10 roles give 1.8, and from 17
  // roles on the limit stays at 3.
  const float threshold = std::clamp(static_cast<float>(controlRoles.size()) * 0.18f, 0.0f, 3.0f);
  Role* center = centerPoint.get();
  for (auto& r : std::vector<engine::Ref<Role>>(controlRoles)) {
    Role* role = r.get();
    if (!role) continue;
    engine::Vector3 dir = d;
    if (role != center && center) {
      const engine::Vector3 c = center->transform()->localPosition();
      const engine::Vector3 rp = role->transform()->localPosition();
      const engine::Vector3 o = c - engine::Vector3(rp.x, 0.0f, rp.z);
      // The limit is compared with the squared distance, so 1.8 means about 1.34 units. Roles
      // beyond it steer slightly towards the centre. As the limit is above zero here, normalize
      // never gets a zero vector.
      if (glm::dot(o, o) > threshold) dir = d + glm::normalize(o) * 0.35f;
    }
    role->movingInDirection(dir);
  }
  if (center) GameEvents::CenterPointPosition.Invoke(center->transform()->localPosition());
  if (curLevelCarrierId != 0) updateCarrierPosition();
  updateSurvivorPosition();
}

// Acts only while the game runs: moves the vehicle or the roles, reports a shifted centre, then
// sees to new survivors.
void RoleManage::Update() {
  if (!GameConfig::IsRunGame()) return;
  if (carrierDriven()) {
    curCarrier->run();
  } else {
    for (auto& r : std::vector<engine::Ref<Role>>(controlRoles))
      if (Role* role = r.get()) role->run();
  }
  // Deliberate: in a battle the camera is also told when the squad is pushed or knocked back
  // while the stick rests, so a squad that did not walk never drifts out of the picture.
  if (GameConfig::IsBattle())
    if (Actor* centre = getCenterRole()) {
      const engine::Vector3 at = centre->transform()->localPosition();
      // Squared, so the centre must have moved more than 0.01 units since it was last reported.
      if (engine::sqrMagnitude(at - lastToldCentre_) > 1e-4f) {
        lastToldCentre_ = at;
        GameEvents::CenterPointPosition.Invoke(at);
      }
    }
  // Type Two maps supply survivors one at a time. A new one appears when none is waiting, at least
  // a second has passed since the last rescue, and the squad has at most 14 roles.
  MapManage* maps = MapManage::Manage();
  BattleData* battle = BattleData::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  if (map && battle && map->roleRefTyp == RoleRefTyp::Two && GameConfig::IsBattle() &&
      battle->isHaveSurvivors() && controlRoles.size() <= 14 && survivorRole.empty() &&
      engine::Time::time() - lastSurvivoTime >= 1.0f)
    createSurvivor();
}

// After every move of the frame (the stick, physics, a tween): the squad, the survivors and the
// vehicle stand on the navigation mesh.
void RoleManage::LateUpdate() {
  if (carrierDriven())
    curCarrier->keepOnNavMesh();
  else
    for (auto& r : controlRoles)
      if (Role* role = r.get()) role->keepOnNavMesh();
  for (auto& r : survivorRole)
    if (Role* role = r.get()) role->keepOnNavMesh();
}

void RoleManage::createSurvivor() {
  BattleData* battle = BattleData::Manage();
  UserData* user = UserData::Manage();
  if (!battle || !user) return;
  // The battle data chooses both the place and the role type.
  const engine::Vector3 p = battle->getSurvivorsPoint();
  Role* role = createRole(user->getRoleIdByType(battle->getRandomRole()), p, true, 0);
  if (!role) return;
  role->play(ActorAction::Stand);
  survivorRole.emplace_back(role);
  updateSurvivorPosition();
}

// Moves a survivor into the squad. The search in survivorRole makes a repeated event for the same
// role harmless, because the first one removed it from that list.
void RoleManage::onSurvivorRescued(Role* survivor) {
  if (!survivor) return;
  auto it = std::find_if(survivorRole.begin(), survivorRole.end(),
                         [survivor](const engine::Ref<Role>& r) { return r.get() == survivor; });
  if (it == survivorRole.end()) return;  // already taken in
  survivor->isSurvivor(false);
  survivor->isCenterRole = false;
  survivor->play(ActorAction::Run);
  controlRoles.emplace_back(survivor);
  addToFader(survivor);
  if (BattleData* battle = BattleData::Manage())
    battle->changeRoleSurvivalInfo(survivor->getRoleData()->roleType, 1);
  // Someone rescued while the vehicle is driven rides along: attached to the vehicle, not
  // selectable and hidden. The game object is switched off directly, not through the role's own
  // SetActive, which this class uses to let go of a role.
  if (carrierDriven() && roleParentCarrier) {
    survivor->transform()->SetParent(roleParentCarrier.get(), false);
    survivor->isCanSelected = false;
    survivor->gameObject()->SetActive(false);
  }
  survivorRole.erase(it);
  playBattleSound(3012);
  if (MapManage* maps = MapManage::Manage())
    if (const DMap* map = maps->curMapDat())
      Analytics::count(EBPType::EachSalvationeNumber, std::to_string(map->id));
  // Starts the one-second wait that Update checks before it creates the next survivor.
  lastSurvivoTime = engine::Time::time();
}

// Sends the flat offsets from the centre to the waiting survivors. An empty list goes out when
// there is none, when there is no centre, or when the squad has more than 14 roles, the same limit
// at which Update stops creating survivors.
void RoleManage::updateSurvivorPosition() {
  if (GameEvents::OnSurvivorDis.empty()) return;
  Actor* center = getCenterRole();
  if (survivorRole.empty() || controlRoles.size() > 14 || !center) {
    GameEvents::OnSurvivorDis.Invoke({});
    return;
  }
  std::vector<engine::Vector3> out;
  const engine::Vector3 c = center->transform()->position();
  for (auto& r : survivorRole)
    if (Role* s = r.get()) {
      const engine::Vector3 p = s->transform()->position();
      out.emplace_back(p.x - c.x, 0.0f, p.z - c.z);
    }
  // Up to three offsets keep their list order; more are sorted nearest first. The squared length
  // is enough for comparing: (3, 0, 4) with 25 comes before (6, 0, 0) with 36.
  if (out.size() > 3)
    std::stable_sort(out.begin(), out.end(),
                     [](const engine::Vector3& a, const engine::Vector3& b) {
                       return glm::dot(a, a) < glm::dot(b, b);
                     });
  GameEvents::OnSurvivorDis.Invoke(out);
}

void RoleManage::onRoleDie(Role* role) {
  if (!role) return;
  // The dead role must leave the list before a successor is sought, or it would be found itself at
  // distance zero. Empty references are dropped on the way.
  std::erase_if(controlRoles, [role](const engine::Ref<Role>& r) { return r.get() == role || !r; });
  if (centerPoint.get() == role) {
    if (Actor* next = findNearestRole(role->transform()->localPosition(), 1e9f)) {
      centerPoint = static_cast<Role*>(next);
      centerPoint->isCenterRole = true;
    }
  }
  removeFromFader(role);
  if (BattleData* battle = BattleData::Manage())
    battle->changeRoleSurvivalInfo(role->getRoleData()->roleType, -1);
  // From here on the whole squad is gone.
  if (!controlRoles.empty()) return;
  GameEvents::OnSlowRun.Invoke(false);
  // With no revivals left the battle ends, and it counts as a success only on a Reward map.
  // Otherwise the revive event is raised instead.
  if (GameConfig::EachShutFuHuoTimes <= 0) {
    MapManage* maps = MapManage::Manage();
    const DMap* map = maps ? maps->curMapDat() : nullptr;
    GameEvents::OnGameOver.Invoke(map && map->type == MapType::Reward);
  } else {
    GameEvents::OnFuHuo.Invoke();
  }
}

// The squad stops at once but stays in view for two seconds before it, the survivors and the
// vehicle are removed. Starting a new squad through init cancels that removal.
void RoleManage::onGameOver(bool) {
  for (auto it = controlRoles.rbegin(); it != controlRoles.rend(); ++it)
    if (Role* r = it->get()) r->stop();
  clearTimer_.Cancel();
  engine::Ref<RoleManage> self(this);
  clearTimer_ = engine::Timer::Register(2.0f, [self] {
    RoleManage* m = self.get();
    if (!m) return;
    for (auto* list : {&m->controlRoles, &m->survivorRole}) {
      std::vector<engine::Ref<Role>> all;
      // Emptied first, as in clear(), so that switching roles off cannot disturb the loop.
      all.swap(*list);
      for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Role* r = it->get()) r->SetActive(false);
    }
    m->clearCarrier();
  });
}

int RoleManage::getControlRoleNum() const {
  return static_cast<int>(controlRoles.size());
}

// May be null, for example before the first squad exists, so callers check it.
Actor* RoleManage::getCenterRole() const {
  if (carrierDriven()) return curCarrier.get();
  return centerPoint.get();
}

engine::Vector3 RoleManage::getRoleCenterPoint() const {
  Actor* c = getCenterRole();
  if (!c) return engine::Vector3(0.0f);
  engine::Vector3 p = c->transform()->localPosition();
  // Height is dropped, so the result can serve as a centre on the ground plane.
  p.y = 0.0f;
  return p;
}

Actor* RoleManage::findNearestRole(const engine::Vector3& sp, float maxDis) const {
  if (carrierDriven()) {
    Carrier* c = curCarrier.get();
    const engine::Vector3 p = c->transform()->localPosition();
    // The vehicle is given the height of sp, which leaves only the horizontal distance.
    const engine::Vector3 d = engine::Vector3(p.x, sp.y, p.z) - sp;
    // This sum is compared with the squared distance: searchMin 2 and maxDis 7 make 9, so the
    // vehicle is returned when it is less than 3 units away.
    const float reach = (c->getCarrierData() ? c->getCarrierData()->searchMin : 0.0f) + maxDis;
    return glm::dot(d, d) < reach ? c : nullptr;
  }
  return TargetQuery::nearest(controlRoles, sp, maxDis);
}

// Returns at most num roles below full life, lowest first. Current life decides, not the share of
// the maximum: 30 of 100 comes before 40 of 50. Equal values keep squad order.
std::vector<Actor*> RoleManage::findRoleWithLife_Min(int num) const {
  std::vector<Actor*> wounded;
  for (const auto& r : controlRoles)
    if (Role* role = r.get(); role && role->life() < role->maxLife()) wounded.push_back(role);
  std::stable_sort(wounded.begin(), wounded.end(),
                   [](Actor* a, Actor* b) { return a->life() < b->life(); });
  // The max turns a negative num into an empty result; cast directly, it would become a huge size.
  if (static_cast<int>(wounded.size()) > num) wounded.resize(static_cast<size_t>(std::max(0, num)));
  return wounded;
}

std::vector<Actor*> RoleManage::findAllRole() const {
  std::vector<Actor*> out;
  for (const auto& r : controlRoles)
    if (Role* role = r.get()) out.push_back(role);
  return out;
}

std::vector<Role*> RoleManage::getAllRole_SortByDis(const engine::Vector3& sp) const {
  return TargetQuery::sortedByDistance(controlRoles, sp);
}

Actor* RoleManage::getgetRandomRole() const {
  if (carrierDriven()) return curCarrier.get();
  // Guards the random index below, which needs at least one role to choose from.
  if (controlRoles.empty()) return nullptr;
  const int i = engine::Random::Range(0, static_cast<int>(controlRoles.size()));
  return controlRoles[static_cast<size_t>(i)].get();
}
