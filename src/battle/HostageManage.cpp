/*
 * Runs the rescue loop of a survivor map during a battle. Each Update sends the rescued hostages
 * toward the squad's centre, makes a new waiting hostage when there is none, and reports the
 * waiting one's offset through OnHostageDis. The rescue event moves the hostage from
 * currentHostage to controlHostages and raises the battle's count, so the next Update finds the
 * waiting place free. init and onGameOver both put away the waiting and the rescued hostages.
 */
#include "battle/HostageManage.h"

#include "battle/BattleData.h"
#include "battle/Hostage.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"
#include "frame/Res.h"

void HostageManage::Awake() {
  hostageParent = findGameScenesChild("Hostages");
  rescueSub_ = GameEvents::OnHostageRescued.subscribe([this] { onSurvivorRescued(); });
  overSub_ = GameEvents::OnGameOver.subscribe([this](bool s) { onGameOver(s); });
}

void HostageManage::OnDestroy() {
  // The handlers capture this, so they must be dropped before the manager goes away.
  rescueSub_.reset();
  overSub_.reset();
  BaseManage<HostageManage>::OnDestroy();
}

void HostageManage::forgetWaiting() {
  if (Hostage* h = currentHostage.get(); h && h->gameObject()->activeSelf()) h->SetActive(false);
  currentHostage.reset();
}

void HostageManage::init() {
  // Deactivate before clearing: the list is this manager's only hold on the rescued hostages.
  for (const auto& h : controlHostages)
    if (Hostage* hostage = h.get(); hostage && hostage->gameObject()->activeSelf())
      hostage->SetActive(false);
  controlHostages.clear();
  forgetWaiting();
  // Searched again when Awake found no parent or the kept one is gone.
  if (!hostageParent) hostageParent = findGameScenesChild("Hostages");
}

void HostageManage::onGameOver(bool) {
  forgetWaiting();
  for (auto it = controlHostages.rbegin(); it != controlHostages.rend(); ++it)
    if (Hostage* hostage = it->get(); hostage && hostage->gameObject()->activeSelf())
      hostage->SetActive(false);
  controlHostages.clear();
}

void HostageManage::Update() {
  if (!GameConfig::IsRunGame() || !GameConfig::IsBattle()) return;
  MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  if (!map || map->type != MapType::SurvivorRole) return;
  RoleManage* roles = RoleManage::Manage();
  const engine::Vector3 centre = roles ? roles->getRoleCenterPoint() : engine::Vector3(0.0f);
  for (const auto& h : controlHostages)
    if (Hostage* hostage = h.get()) hostage->moveTo(centre);
  // onSurvivorRescued normally empties the place; the second test covers a hostage marked as
  // rescued by another route.
  if (!currentHostage || currentHostage->isRescue()) {
    currentHostage.reset();
    // This may fail and leave the place empty; the next frame then tries again.
    createSurvivor();
  }
  updateSurvivorPosition();
}

bool HostageManage::selectOutsideScreen(const engine::Vector3& vp) const {
  RoleManage* roles = RoleManage::Manage();
  const engine::Vector3 centre = roles ? roles->getRoleCenterPoint() : engine::Vector3(0.0f);
  const engine::Vector3 d = centre - vp;
  // The test is distance, not the camera's view: a point must be more than 10 units from the
  // squad's centre. From a centre at the origin, (6, 0, 8) gives 100 and is refused, (8, 0, 8)
  // gives 128 and passes.
  return glm::dot(d, d) > 100.0f;
}

bool HostageManage::onWalkableMesh(const engine::Vector3& p) {
  auto& nav = engine::Engine::current().system<engine::NavSystem>();
  if (!nav.hasNavMesh()) return true;  // a map without a mesh: nobody paths, anywhere will do
  engine::NavMeshHit hit;
  return nav.navMesh().SamplePosition(p, 1.0f, hit);
}

void HostageManage::createSurvivor() {
  MapManage* maps = MapManage::Manage();
  if (!maps) return;
  // The point is taken out of the pool, so it is not drawn again while the hostage waits there.
  // With no point left, the result is the squad's birth point, which this filter has not tested.
  const engine::Vector3 point = maps->getRefreshPoint(
      [this](const engine::Vector3& p) { return selectOutsideScreen(p); }, true);
  if (!onWalkableMesh(point)) {
    // The point stays out of the pool: the next frame tries another one.
    const DMap* map = maps->curMapDat();
    engine::Log::Error("DMap ", map ? map->id : 0, " mapSet: hostage point (", point.x, ", ",
                       point.z, ") is off the navigation mesh; skipped");
    return;
  }
  Hostage* hostage = createHostage(point);
  if (!hostage) return;
  currentHostage = hostage;
  hostage->play("standby");
  hostage->transform()->setEulerAngles(engine::Vector3(0.0f, 180.0f, 0.0f));
  updateSurvivorPosition();
}

PoolItem* HostageManage::hostageLoader(const std::string& key) {
  return instantiatePoolItem<Hostage>(Res::getRole(key), "Role", key);
}

Hostage* HostageManage::createHostage(const engine::Vector3& bp) {
  ObjectPool* pool = ObjectPool::Manage();
  if (!pool) return nullptr;
  Hostage* hostage = pool->getObject<Hostage>(&HostageManage::hostageLoader, HostageName);
  if (!hostage) return nullptr;  // logged by the loader
  if (hostageParent) hostage->transform()->SetParent(hostageParent.get(), false);
  // A reused hostage may come back as rescued, with its collider off; without this reset no hero
  // could touch it.
  hostage->isRescue(false);
  const engine::Vector3 local = hostage->transform()->localPosition();
  // Only x and z come from the point; the height stays the hostage's own.
  hostage->transform()->setLocalPosition(engine::Vector3(bp.x, local.y, bp.z));
  hostage->SetActive(true);
  return hostage;
}

void HostageManage::onSurvivorRescued() {
  Hostage* hostage = currentHostage.get();
  // With nobody waiting the event is ignored, so one hostage is not counted twice.
  if (!hostage) return;
  if (MapManage* maps = MapManage::Manage())
    maps->alsoRefreshPoint(hostage->transform()->localPosition());
  hostage->isRescue(true);
  controlHostages.emplace_back(hostage);
  currentHostage.reset();
  if (BattleData* battle = BattleData::Manage())
    battle->hostagesRescued(battle->hostagesRescued() + 1);
}

void HostageManage::updateSurvivorPosition() {
  if (GameEvents::OnHostageDis.empty()) return;
  Hostage* hostage = currentHostage.get();
  if (!hostage) {
    // The zero vector tells listeners that no hostage is waiting.
    GameEvents::OnHostageDis.Invoke(engine::Vector3(0.0f));
    return;
  }
  RoleManage* roles = RoleManage::Manage();
  const engine::Vector3 centre = roles ? roles->getRoleCenterPoint() : engine::Vector3(0.0f);
  const engine::Vector3 p = hostage->transform()->localPosition();
  // Points from the squad to the hostage, with the hostage's height dropped: a hostage at (12,
  // 0.5, 9) and a centre at (4, 0, 3) give (8, 0, 6).
  GameEvents::OnHostageDis.Invoke(engine::Vector3(p.x, 0.0f, p.z) - centre);
}
