/*
 * Shows one reward, tripled, and credits it on opening if the item is gold. show stores the
 * callback; windowClose then flies icons and, on the first arrival, closes the window and runs
 * that callback. closing_ links the two: show clears it and windowClose sets it, so repeated
 * presses do nothing.
 */
#include "actors/CodeFragment.h"
#include "battle/FlyImageManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "frame/Currency.h"
#include "frame/GameConfig.h"
#include "frame/Res.h"
#include "profile/UserData.h"
#include "services/SoundManager.h"
#include "ui/UIAnimation.h"
#include "ui/UIGameOver.h"
#include "ui/XPButton.h"

void UIGetAward::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  icon = child<engine::Image>(IconPath);
  numText = child<engine::Text>(NumPath);
  okBtn = button(OkPath, "windowClose", [this] { windowClose(); });
}

void UIGetAward::show(const std::vector<std::string>& data, std::function<bool()> callBack_) {
  if (gameObject()->activeSelf()) return;
  UIWindow::show();
  if (animation) animation->show();
  closing_ = false;
  if (okBtn) okBtn->setDisabled(false);
  // The callback is replaced even when data has fewer than two entries and the old amount stays.
  callBack = std::move(callBack_);
  if (data.size() < 2) return;
  DataManage* tables = DataManage::Manage();
  const DItem* item = tables ? tables->getData<DItem>(std::atoi(data[0].c_str())) : nullptr;
  // The text 50 gives 150; text that is not a number gives 0.
  num = Currency::times(std::atoi(data[1].c_str()), 3);
  if (item && item->type == ItemType::Gold) {
    if (icon) {
      auto sprite = Res::getItemIcon<engine::Sprite>(item->icon);
      if (sprite) icon->setSprite(sprite);
    }
    UserData* user = UserData::Manage();
    user->addGold(num);
  }
  if (numText) numText->setText(std::to_string(num));
}

void UIGetAward::windowClose() {
  // The confirm button pays out once; the window closes when the first icon lands.
  if (closing_) return;
  closing_ = true;
  if (okBtn) okBtn->setDisabled(true);
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(2008);
  // The same arrive goes with a flight of five icons, so a shared flag lets only its first call
  // act.
  auto landed = std::make_shared<bool>(false);
  engine::Ref<UIGetAward> self(this);
  auto arrive = [self, landed] {
    if (*landed) return;
    *landed = true;
    UIGetAward* w = self.get();
    if (!w) return;
    w->close();
    // Runs a copy, because the callback may open this window again and replace the stored one.
    if (auto call = w->callBack) call();
  };
  FlyImageManage* icons = FlyImageManage::Manage();
  if (icons && icon && numText) {
    icons->moveTo(icon->sprite(), 0.6f, 5, CodeFragment::uiToUi(numText->transform()),
                  GameConfig::DropEndPosition, arrive);
  } else {
    arrive();
  }
}
