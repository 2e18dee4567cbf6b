// The squad's side of the map's vehicle: placing it, boarding, riding and getting out.
#include <string>

#include "actors/Carrier.h"
#include "actors/Role.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "battle/TransparentControl.h"
#include "data/DataManage.h"
#include "data/ListField.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "frame/GameEvents.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"
#include "frame/Res.h"

// True only in the carrierMove state; with no vehicle, or one that is waiting or being boarded,
// the answer is false.
bool RoleManage::carrierDriven() const {
  Carrier* c = curCarrier.get();
  return c && c->TypeCarrier() == CarrierType::carrierMove;
}

void RoleManage::setCarrierType(int type) {
  if (Carrier* c = curCarrier.get()) c->TypeCarrier(type);
}

// Reads text of the form "x:z": "12.5:-3" gives (12.5, 0, -3). Text without a colon, or with a
// part that std::stof rejects, gives the zero vector.
engine::Vector3 RoleManage::getCarrierPos(const std::string& carrierPos) {
  engine::Vector3 p(0.0f);
  const size_t colon = carrierPos.find(':');
  if (colon == std::string::npos) return p;
  try {
    p.x = std::stof(carrierPos.substr(0, colon));
    p.z = std::stof(carrierPos.substr(colon + 1));
  } catch (const std::exception&) {
    // A bad second number is found after p.x is already set, so a fresh zero vector is returned
    // instead of the half-filled p.
    return engine::Vector3(0.0f);
  }
  return p;
}

PoolItem* RoleManage::carrierLoader(const std::string& model) {
  return instantiatePoolItem<Carrier>(Res::getCarrier(model), "Carrier", model);
}

void RoleManage::judgeHaveCarrier(int mapId) {
  DataManage* data = DataManage::Manage();
  const DMap* map = data ? data->getData<DMap>(mapId) : nullptr;
  curLevelCarrierId = map ? map->carrierCome : 0;
  // map is non-null in this branch, because a missing record leaves the id at 0. When
  // createCarrier fails, curCarrier is empty while the id stays nonzero, so a nonzero id alone
  // does not prove there is a vehicle.
  if (curLevelCarrierId != 0)
    curCarrier = createCarrier(curLevelCarrierId, getCarrierPos(map->carrierPos), map->carrierLv);
  else
    clearCarrier();
  updateCarrierPosition();
}

Carrier* RoleManage::createCarrier(int carrierId, const engine::Vector3& cPos, int carrierLevel) {
  DataManage* data = DataManage::Manage();
  CarrierData* record = data ? data->getData<CarrierData>(carrierId) : nullptr;
  // A missing record or level is logged by the lookup; the map is then played on foot.
  if (!record || !data->getData<CarrierLevelData>(carrierLevel)) return nullptr;
  ObjectPool* pool = ObjectPool::Manage();
  Carrier* carrier =
      pool ? pool->getObject<Carrier>(&RoleManage::carrierLoader, std::to_string(record->model))
           : nullptr;
  if (!carrier) return nullptr;  // logged by the loader
  // State, data, parent and position are set before SetActive(true), so the vehicle is not
  // switched on at a place left over from an earlier use.
  carrier->TypeCarrier(CarrierType::carrierPlace);
  carrier->carrierId = carrierId;
  carrier->init(record, carrierLevel);
  if (!carrierParent) carrierParent = findGameScenesChild("Carrier");
  if (carrierParent) carrier->transform()->SetParent(carrierParent.get(), false);
  carrier->transform()->setLocalPosition(cPos);
  carrier->SetActive(true);
  return carrier;
}

void RoleManage::clearCarrier() {
  Carrier* c = curCarrier.get();
  if (!c) return;
  c->TypeCarrier(CarrierType::carrierPlace);
  // A wreck hid itself after its explosion; it goes back to the pool all the same, or every
  // destroyed vehicle would be lost to it and the next map would build another.
  c->SetActive(false);
  curCarrier.reset();
}

void RoleManage::allRolesGotoCarrier() {
  Carrier* c = curCarrier.get();
  if (controlRoles.empty() || !c) return;
  updateCarrierPosition();
  c->TypeCarrier(CarrierType::carrierInTo);
  // The loop runs over a copy, so it keeps its order and length even if a call changes
  // controlRoles. Only the last entry gets true: with three units, index 2.
  const std::vector<engine::Ref<Role>> walk = controlRoles;
  for (size_t i = 0; i < walk.size(); ++i)
    if (Role* r = walk[i].get()) r->moveToCarrierPosition(c->transform(), i + 1 == walk.size());
}

void RoleManage::setRoleInCarrierType() {
  Carrier* c = curCarrier.get();
  if (!c) return;
  engine::Transform* seats = c->transform()->Find("Roles");
  // A model without a "Roles" child seats the units directly under the vehicle's own transform.
  roleParentCarrier = seats ? seats : c->transform();
  for (auto& r : controlRoles)
    if (Role* role = r.get()) role->transform()->SetParent(roleParentCarrier.get(), false);
  c->TypeCarrier(CarrierType::carrierMove);
  if (TransparentControl* fader = TransparentControl::Control.get())
    fader->addTarget(c->transform());
  // The state is carrierMove by now, so this sends listeners a zero offset.
  updateCarrierPosition();
}

void RoleManage::setRoleOutCarrierType() {
  Carrier* c = curCarrier.get();
  if (!c) return;
  c->TypeCarrier(CarrierType::carrierPlace);
  const engine::Vector3 at = c->transform()->position();
  for (auto& r : std::vector<engine::Ref<Role>>(controlRoles)) {
    Role* role = r.get();
    if (!role) continue;
    // SetParent with false keeps the local values, so the world position shifts with the parent;
    // the vehicle's position therefore has to be written after it.
    if (engine::Transform* p = roleParent()) role->transform()->SetParent(p, false);
    role->transform()->setPosition(at);
    role->outCarrier();
    addToFader(role);
  }
}

// Sends listeners the ground offset from the centre unit to the waiting vehicle: vehicle (10, 2,
// 5) and centre (4, 0, 1) give (6, 0, 4). In another state, or without a vehicle or centre, they
// get zero.
void RoleManage::updateCarrierPosition() {
  if (GameEvents::OnCarrierDis.empty()) return;
  Carrier* c = curCarrier.get();
  Actor* centre = centerPoint.get();
  if (curLevelCarrierId != 0 && c && centre && c->TypeCarrier() == CarrierType::carrierWait) {
    const engine::Vector3 a = c->transform()->position(), b = centre->transform()->position();
    GameEvents::OnCarrierDis.Invoke(engine::Vector3(a.x - b.x, 0.0f, a.z - b.z));
  } else {
    GameEvents::OnCarrierDis.Invoke(engine::Vector3(0.0f));
  }
}
