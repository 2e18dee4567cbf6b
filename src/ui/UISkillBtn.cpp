/*
 * Draws one skill button from the player's card count and the gem price, and passes clicks on to
 * the skill manager. Clicks, resets and changes of gems or cards all lead to show, which works out
 * the icon, the number and the disabled state afresh, so nothing drawn has to be kept in step by
 * hand.
 */
#include "ui/UISkillBtn.h"

#include "battle/UserSkillManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextElement.h"
#include "frame/Res.h"
#include "frame/TextFormat.h"
#include "profile/UserData.h"
#include "ui/XPButton.h"

void UISkillBtn::init(int id) {
  skillId = id;
  DataManage* data = DataManage::Manage();
  curSkillItem = data ? data->getData<DItem>(id) : nullptr;
  engine::Transform* t = transform();
  if (engine::Transform* c = t->Find(IconPath))
    icon = c->gameObject()->GetComponent<engine::Image>();
  if (engine::Transform* c = t->Find(NumPath))
    num = c->gameObject()->GetComponent<engine::TextElement>();
  if (engine::Transform* c = t->Find(ButtonPath)) {
    xpButton = c->gameObject()->GetComponent<XPButton>();
    if (xpButton) xpButton->addClick("UISkillBtn", "onBtnClick", [this] { onBtnClick(); });
  }
  show();
  if (UserData* user = UserData::Manage()) {
    gemSub_ = user->OnGemChange.subscribe(this, [this](int) { show(); });
    cardSub_ = user->OnSkillCardChange.subscribe(this, [this](int) { show(); });
  }
}

void UISkillBtn::show() {
  UserData* user = UserData::Manage();
  UserSkillManage* skills = UserSkillManage::Manage();
  // With no user data, skill manager or item record, the widgets stay as they were.
  if (!user || !skills || !curSkillItem) return;
  skillCardNum = user->getSkillCardById(curSkillItem->relation);
  int shown = 0;
  int iconId = GemIcon;
  // Cards go before gems. With 3 cards, skill 2005 shows icon 4001 and "X3"; with none and a next
  // cost of 20, it shows GemIcon and "X20".
  if (skillCardNum <= 0) {
    shown = skills->nextGemCost(skillId);
  } else {
    shown = skillCardNum;
    if (skillId == 2005) iconId = 4001;
    if (skillId == 2006) iconId = 4002;
  }
  if (icon)
    if (auto sprite = Res::getItemIcon<engine::Sprite>(iconId)) icon->setSprite(sprite);
  if (num) num->setText(formatText("{0:s}{1:d}", {std::string("X"), shown}));
  if (xpButton) xpButton->setDisabled(!skills->canUseSkill(skillId));
}

void UISkillBtn::reSetData() {
  if (UserSkillManage* skills = UserSkillManage::Manage()) skills->reSetData();
  show();
}

void UISkillBtn::close() {
  gameObject()->SetActive(false);
}

void UISkillBtn::onBtnClick() {
  if (UserSkillManage* skills = UserSkillManage::Manage()) skills->useSkill(skillId);
  // The use may have spent a card or raised the price, so the button is drawn again.
  show();
}
