#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Subscription.h"
#include "frame/BaseManage.h"

class Actor;
class UserSkill;

// Starts the player's skills. A skill whose record covers (coverLogic > 0) has one instance per
// type: a new cast stops the running one and restarts it on the current targets. Also the one
// entry the HUD's skill buttons call: paying a use with a card or with gems, then casting.
class UserSkillManage : public BaseManage<UserSkillManage> {
 public:
  static constexpr int kMaxGemUses = 10;
  static constexpr int useSkillGemConsumes[kMaxGemUses] = {5, 10, 10, 15, 15, 20, 20, 20, 20, 20};

  void Awake() override;
  void OnDestroy() override;

  // False when the record is missing or unusable (logged).
  bool castSkill(int id, Actor* caster);

  // The HUD's skill button for item `skillItemId` (a DItem whose relation is the user skill):
  // whether it can be pressed, what the next gem-paid use costs, and the press itself (a card
  // when one is held, else gems), which casts from the squad's centre unit.
  bool canUseSkill(int skillItemId) const;
  int nextGemCost(int skillItemId) const;
  bool useSkill(int skillItemId);
  // A new battle: the gem-paid uses start again from the first price.
  void reSetData() { useSkillNum.clear(); }

  std::map<int, std::shared_ptr<UserSkill>> currentUserSkills;

 private:
  std::map<int, int> useSkillNum;                 // gem-paid uses this battle, by item
  std::vector<std::shared_ptr<UserSkill>> loose;  // non-covering casts until they end
  engine::Subscription overSub_;
};
