#include "ui/RewardPayout.h"

#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/timer/Timer.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"

namespace RewardPayout {

bool add(const DItem& item, int amount, bool skillCards) {
  UserData* user = UserData::Manage();
  switch (item.type) {
    case ItemType::Gold:
      user->gold(user->gold() + amount);
      return true;
    case ItemType::Gem:
      user->gem(user->gem() + amount);
      return true;
    case ItemType::SkillCard:
      if (!skillCards) return false;
      user->saveSkillCardById(item.relation, amount);
      return true;
    default:
      return false;
  }
}

void unlockRole(int characterId, std::function<void()> done) {
  const DCharacter* role = DataManage::Manage()->getData<DCharacter>(characterId);
  UserData* user = UserData::Manage();
  // A family the player owns already keeps its form and level.
  if (role && user->getRoleIdByType(role->roleType) <= 0)
    user->unlockRoleByType(role->roleType, role->id);
  if (done) done();
}

void fly(const std::shared_ptr<engine::Sprite>&, int, engine::Transform*, Counter, float seconds,
         std::function<void()> firstArrived) {
  if (firstArrived) engine::Timer::Register(seconds, std::move(firstArrived), true);
}

}  // namespace RewardPayout
