/*
 * Gives the hero windows null-tolerant helpers for looking up records and changing UI children,
 * and below them the shared steps of a level-up. A helper handed a null transform or object
 * changes nothing, so callers can pass lookup results straight in. The level-up reads and writes
 * the profile through UserData, then hands its outcome to the caller's effects, the hall squad and
 * the listeners of OnRoleLevelChange, in that order.
 */
#include "ui/RoleWidgets.h"

#include "data/DataManage.h"
#include "data/LocalizationConfig.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/TextElement.h"
#include "ui/AnimationUtils.h"

namespace RoleWidgets {

// An id of 0 or less gives nullptr without asking the tables.
DCharacter* stage(int id) {
  DataManage* data = DataManage::Manage();
  return data && id > 0 ? data->getData<DCharacter>(id) : nullptr;
}

DCLevel* level(int roleType, int lv) {
  DataManage* data = DataManage::Manage();
  return data ? data->getData<DCLevel>(std::to_string(roleType), lv) : nullptr;
}

void setActive(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}

void setActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Children from `count` on are switched off, so a row can be reused: count 2 on five children
// shows 0 and 1 and hides 2 to 4.
void setStars(engine::Transform* row, int count) {
  if (!row) return;
  for (int i = 0; i < row->childCount(); ++i) row->GetChild(i)->gameObject()->SetActive(i < count);
}

void setText(engine::Transform* t, const std::string& text) {
  if (!t) return;
  if (auto* e = t->gameObject()->GetComponent<engine::TextElement>()) e->setText(text);
}

void setKey(engine::Transform* t, const std::string& key, std::vector<FormatArg> args) {
  if (!t) return;
  if (auto* config = t->gameObject()->GetComponent<LocalizationConfig>())
    config->setKey(key, std::move(args));
  else
    engine::Log::Warning("'", t->gameObject()->name(), "' shows no text of the language table");
}

void playEffect(engine::Transform* t, bool visible) {
  if (!t) return;
  engine::GameObject* go = t->gameObject();
  AnimationUtils::scaleToStay(go, 0.3f, 0.45f, engine::Vector3(0.4f), engine::Vector3(1.15f))
      .AppendCallback([ref = engine::Ref<engine::GameObject>(go)] {
        // The object can be destroyed before the sequence ends; the Ref then reads as null and the
        // step is skipped.
        if (ref) ref->SetActive(false);
      });
  if (!visible) go->SetActive(false);
}

}  // namespace RoleWidgets

#include "battle/RoleManage.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"
#include "services/Analytics.h"
#include "services/SoundClip.h"
#include "services/SoundManager.h"
#include "ui/UIAwakeRole.h"
#include "ui/UIShop.h"
#include "ui/WindowManage.h"

namespace RoleLevelUp {

Result raise(DCharacter* stage, int upCost, bool paidByAd,
             const std::function<void(const Result&)>& effects) {
  Result result;
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(SoundClip::UpgradeButton);
  UserData* user = UserData::Manage();
  // Without a stage or a profile nothing is charged, and neither the effects nor the event runs.
  if (!stage || !user) return result;
  const int level = user->getRoleLevelByType(stage->roleType);
  // Deliberate: gold is taken only for a level that is really raised (not at the top level
  // nor for a locked role), and never a price of 0 or less, which would pay gold out.
  if (level <= 0 || level >= GameConfig::MaxLevelLimit) {
    // A refused raise still runs the effects and the event, with `raised` false, so callers must
    // read the result.
    if (effects) effects(result);
    GameEvents::OnRoleLevelChange.Invoke(stage->id);
    return result;
  }
  // The balance is not compared with the price here, so affordability has to be settled before the
  // call.
  if (!paidByAd && upCost > 0) user->gold(user->gold() - upCost);
  user->saveRoleLevelByType(stage->roleType, 1, true);
  result.raised = true;
  // `level` is still the value read before the save: at level 4 with awakeCoe 5, 4 + 1 reaches 5
  // and the window opens.
  if (level + 1 >= stage->awakeCoe && stage->awakeRole > 0) {
    if (WindowManage* windows = WindowManage::Manage())
      if (auto* awake = windows->getWindow<UIAwakeRole>()) {
        awake->show(stage);
        result.awakening = true;
      }
  }
  Analytics::count(EBPType::EachPeopleGradeNumber,
                   std::string(EBPType::EachPeopleGradeNumber) + std::to_string(stage->id),
                   std::to_string(level + 1));
  if (effects) effects(result);
  // Comes after the save, so the squad is refreshed against the new level.
  refreshSquad(stage->roleType);
  GameEvents::OnRoleLevelChange.Invoke(stage->id);
  return result;
}

void refreshSquad(int roleType) {
  if (!GameConfig::IsInHall() || GameConfig::IsBattle()) return;
  if (RoleManage* squad = RoleManage::Manage()) squad->refreshRoleType(roleType);
}

void lackOfGold(int shortfall) {
  WindowManage* windows = WindowManage::Manage();
  if (auto* exchange = windows ? windows->getWindow<UIExchange>() : nullptr)
    exchange->show(shortfall);
  else
    engine::Log::Warning("not enough gold for the level-up (", shortfall, " more) and no exchange");
}

}  // namespace RoleLevelUp
