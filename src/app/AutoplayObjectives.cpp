/*
 * Picks a place for the squad to walk to, sums the push of the armed traps and chooses an item to
 * spend. The bot asks for all three within one decision: the place and the push shape its
 * direction, and the item leads to a tap on a skill button. Nothing is kept between calls, so each
 * answer rests on the arguments and the battle as it stands, and an absent manager simply offers
 * nothing.
 */
#include "app/AutoplayObjectives.h"

#include "actors/Carrier.h"
#include "actors/Trap.h"
#include "actors/Weapon.h"
#include "battle/Hostage.h"
#include "battle/HostageManage.h"
#include "battle/PickUpManage.h"
#include "battle/PickUpObj.h"
#include "battle/RoleManage.h"
#include "battle/TrapManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "profile/UserData.h"

namespace AutoplayObjectives {

namespace {
constexpr float kBoxReach = 12.0f;      // a detour for a box, not a trek
constexpr float kVehicleReach = 30.0f;  // the vehicle is worth a longer walk
constexpr float kTrapRadius = 4.0f;
constexpr int kShieldItem = 2005;  // the whole squad invulnerable for a while
constexpr int kStrikeItem = 2006;  // a blast on every enemy

engine::Vector2 ground(const engine::Vector3& v) {
  return {v.x, v.z};
}
}  // namespace

Objective next(const engine::Vector2& c) {
  Objective out;
  // A hostage not yet rescued wins at any distance and ends the search, so vehicle and boxes are
  // not even looked at.
  if (HostageManage* hostages = HostageManage::Manage())
    if (Hostage* h = hostages->currentHostage.get(); h && !h->isRescue()) {
      out.found = true;
      out.urgent = true;
      out.point = ground(h->transform()->position());
      return out;
    }
  if (RoleManage* roles = RoleManage::Manage())
    if (Carrier* v = roles->carrier();
        v && v->TypeCarrier() == CarrierType::carrierWait && v->gameObject()->activeSelf()) {
      const engine::Vector2 p = ground(v->transform()->position());
      if (glm::length(p - c) < kVehicleReach) {
        out.found = true;
        out.point = p;
        return out;
      }
    }
  // The reach doubles as the first best distance: with boxes at 9 and 5 the first lowers it to 9,
  // the second to 5, and one at exactly 12 is left alone.
  float best = kBoxReach;
  if (PickUpManage* boxes = PickUpManage::Manage())
    for (const auto& ref : boxes->currentPickUps) {
      PickUpObj* box = ref.get();
      if (!box || box->picked() || !box->gameObject()->activeSelf()) continue;
      const engine::Vector2 p = ground(box->transform()->position());
      const float d = glm::length(p - c);
      if (d < best) {
        best = d;
        out.found = true;
        out.point = p;
      }
    }
  return out;
}

engine::Vector2 trapPush(const engine::Vector2& c) {
  engine::Vector2 push(0.0f);
  TrapManage* traps = TrapManage::Manage();
  if (!traps) return push;
  for (const auto& ref : traps->trapList) {
    Trap* t = ref.get();
    // A burning, turning or loaded trap is to be walked round; a spawning zone is not fire.
    if (!t || !t->isAttack || t->trapType() == TrapType::Monster) continue;
    const engine::Vector2 away = c - ground(t->transform()->position());
    const float d = glm::length(away);
    // The weight falls in a straight line: 0.75 at distance 1, 0.25 at 3, nothing from 4 on. The
    // lower bound keeps the division away from zero.
    if (d < kTrapRadius && d > 1e-3f) push += away / d * ((kTrapRadius - d) / kTrapRadius);
  }
  return push;
}

int skillItemToUse(float health, float threat, int livingEnemies) {
  UserData* user = UserData::Manage();
  DataManage* data = DataManage::Manage();
  if (!user || !data) return 0;
  // Cards are counted under the item row's relation, not under the item's own id; an item without
  // a row counts as not held.
  auto holds = [&](int item) {
    const DItem* row = data->getData<DItem>(item);
    return row && user->getSkillCardById(row->relation) > 0;
  };
  // The shield is asked first: at health 0.3, threat 0.5 and ten enemies it is chosen if held,
  // otherwise the strike gets its turn.
  if (health < 0.4f && threat > 0.3f && holds(kShieldItem)) return kShieldItem;
  if (livingEnemies >= 8 && holds(kStrikeItem)) return kStrikeItem;
  return 0;
}

}  // namespace AutoplayObjectives
