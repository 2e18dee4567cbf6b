#include "ui/RewardPayout.h"

#include "actors/CodeFragment.h"
#include "battle/FlyImageManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/timer/Timer.h"
#include "frame/GameConfig.h"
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

void fly(const std::shared_ptr<engine::Sprite>& sprite, int count, engine::Transform* from,
         Counter to, float seconds, std::function<void()> firstArrived) {
  FlyImageManage* icons = FlyImageManage::Manage();
  if (!icons || count < 1 || !sprite) {
    if (firstArrived) engine::Timer::Register(seconds, std::move(firstArrived), true);
    return;
  }
  auto pending = std::make_shared<std::function<void()>>(std::move(firstArrived));
  const engine::Vector3 end =
      to == Counter::Gem ? GameConfig::GemDropEndPosition : GameConfig::DropEndPosition;
  icons->moveTo(sprite, seconds, count, CodeFragment::uiToUi(from), end, [pending] {
    if (!*pending) return;
    auto call = std::move(*pending);
    *pending = nullptr;
    call();
  });
}

}  // namespace RewardPayout
