#include "ui/RewardPayout.h"

#include "actors/CodeFragment.h"
#include "battle/FlyImageManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/timer/Timer.h"
#include "frame/GameConfig.h"
#include "profile/UserData.h"
#include "ui/UIUnlockRole.h"
#include "ui/WindowManage.h"

namespace RewardPayout {

bool add(const DItem& item, int amount, bool skillCards) {
  UserData* user = UserData::Manage();
  switch (item.type) {
    case ItemType::Gold:
      user->addGold(amount);
      return true;
    case ItemType::Gem:
      user->addGem(amount);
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
  DCharacter* role = DataManage::Manage()->getData<DCharacter>(characterId);
  // The unlock window announces the hero (and unlocks it) and reports when it is closed.
  WindowManage* windows = WindowManage::Manage();
  if (UIUnlockRole* unlock = role && windows ? windows->getWindow<UIUnlockRole>() : nullptr) {
    unlock->show(role, std::move(done));
    return;
  }
  UserData* user = UserData::Manage();
  // A family the player owns already keeps its form and level.
  if (role && user->getRoleIdByType(role->roleType) <= 0)
    user->unlockRoleByType(role->roleType, role->id);
  if (done) done();
}

void fly(const std::shared_ptr<engine::Sprite>& sprite, int count, engine::Transform* from,
         Counter to, float seconds, std::function<void()> firstArrived) {
  FlyImageManage* icons = FlyImageManage::Manage();
  if (!icons || !from || count < 1 || !sprite) {
    // Nothing flies: the landing is still timed, so what waits for it still happens.
    if (firstArrived) engine::Timer::Register(seconds, std::move(firstArrived), true);
    return;
  }
  const engine::Vector3 end =
      to == Counter::Gold ? GameConfig::DropEndPosition : GameConfig::GemDropEndPosition;
  // Each icon reports its landing; only the first one is passed on.
  auto landed = std::make_shared<bool>(false);
  std::function<void()> onLand;
  if (firstArrived)
    onLand = [landed, first = std::move(firstArrived)] {
      if (*landed) return;
      *landed = true;
      first();
    };
  icons->moveTo(sprite, seconds, count, CodeFragment::uiToUi(from), end, onLand);
  // An icon that could not be made never lands: the window waiting for it closes anyway.
  if (onLand) engine::Timer::Register(seconds + 0.2f, onLand, true);
}

}  // namespace RewardPayout
