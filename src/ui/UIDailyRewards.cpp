/*
 * Runs two reward windows: a seven-day sign-in and a payout of stored income, each payable plainly
 * or at a higher rate after a rewarded video. For the sign-in, init puts an item on each day's
 * child, show derives their states from the user's day count and picks curItem, and the buttons
 * pay through that item. Its flying reward closes the window at the end. The income window keeps
 * no amount of its own: it displays and pays what the user data holds, then sets that to 0.
 */
#include "ui/UIDailyRewards.h"

#include <algorithm>

#include "actors/CodeFragment.h"
#include "data/DataManage.h"
#include "data/ListField.h"
#include "data/Records.h"
#include "data/RewardContent.h"
#include "data/TypeConstants.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextElement.h"
#include "frame/Currency.h"
#include "frame/Res.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/Analytics.h"
#include "services/EBPType.h"
#include "services/SoundManager.h"
#include "ui/RewardPayout.h"
#include "ui/UIAnimation.h"
#include "ui/XPButton.h"

namespace {

// Does nothing when the parent, the child or its text component is missing, so callers need no
// checks of their own.
void setText(engine::Transform* parent, const std::string& path, const std::string& text) {
  engine::Transform* t = parent ? parent->Find(path) : nullptr;
  if (!t) return;
  if (auto* e = t->gameObject()->GetComponent<engine::TextElement>()) e->setText(text);
}

// Returns null for a missing parent or child; the day entry tests each stored object before
// switching it.
engine::GameObject* objectAt(engine::Transform* parent, const std::string& path) {
  engine::Transform* t = parent ? parent->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

void playReward() {
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(2008);
}

}  // namespace

// The lists mirror what the init methods look up and have to change with them.
void declareDailyRewardPaths() {
  auto& paths = UIWindow::childPaths();
  std::vector<std::string> sign = {UILandingAward::AnimationPath, UILandingAward::ContentPath,
                                   UILandingAward::ClosePath, UILandingAward::SignInPath,
                                   UILandingAward::WatchPath};
  // These are the parts the day entry's init searches for, listed under Day1 alone; the window
  // itself reaches its days by child index.
  for (const char* part : {"Image", "IsGet", "IsCanGet", "Icon", "AwardNum", "Icon1", "AwardNum1"})
    sign.push_back(std::string(UILandingAward::ContentPath) + "/Day1/" + part);
  paths[UILandingAward::WindowName] = sign;
  paths[UIDailyIncome::WindowName] = {UIDailyIncome::AnimationPath, UIDailyIncome::NormalTextPath,
                                      UIDailyIncome::TripleTextPath, UIDailyIncome::NormalPath,
                                      UIDailyIncome::TriplePath};
}

// --- day entry ------------------------------------------------------------------------------

void UILandingAwardItem::init(int recordId, const std::string& content,
                              std::function<void()> close) {
  closeCallBack = std::move(close);
  engine::Transform* t = transform();
  mask = objectAt(t, "Image");
  isGet = objectAt(t, "IsGet");
  canGet = objectAt(t, "IsCanGet");
  background = gameObject()->GetComponent<engine::Image>();
  curAwardStr = ListField::split(content, ';');
  auto rows = RewardContent::read("DSign", recordId, content);
  const char* icons[] = {"Icon", "Icon1"};
  const char* nums[] = {"AwardNum", "AwardNum1"};
  // Two slots at most. Content that cannot be read gives 0 and hides both, and a third reward
  // would be neither shown nor paid.
  const size_t shown = rows ? std::min<size_t>(rows->size(), 2) : 0;
  for (size_t n = 0; n < 2; ++n) {
    engine::GameObject* icon = objectAt(t, icons[n]);
    engine::GameObject* num = objectAt(t, nums[n]);
    if (icon) icon->SetActive(n < shown);
    if (num) num->SetActive(n < shown);
    // An unused slot keeps its null item, which signIn and the reward effect take as nothing to
    // pay.
    if (n >= shown) continue;
    const RewardContent::Row& row = (*rows)[n];
    items[n] = row.item;
    curAwardNums[n] = row.amount;
    if (auto* image = icon ? icon->GetComponent<engine::Image>() : nullptr)
      image->setSprite(Res::getItemIcon<engine::Sprite>(row.item->icon));
    // Gems read like "x50" and gold uses the money format; another item type leaves the number
    // text as it is.
    if (row.item->type == ItemType::Gem)
      setText(t, nums[n], "x" + std::to_string(row.amount));
    else if (row.item->type == ItemType::Gold)
      setText(t, nums[n], Utils::GetMoneyToString(row.amount));
  }
  // A day of one reward shows it in the middle.
  if (shown == 1)
    for (const char* part : {"Icon", "AwardNum"})
      if (engine::Transform* p = t->Find(part)) {
        engine::Vector3 pos = p->localPosition();
        p->setLocalPosition({0.0f, pos.y, pos.z});
      }
  // Touches stay off until setState finds the day collectable.
  if (background) background->raycastTarget = false;
}

void UILandingAwardItem::setState(itemState state) {
  curState = state;
  // Only the day that can be taken now receives touches.
  if (background) background->raycastTarget = state == isCanGet;
  if (state == NoGet) {
    if (canGet) canGet->SetActive(false);
    if (mask) mask->SetActive(false);
    if (isGet) isGet->SetActive(false);
  } else if (state == isCanGet) {
    if (canGet) canGet->SetActive(true);
    if (mask) mask->SetActive(false);
    if (isGet) isGet->SetActive(false);
  } else {
    if (mask) mask->SetActive(true);
    if (isGet) isGet->SetActive(true);
  }
}

// With 3 days taken and none today, entries 0 to 2 are taken, 3 is collectable and 4 to 6 wait.
// After signing in, days is 4 and the day flag is 1, so entry 4 waits as well.
bool UILandingAwardItem::show(int index, int days) {
  const bool takenToday = UserData::Manage()->isSignDay() == 1;
  if (index < days)
    setState(isGeted);
  else if (index == days && !takenToday)
    setState(isCanGet);
  else
    setState(NoGet);
  return curState == isCanGet;
}

void UILandingAwardItem::signIn(int rate) {
  UserData* user = UserData::Manage();
  curawardRate = rate;
  // The day is marked taken and counted before anything is paid, so a later check of the state or
  // the day flag already sees it as used.
  setState(isGeted);
  user->isSignDay(1);
  user->signInDays(user->signInDays() + 1);
  for (size_t n = 0; n < 2; ++n)
    if (items[n]) RewardPayout::add(*items[n], Currency::times(curAwardNums[n], rate), false);
  // The effect gets the base amounts; the rate changes the payout, not the number of flying icons.
  playRewardEffectAndClose(curAwardNums);
}

void UILandingAwardItem::playRewardEffectAndClose(const std::array<int, 2>& amounts) {
  playReward();
  const float seconds[] = {0.5f, 0.4f};
  for (size_t n = 0; n < 2; ++n) {
    if (!items[n]) continue;
    // Every item that is not gold flies to the gem counter.
    const auto to =
        items[n]->type == ItemType::Gold ? RewardPayout::Counter::Gold : RewardPayout::Counter::Gem;
    std::function<void()> arrived;
    // Only the first slot carries the close callback, so a day with two rewards closes the window
    // once.
    if (n == 0) arrived = closeCallBack;
    RewardPayout::fly(Res::getItemIcon<engine::Sprite>(items[n]->icon),
                      CodeFragment::getDropNum(amounts[n]), transform(), to, seconds[n],
                      std::move(arrived));
  }
  // A day without a payable reward closes at once.
  if (!items[0] && closeCallBack) closeCallBack();
}

// --- sign-in window -------------------------------------------------------------------------

void UILandingAward::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  button(ClosePath, "windowClose", [this] { windowClose(); });
  if (XPButton* b = button(SignInPath, "signInCallBack", [this] { signInCallBack(); }))
    signInBtn = b->gameObject();
  if (XPButton* b = button(WatchPath, "watchVedioCallBack", [this] { watchVedioCallBack(); }))
    watchBtn = b->gameObject();
  engine::Transform* content = child(ContentPath);
  if (!content) return;
  // Deliberate: once all seven rewards are taken the week stays the last one there is, so the
  // window still shows the seven days it paid instead of days the table does not have.
  const int days = std::max(0, std::min(UserData::Manage()->signInDays(), Days - 1));
  // Integer division rounds down to the start of a week. With days between 0 and 6 this gives 0,
  // for example 5 / 7 * 7, so records 0 to 6 are used.
  const int first = days / Days * Days;
  // The days must be the content's first seven children, in order, because the buttons sit under
  // the same parent. Fewer children simply give fewer entries.
  for (int i = 0; i < Days && i < content->childCount(); ++i) {
    auto* item = content->GetChild(i)->gameObject()->AddComponent<UILandingAwardItem>();
    const DSign* record = DataManage::Manage()->getData<DSign>(first + i);
    item->init(first + i, record ? record->content : std::string(), [this] { windowClose(); });
    items.push_back(item);
  }
}

// Both buttons pay for the same day, so they appear and vanish together.
void UILandingAward::showButtons(bool on) {
  if (signInBtn) signInBtn->SetActive(on);
  if (watchBtn) watchBtn->SetActive(on);
}

void UILandingAward::show(std::function<void()> callBack) {
  // A window already open ignores the call, and the new callback is dropped with it.
  if (gameObject()->activeSelf()) return;
  UIWindow::show();
  open_ = true;
  if (animation) animation->show();
  UserData* user = UserData::Manage();
  if (user->dailyLandingTime().empty()) user->dailyLandingTime(Utils::nowDateTimeText());
  closeCallBack = std::move(callBack);
  // Chosen afresh at each opening. At most one entry matches the day count; if today is taken none
  // does, curItem stays null and both buttons are hidden.
  curItem = nullptr;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]->show(static_cast<int>(i), user->signInDays())) curItem = items[i];
  showButtons(curItem != nullptr);
  Analytics::post(EBPType::page(EBPType::ADV_RDA_SHOW, "002"));
}

void UILandingAward::signInCallBack() {
  // A second tap finds the state already changed by signIn and stops here.
  if (!curItem || curItem->curState != UILandingAwardItem::isCanGet) return;
  curItem->signIn(1);
  showButtons(false);
  Analytics::post(EBPType::page(EBPType::MAIN_PAGE, "009"));
}

void UILandingAward::watchVedioCallBack() {
  if (!curItem) return;
  Analytics::post(EBPType::page(EBPType::ADV_RDA_CLICK, "002"));
  engine::Ref<UILandingAward> self(this);
  // The day is held from the moment of the click, because reopening the window may change curItem.
  // In the callback self is tested before day is read, since the entries live on the window's own
  // children.
  UILandingAwardItem* day = curItem;
  ADManager::Manage()->showVideoAdvertising(VideoPlacement, [self, day](const std::string& r) {
    // Deliberate: the day pays once. An answer for a day taken meanwhile (plainly, or on a
    // window closed and opened again) pays nothing.
    if (r != "True" || !self || day->curState != UILandingAwardItem::isCanGet ||
        UserData::Manage()->isSignDay() == 1)
      return;
    day->signIn(2);
    self->showButtons(false);
  });
}

void UILandingAward::windowClose() {
  // The close button and the arriving reward can both ask to close; the later request ends here.
  if (!open_) return;
  close();
  if (animation) animation->close();
}

void UILandingAward::close() {
  // The flag is read and then cleared before the callback runs, so each opening reports its
  // closing once, even if the callback closes the window again.
  const bool wasOpen = open_;
  open_ = false;
  UIWindow::close();
  if (wasOpen && closeCallBack) closeCallBack();
}

// --- income window --------------------------------------------------------------------------

void UIDailyIncome::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  // A tap on the window's root closes it without collecting, and the income stays stored.
  if (auto* root = gameObject()->GetComponent<XPButton>())
    root->addClick(typeName(), "windowClose", [this] { windowClose(); });
  button(NormalPath, "btn_normal", [this] { btn_normal(); });
  // Video availability is checked once, here; later openings do not look again.
  if (XPButton* triple = button(TriplePath, "btn_triple", [this] { btn_triple(); }))
    triple->gameObject()->SetActive(ADManager::Manage()->IsContainAd());
  incomeSubscription = UserData::Manage()->OnDailyIncomeChange.subscribe(
      this, [this](int amount) { onDailyIncomeChange(amount); });
}

void UIDailyIncome::show(std::function<void()> cb) {
  // On a window already open only the callback and the amounts are renewed.
  if (!gameObject()->activeSelf()) {
    UIWindow::show();
    if (animation) animation->show();
  }
  callBack = std::move(cb);
  // Fills the texts directly, since the subscription reports only changes.
  onDailyIncomeChange(UserData::Manage()->dailyIncomeGold());
  Analytics::post(EBPType::page(EBPType::ADV_RDA_SHOW, "004"));
}

void UIDailyIncome::onDailyIncomeChange(int amount) {
  setText(transform(), NormalTextPath, Utils::GetMoneyToString(amount));
  setText(transform(), TripleTextPath, Utils::GetMoneyToString(Currency::times(amount, 3)));
}

void UIDailyIncome::collect(int rate, const char* from) {
  UserData* user = UserData::Manage();
  // The amount has to be read and paid before the next line clears it; in the opposite order the
  // payout would be 0.
  user->addGold(Currency::times(user->dailyIncomeGold(), rate));
  user->dailyIncomeGold(0);
  if (callBack) callBack();
  // The flight starts at the text of the chosen amount, so it is launched before the window
  // closes.
  goldFlyTarget(transform()->Find(from));
  windowClose();
}

void UIDailyIncome::btn_normal() {
  collect(1, NormalTextPath);
  Analytics::post(EBPType::page(EBPType::MAIN_PAGE, "010"));
}

void UIDailyIncome::btn_triple() {
  Analytics::post(EBPType::page(EBPType::ADV_RDA_CLICK, "004"));
  // The window may be gone when the video answers, so the callback tests self first.
  engine::Ref<UIDailyIncome> self(this);
  ADManager::Manage()->showVideoAdvertising(VideoPlacement, [self](const std::string& r) {
    if (self) self->callBack_rewardAdResult(r);
  });
}

void UIDailyIncome::callBack_rewardAdResult(const std::string& result) {
  // The stored income goes to 0 on the first payment, so a late second answer pays nothing.
  if (result != "True") return;
  collect(3, TripleTextPath);
}

void UIDailyIncome::goldFlyTarget(engine::Transform* from) {
  playReward();
  RewardPayout::fly(Res::getItemIcon<engine::Sprite>(3001), 5, from, RewardPayout::Counter::Gold,
                    0.6f);
}

void UIDailyIncome::windowClose() {
  // collect and a tap on the root both end here; a window already inactive does not play its close
  // animation again.
  if (!gameObject()->activeSelf()) return;
  close();
  if (animation) animation->close();
}
