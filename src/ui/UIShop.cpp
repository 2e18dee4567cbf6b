/*
 * Runs two windows: a shop of gift packs and gem offers, and an exchange of gems for gold. UIShop
 * sorts the shop records into two panels, and each panel binds its records to ready-made children
 * as entries. A rewarded video's answer goes through the entry's callBack_BuyResult, which pays
 * into the profile, tells the shop to show its tip and has the panel reread what is taken.
 * Exchange entries only open the exchange window, which in turn opens the shop when gems run
 * short.
 */
#include "ui/UIShop.h"

#include <algorithm>
#include <map>

#include "data/DataManage.h"
#include "data/ListField.h"
#include "data/LocalizationConfig.h"
#include "data/Records.h"
#include "data/RewardContent.h"
#include "data/TypeConstants.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextElement.h"
#include "frame/Currency.h"
#include "frame/GameConfig.h"
#include "frame/Res.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/Analytics.h"
#include "services/EBPType.h"
#include "services/SoundManager.h"
#include "ui/RewardPayout.h"
#include "ui/UIAnimation.h"
#include "ui/WindowManage.h"
#include "ui/XPButton.h"

namespace {

// A null parent, a missing child or a child without a text component is passed over silently, so
// optional parts of a layout need no check by the caller.
void setText(engine::Transform* parent, const std::string& path, const std::string& text) {
  engine::Transform* t = parent ? parent->Find(path) : nullptr;
  if (!t) return;
  if (auto* e = t->gameObject()->GetComponent<engine::TextElement>()) e->setText(text);
}

// An empty key also leaves the label as designed.
void setKey(engine::Transform* parent, const std::string& path, const std::string& key) {
  engine::Transform* t = parent ? parent->Find(path) : nullptr;
  if (!t || key.empty()) return;
  if (auto* c = t->gameObject()->GetComponent<LocalizationConfig>()) c->setKey(key);
}

}  // namespace

void declareShopPaths() {
  auto& paths = UIWindow::childPaths();
  // Entry 0 stands for all entries of its panel here; the later ones are not listed.
  paths[UIShop::WindowName] = {UIShop::AnimationPath,
                               UIShop::ContentPath,
                               UIShop::TipsPath,
                               UIShop::TipsTextPath,
                               UIShop::GiftPath,
                               UIShop::GemPath,
                               UIShop::GiftClosePath,
                               UIShop::giftEntryPath(0) + "/BuyBtn/Text",
                               UIShop::giftEntryPath(0) + "/ItemAward/RewardItem0/RewardIcon0",
                               UIShop::giftEntryPath(0) + "/ItemAward/RewardItem0/RewardNum0",
                               UIShop::giftEntryPath(0) + "/IsGet",
                               UIShop::gemEntryPath(0) + "/BuyBtn/Text",
                               UIShop::gemEntryPath(0) + "/Num",
                               UIShop::gemEntryPath(0) + "/IsGet"};
  paths[UIExchange::WindowName] = {UIExchange::AnimationPath, UIExchange::GoldTextPath,
                                   UIExchange::GemTextPath,   UIExchange::ReducePath,
                                   UIExchange::IncreasePath,  UIExchange::MoreAddPath,
                                   UIExchange::BuyPath};
}

// --- entry ----------------------------------------------------------------------------------

void ShopItem::init(const DShop* record, std::function<void(int)> result,
                    std::function<void()> refresh) {
  // The entry keeps the record's pointer and reads it again when shown, clicked and paid, so the
  // record must outlive it.
  data = record;
  resultCallBack = std::move(result);
  refreshCallBack = std::move(refresh);
  awarddata = ListField::split(record->content, ';');
  rewardSprites.clear();
  buyBtn = gameObject()->GetComponent<XPButton>();
  // The click is attached before the record is checked, which is why callBack_BtnBuy tests usable_
  // itself.
  if (buyBtn) buyBtn->addClick(typeName(), "callBack_BtnBuy", [this] { callBack_BtnBuy(); });

  auto rows = RewardContent::read("DShop", record->id, record->content);
  // A record is usable when its content can be read, its price is not negative and its cost kind
  // is exchange or video. A price of 0 passes. Otherwise the entry is hidden and show skips it.
  usable_ = rows.has_value();
  if (usable_ && record->price < 0) {
    engine::Log::Warning("DShop ", record->id, " hidden: price ", record->price);
    usable_ = false;
  }
  if (usable_ && record->costtype != CostExchange && record->costtype != CostVideo) {
    engine::Log::Warning("DShop ", record->id, " hidden: cost kind ", record->costtype);
    usable_ = false;
  }
  if (!usable_) {
    gameObject()->SetActive(false);
    return;
  }
  engine::Transform* t = transform();
  setKey(t, "Name", record->name);
  setKey(t, "BuyBtn/Text", record->priceStr);
  if (record->type == ShopTypeGift) {
    // Walks the slots by number until one is missing, so they must be numbered without gaps. With
    // two rewards and four slots, 0 and 1 are shown, 2 and 3 hidden.
    for (size_t n = 0;; ++n) {
      const std::string slot = "ItemAward/RewardItem" + std::to_string(n);
      engine::Transform* item = t->Find(slot);
      if (!item) break;
      // Slots beyond the pack's rewards stay out of sight.
      item->gameObject()->SetActive(n < rows->size());
    }
    for (size_t n = 0; n < rows->size(); ++n) {
      const std::string num = std::to_string(n);
      const std::string slot = "ItemAward/RewardItem" + num;
      engine::Image* picture = nullptr;
      if (engine::Transform* p = t->Find(slot + "/RewardIcon" + num))
        picture = p->gameObject()->GetComponent<engine::Image>();
      const RewardContent::Row& row = (*rows)[n];
      // Only the first reward shows its item's icon; a role pack keeps its designed picture.
      if (picture && n == 0 && record->extraFunc != ExtraUnlockRole)
        picture->setSprite(Res::getItemIcon<engine::Sprite>(row.item->icon));
      setText(t, slot + "/RewardNum" + num, "x" + std::to_string(row.amount));
      // Takes whatever the picture shows now, set or designed, for the flight after payment. A
      // missing picture adds a null, which keeps one element per reward.
      rewardSprites.push_back(picture ? picture->sprite() : nullptr);
    }
  } else {
    // A gem offer uses only its first reward row; an amount of 0 hides the number.
    gemNum = rows->empty() ? 0 : rows->front().amount;
    if (engine::Transform* num = t->Find("Num")) {
      num->gameObject()->SetActive(gemNum > 0);
      setText(t, "Num", "x" + std::to_string(gemNum));
    }
    rewardSprites.push_back(Res::getItemIcon<engine::Sprite>(GemFlightIcon));
  }
}

engine::GameObject* ShopItem::isGet() {
  // Looked up on first use and kept; while the child is missing, each call searches again.
  if (!isGet_)
    if (engine::Transform* t = transform()->Find("IsGet")) isGet_ = t->gameObject();
  return isGet_;
}

void ShopItem::show() {
  if (!usable_) return;
  UserData* user = UserData::Manage();
  bool taken = false;
  // Video gem offers have their own state in the profile; the other entries are looked up by
  // record id. In both, 1 means taken.
  if (data->type == ShopTypeGem && data->costtype == CostVideo) {
    taken = user->diamondAdState() == 1;
    if (!taken) Analytics::post(EBPType::page(EBPType::ADV_RDA_SHOW, "009"));
  } else {
    taken = user->getCommodityStateById(data->id) == 1;
  }
  if (engine::GameObject* mark = isGet()) mark->SetActive(taken);
  if (buyBtn) buyBtn->setDisabled(taken);
  // Reopens or blocks buying from the profile's state, so a refresh after payment must find that
  // state already saved.
  IsCanBuy = !taken;
}

void ShopItem::callBack_BtnBuy() {
  if (!IsCanBuy || !usable_) return;
  // Nothing is bought from the entry in this case: the exchange opens with a request for 1 gold
  // and no callback.
  if (data->costtype == CostExchange) {
    Analytics::post(EBPType::page(EBPType::MAIN_PAGE, "101"));
    if (UIExchange* exchange = WindowManage::Manage()->getWindow<UIExchange>())
      exchange->show(1, nullptr);
  } else if (data->costtype == CostVideo) {
    Analytics::post(EBPType::page(EBPType::ADV_RDA_CLICK, "009"));
    engine::Ref<ShopItem> self(this);
    ADManager::Manage()->showVideoAdvertising(VideoPlacement, [self](const std::string& result) {
      // Deliberate: an answer that comes after the shop went away still pays, once, into the
      // profile; the entry's own state (IsCanBuy) keeps a second answer from paying again.
      if (result != "True") return;
      if (self) self->callBack_BuyResult(true);
    });
  }
}

void ShopItem::pay() {
  UserData* user = UserData::Manage();
  // The content is read again because init keeps no rows; unreadable content pays nothing.
  auto rows = RewardContent::read("DShop", data->id, data->content);
  if (!rows) return;
  // Gems use the amount stored by init. The return skips the per-record state, so only a video
  // offer is marked as taken here.
  if (data->type == ShopTypeGem) {
    user->addGem(gemNum);
    if (data->costtype == CostVideo) user->diamondAdState(1);
    return;
  }
  for (const RewardContent::Row& row : *rows) RewardPayout::add(*row.item, row.amount);
  if (data->extraFunc == ExtraRemoveAD) user->IsRemoveAD("True");
  // In a role pack the second row names the role, hence the check for more than one row. The
  // lambda holds a copy of the callback instead of the entry, so it does not depend on the entry
  // still being there.
  if (data->extraFunc == ExtraUnlockRole && rows->size() > 1)
    RewardPayout::unlockRole((*rows)[1].itemId, [result = resultCallBack] {
      if (result) result(1);
    });
  // This is the 1 that show reads back as taken.
  user->saveCommodityStateById(data->id, 1);
}

void ShopItem::callBack_BuyResult(bool success) {
  if (!success || !IsCanBuy) return;
  // Cleared before paying, so that a second answer arriving during the payment or its callbacks
  // stops at the check above.
  IsCanBuy = false;
  pay();
  if (resultCallBack) resultCallBack(1);
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(2008);
  for (const auto& sprite : rewardSprites)
    RewardPayout::fly(sprite, 3, transform(), RewardPayout::Counter::Gem, 0.6f);
  // Comes after pay, because the panel's show rereads the profile and sets the mark, the button
  // and IsCanBuy from it.
  if (refreshCallBack) refreshCallBack();
}

// --- panels ---------------------------------------------------------------------------------

void ShopPanel::init(const std::vector<const DShop*>& records,
                     std::function<void(int)> resultCallBack) {
  // Components are added anew on each call, so a panel should be initialised once.
  items_.clear();
  engine::Transform* content = transform()->Find("Content");
  if (!content) return;
  // Children beyond the records stay as they are; records beyond the children are not shown.
  for (int i = 0; i < content->childCount() && i < static_cast<int>(records.size()); ++i) {
    ShopItem* item = content->GetChild(i)->gameObject()->AddComponent<ShopItem>();
    // One entry's purchase refreshes the whole panel, not just that entry.
    item->init(records[i], resultCallBack, [this] { show(); });
    items_.push_back(item);
  }
}

void ShopPanel::show() {
  for (ShopItem* item : items_) item->show();
}

void GiftGoods::init(const std::vector<const DShop*>& records,
                     std::function<void(int)> resultCallBack, std::function<void()> close) {
  // Only the gift panel has a close button of its own; the callback passed in closes the whole
  // shop.
  ShopPanel::init(records, std::move(resultCallBack));
  if (engine::Transform* t = transform()->Find("CloseBtn"))
    if (auto* b = t->gameObject()->GetComponent<XPButton>())
      b->addClick(UIShop::WindowName, "windowClose", std::move(close));
}

// --- shop -----------------------------------------------------------------------------------

std::string UIShop::giftEntryPath(int index) {
  // Index 0 gives GiftPath followed by "/Content/Item0". The panels themselves go by child order,
  // not by these names.
  return std::string(GiftPath) + "/Content/Item" + std::to_string(index);
}

std::string UIShop::gemEntryPath(int index) {
  return std::string(GemPath) + "/Content/Item" + std::to_string(index);
}

void UIShop::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  // The panel's closing ends in windowClose, the same way out as the close button.
  if (animation) closeSubscription = animation->OnClose.subscribe(this, [this] { windowClose(); });
  scroll = child<engine::ScrollRect>(ScrollPath);
  if (engine::Transform* t = child(TipsPath)) tips = t->gameObject();
  engine::Transform* giftT = child(GiftPath);
  engine::Transform* gemT = child(GemPath);
  if (giftT) gift_ = giftT->gameObject()->AddComponent<GiftGoods>();
  if (gemT) gem_ = gemT->gameObject()->AddComponent<GemCommodities>();

  std::vector<const DShop*> gifts, gems;
  if (DataTable* table = DataManage::Manage()->getTable<DShop>())
    for (const DShop* s : table->records<DShop>()) {
      if (s->type == ShopItem::ShopTypeGift) gifts.push_back(s);
      if (s->type == ShopItem::ShopTypeGem) gems.push_back(s);
    }
  // Children are filled in order, so the sort decides the places: ids 12, 3 and 7 appear as 3, 7,
  // 12.
  auto byId = [](const DShop* a, const DShop* b) { return a->id < b->id; };
  std::sort(gifts.begin(), gifts.end(), byId);
  std::sort(gems.begin(), gems.end(), byId);
  auto result = [this](int r) { buyResult_CallBack(r); };
  if (gift_) gift_->init(gifts, result, [this] { windowClose(); });
  if (gem_) gem_->init(gems, result);
}

void UIShop::show(int, std::function<void(int)> callBack) {
  // A shop already open keeps its first callback; the new one is dropped.
  if (gameObject()->activeSelf()) return;
  UIWindow::show();
  open_ = true;
  if (animation) animation->show();
  closeCallBack = std::move(callBack);
  // Paired with the true in close, which is reached only if open_ was set above.
  GameConfig::IsInHall(false);
  if (scroll) scroll->setVerticalNormalizedPosition(1.0f);  // the top
  if (gift_) gift_->show();
  if (gem_) gem_->show();
}

void UIShop::buyResult_CallBack(int result) {
  // Stops the timer of an earlier tip, which would otherwise hide the new one too soon. Purchases
  // at 0 and 1.5 seconds keep the tip up until 3.5, not 2.
  StopAllCoroutines();
  // A purchase paid after the shop closed shows no tip the next time it opens.
  if (!gameObject()->activeInHierarchy()) return;
  if (tips) {
    tips->SetActive(true);
    // Only result 1 sets the text; other results show the tip with the text it already has.
    if (result == 1) setKey(transform(), TipsTextPath, "UI_Shop_11");
  }
  StartCoroutine(tipRoutine());
}

engine::Routine UIShop::tipRoutine() {
  co_await engine::WaitForSeconds(1.0f);
  co_await engine::WaitForSeconds(1.0f);
  if (tips) tips->SetActive(false);
}

void UIShop::windowClose() {
  // The panel's close animation ends here too; a shop closed already stays as it is.
  if (open_) close();
}

void UIShop::close() {
  // Deliberate: the back key closes through here without the shop's own close, and must not
  // leave the hub believing a window is still over it.
  const bool wasOpen = open_;
  // Cleared before the base close, so that an OnClose arriving meanwhile finds the shop closed and
  // does not run the steps below twice.
  open_ = false;
  UIWindow::close();
  if (!wasOpen) return;
  GameConfig::IsInHall(true);
  if (tips) tips->SetActive(false);
  // Runs last, when the hub flag and the tip are already reset, so the callback may open another
  // window.
  if (closeCallBack) closeCallBack(0);
}

// --- exchange -------------------------------------------------------------------------------

void UIExchange::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  // The animated panel itself is also the button that closes the window.
  button(AnimationPath, "closeWindow", [this] { closeWindow(); });
  button(ReducePath, "changeGem", [this] { changeGem(false, 1); });
  button(IncreasePath, "changeGem", [this] { changeGem(true, 1); });
  button(MoreAddPath, "changeGem", [this] { changeGem(true, 10); });
  button(BuyPath, "buy", [this] { buy(); });
}

// Opens with an offer that covers the requested gold; cb runs only after a completed exchange, not
// on a plain close.
void UIExchange::show(int buyGoldNum, std::function<void()> cb) {
  if (gameObject()->activeSelf()) return;
  UIWindow::show();
  if (animation) animation->show();
  UserData* user = UserData::Manage();
  const DMap* furthest = DataManage::Manage()->getData<DMap>(user->maxLevel());
  // Gold per gem, taken from the map at the user's highest level. A missing record or a negative
  // value becomes 0, which also keeps the division below from running.
  rate_ = furthest ? std::max(0, furthest->exchange) : 0;
  const int quotient = rate_ > 0 ? buyGoldNum / rate_ : 0;
  // In gems, despite buyNum below being gold. The extra 1 makes up for the division's lost
  // remainder: at a rate of 500, a request for 1200 gives 2 + 1 = 3 gems and 1500 gold, and a
  // request for 1 gives 2 gems and 1000 gold.
  buyPrice = std::max(1, quotient) + 1;
  buyNum = Currency::times(buyPrice, rate_);
  writeTexts();
  callBack = std::move(cb);
  Analytics::post(EBPType::NumberOfExchange);
}

void UIExchange::writeTexts() {
  setText(transform(), GemTextPath, std::to_string(buyPrice));
  setText(transform(), GoldTextPath, Utils::GetMoneyToString(buyNum));
}

void UIExchange::changeGem(bool up, int step) {
  // Going down stops at 0 gems; the gold is then derived again, so the two numbers shown stay in
  // step.
  buyPrice = up ? Currency::add(buyPrice, step) : std::max(0, buyPrice - step);
  buyNum = Currency::times(buyPrice, rate_);
  writeTexts();
}

void UIExchange::buy() {
  UserData* user = UserData::Manage();
  // Having exactly the price is enough; one gem less leads to the shop and leaves both balances
  // unchanged.
  if (user->gem() < buyPrice) {
    Analytics::post(EBPType::Exchange_Click);
    // Deliberate: the exchange closes before the shop opens; closed after, it would pop the
    // shop off the window stack and show itself again under it.
    closeWindow();
    if (UIShop* shop = WindowManage::Manage()->getWindow<UIShop>()) shop->show(0, nullptr);
    return;
  } else {
    user->addGem(-int64_t{buyPrice});
    user->addGold(buyNum);
    if (buyNum > 0)
      RewardPayout::fly(Res::getItemIcon<engine::Sprite>(GoldFlightIcon), 5, transform(),
                        RewardPayout::Counter::Gold, 0.4f);
    // Called after both balances have changed and while the exchange is still open, so it can read
    // the new gold.
    if (callBack) callBack();
  }
  Analytics::post(EBPType::Exchange_Click);
  closeWindow();
}

void UIExchange::closeWindow() {
  // Ignores a repeated request, for instance when the callback in buy has already closed the
  // window.
  if (!gameObject()->activeSelf()) return;
  close();
  if (animation) animation->close();
}
