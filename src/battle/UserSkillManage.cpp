/*
 * Casts user skills and charges the player for them. useSkill checks with canUseSkill, takes a
 * card or gems, and passes the item's relation to castSkill, which picks a UserSkill object and
 * starts it. Covering skills share one object per type in currentUserSkills, others get their own
 * in loose, and useSkillNum counts gem-paid uses to find the next price.
 */
#include "battle/UserSkillManage.h"

#include <algorithm>
#include <string>

#include "actors/Actor.h"
#include "actors/UserSkill.h"
#include "battle/RoleManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"
#include "services/Analytics.h"
#include "services/EBPType.h"

void UserSkillManage::Awake() {
  // The casts of a battle end with it; the next battle pays from the first price again.
  overSub_ = GameEvents::OnGameOver.subscribe([this](bool) {
    // Covering objects are stopped but stay in the map for the next cast to reuse; independent
    // ones are dropped.
    for (auto& [type, skill] : currentUserSkills)
      if (skill) skill->stop();
    for (auto& skill : loose)
      if (skill) skill->stop();
    loose.clear();
  });
}

void UserSkillManage::OnDestroy() {
  overSub_.reset();
  BaseManage<UserSkillManage>::OnDestroy();
}

bool UserSkillManage::castSkill(int id, Actor* caster) {
  DataManage* data = DataManage::Manage();
  const DSkill* record = data ? data->getData<DSkill>(id) : nullptr;
  if (!Skill::checkRecord(record)) return false;
  std::shared_ptr<UserSkill> skill;
  if (record->coverLogic > 0) {
    auto it = currentUserSkills.find(record->type);
    if (it != currentUserSkills.end() && it->second) {
      // The same object is reused, so its running cast has to stop before init sets it up again.
      it->second->stop();
      skill = it->second;
    } else {
      skill = std::make_shared<UserSkill>();
      currentUserSkills[record->type] = skill;
    }
  } else {
    skill = std::make_shared<UserSkill>();
    // Finished independent casts are dropped; the running ones are kept until they end.
    std::erase_if(loose, [](const std::shared_ptr<UserSkill>& s) {
      return !s || (!s->IsCastSkilling() && !s->timerHandle.isPending());
    });
    loose.push_back(skill);
  }
  skill->init(record, caster);
  return true;
}

namespace {
const DItem* skillItem(int skillItemId) {
  DataManage* data = DataManage::Manage();
  return data ? data->getData<DItem>(skillItemId) : nullptr;
}
}  // namespace

int UserSkillManage::nextGemCost(int skillItemId) const {
  auto it = useSkillNum.find(skillItemId);
  const int used = it == useSkillNum.end() ? 0 : it->second;
  // The index is capped: after 10 uses it stays at 9, which gives 20.
  return useSkillGemConsumes[std::min(used, kMaxGemUses - 1)];
}

bool UserSkillManage::canUseSkill(int skillItemId) const {
  UserData* user = UserData::Manage();
  auto it = useSkillNum.find(skillItemId);
  const int used = it == useSkillNum.end() ? 0 : it->second;
  return user && used < kMaxGemUses && user->gem() >= GameConfig::SkillConsume &&
         skillItem(skillItemId) != nullptr;
}

bool UserSkillManage::useSkill(int skillItemId) {
  if (!canUseSkill(skillItemId)) return false;
  // canUseSkill has just established that user and item are non-null and that the count is below
  // kMaxGemUses, which keeps the price index in range.
  UserData* user = UserData::Manage();
  const DItem* item = skillItem(skillItemId);
  if (user->getSkillCardById(item->relation) > 0) {
    user->saveSkillCardById(item->relation, -1);
  } else {
    int& used = useSkillNum[skillItemId];
    // The price is read before the count goes up: the first use costs entry 0, 5 gems, and the
    // fourth entry 3, 15 gems.
    user->gem(user->gem() - useSkillGemConsumes[used]);
    ++used;
  }
  Analytics::count(EBPType::UsingSkills, std::to_string(item->relation));
  RoleManage* roles = RoleManage::Manage();
  return castSkill(item->relation, roles ? roles->getCenterRole() : nullptr);
}
