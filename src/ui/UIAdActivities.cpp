/*
 * Runs three windows that hand out rewards, two of them for a watched video and one for a score
 * with a video as an extra, plus the timed double-gold bonus. Each window starts a video through
 * ADManager and pays only when the answer is "True". The answer can come late, so the callbacks
 * hold a Ref to the window and check the current state before paying. Progress, gems and the bonus
 * end time live in UserData; the windows keep only what the current showing needs.
 */
#include "ui/UIAdActivities.h"

#include <algorithm>

#include "battle/MapManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "data/RewardContent.h"
#include "engine/platform/WallClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextElement.h"
#include "frame/GameConfig.h"
#include "frame/Res.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/Analytics.h"
#include "services/EBPType.h"
#include "services/SoundManager.h"
#include "ui/AnimationUtils.h"
#include "ui/RewardPayout.h"
#include "ui/UIAnimation.h"
#include "ui/XPButton.h"
#include "ui/XPToggle.h"

namespace {

void setText(engine::Transform* parent, const std::string& path, const std::string& text) {
  engine::Transform* t = parent ? parent->Find(path) : nullptr;
  if (!t) return;
  if (auto* e = t->gameObject()->GetComponent<engine::TextElement>()) e->setText(text);
}

void playReward() {
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(2008);
}

// The gems of supply record `id`; 0 (and the step hidden by the caller) when it cannot pay.
int supplyGems(int id) {
  // The amount comes from the first content row alone; -1 marks content that is unreadable or
  // empty, which init() turns into a hidden step.
  const DSupplyStation* record = DataManage::Manage()->getData<DSupplyStation>(id);
  if (!record) return 0;
  auto rows = RewardContent::read("DSupplyStation", id, record->content);
  return rows && !rows->empty() ? rows->front().amount : -1;
}

}  // namespace

void declareActivityPaths() {
  auto& paths = UIWindow::childPaths();
  paths[UIAdActivity::WindowName] = {UIAdActivity::AnimationPath, UIAdActivity::BarPath,
                                     UIAdActivity::StepsPath,     UIAdActivity::LastStepPath,
                                     UIAdActivity::VideoPath,     UIAdActivity::ClosePath};
  paths[UITimeBox::WindowName] = {UITimeBox::AnimationPath, UITimeBox::ReceivePath};
  paths[UIReachActivity::WindowName] = {UIReachActivity::AnimationPath, UIReachActivity::TargetPath,
                                        UIReachActivity::RewardPath, UIReachActivity::AdPath,
                                        UIReachActivity::YesPath};
}

// --- supply station -------------------------------------------------------------------------

void UIAdActivity::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  if (animation) closeSubscription = animation->OnClose.subscribe(this, [this] { windowClose(); });
  bar = child<engine::Image>(BarPath);
  // Both lists are rebuilt from empty, so running init() again does not append a second set.
  amounts_.clear();
  steps.clear();
  if (engine::Transform* list = child(StepsPath))
    for (int k = 1; k <= list->childCount(); ++k) {
      engine::Transform* step = list->GetChild(k - 1);
      // Record ids count from 1 and children from 0, so child 0 takes record 1.
      const int gems = supplyGems(k);
      // A step whose record cannot pay is hidden and pays nothing.
      step->gameObject()->SetActive(gems >= 0);
      setText(step, "Num", std::to_string(std::max(0, gems)));
      // A step that cannot pay still takes a place with 0, keeping each index in line with the
      // number of videos already watched.
      amounts_.push_back(std::max(0, gems));
      // The entry is null when the child has no XPToggle; show() skips those.
      steps.push_back(step->gameObject()->GetComponent<XPToggle>());
    }
  const int last = supplyGems(Videos);
  if (engine::Transform* t = child(LastStepPath)) {
    t->gameObject()->SetActive(last >= 0);
    if (auto* e = t->gameObject()->GetComponent<engine::TextElement>())
      e->setText(std::to_string(std::max(0, last)));
  }
  // The last step lies outside the list and is added after it. onVideo() finds it only if the list
  // holds Videos - 1 children: with six videos and five children it lands at index 5, the sixth
  // reward.
  amounts_.push_back(std::max(0, last));
  if (XPButton* b = button(VideoPath, "lookVideo", [this] { lookVideo(); }))
    video = b->gameObject();
  button(ClosePath, "windowClose", [this] { windowClose(); });
}

void UIAdActivity::show(std::function<void()> action) {
  // While the window is open a second call is ignored, and its `action` is dropped too.
  if (gameObject()->activeSelf()) return;
  UIWindow::show();
  if (animation) animation->show();
  closeAction = std::move(action);
  const int n = UserData::Manage()->supplyDataNum();
  // `n` is the number of rewards already taken; once it reaches Videos the bar is full and the
  // video button goes away.
  if (n > Videos - 1) {
    if (bar) bar->setFillAmount(1.0f);
    if (video) video->SetActive(false);
  } else {
    if (bar) bar->setFillAmount(n * StepFill);
    if (video) video->SetActive(true);
  }
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i]) continue;
    // The steps only show progress: written while enabled, then kept from taps.
    steps[i]->setDisabled(false);
    // With n = 2, toggles 0 and 1 are on and the rest are off.
    steps[i]->setIsOn(static_cast<int>(i) < n);
    steps[i]->setDisabled(true);
  }
  Analytics::post(EBPType::page(EBPType::ADV_RDA_SHOW, "001"));
}

void UIAdActivity::lookVideo() {
  Analytics::post(EBPType::page(EBPType::ADV_RDA_CLICK, "001"));
  // The window may be destroyed while the video plays; the Ref then reads as null and the answer
  // is ignored.
  engine::Ref<UIAdActivity> self(this);
  ADManager::Manage()->showVideoAdvertising(VideoPlacement, [self](const std::string& result) {
    if (self) self->onVideo(result);
  });
}

void UIAdActivity::onVideo(const std::string& result) {
  if (result == "True") {
    UserData* user = UserData::Manage();
    const int n = user->supplyDataNum();
    // The count read now, not when the video began: six a day, however late the answer.
    if (n <= Videos - 1) {
      // `n` is both the count so far and the index of the next reward: n = 0 pays amounts_[0],
      // from record 1. An index past the list pays 0.
      const int gems = n < static_cast<int>(amounts_.size()) ? amounts_[n] : 0;
      user->addGem(gems);
      playReward();
      // One icon flies per ten gems, rounded down: 35 gems send 3 icons and 8 send none. The gems
      // are already in the profile, so the flight is only for show.
      RewardPayout::fly(Res::getItemIcon<engine::Sprite>(3002), gems / 10, transform(),
                        RewardPayout::Counter::Gem, 0.6f);
      user->supplyDataNum(n + 1);
    }
  }
  // Reached for every answer, so a failed video also closes the window and runs closeAction.
  windowClose();
  if (closeAction) closeAction();
}

void UIAdActivity::windowClose() {
  if (gameObject()->activeSelf()) close();
}

// --- time box -------------------------------------------------------------------------------

namespace DoubleGoldBuff {

// Returns the gold multiplier, 1 or 2, and clears an end time that has passed as it reads it. An
// end time equal to now already counts as over; one second left still gives 2.
int rate() {
  UserData* user = UserData::Manage();
  const int64_t end = user->doubleGoldBuffEndTime();
  if (end <= 0) return 1;
  if (end - engine::WallClock::now() < 1) {
    user->doubleGoldBuffEndTime(0);
    return 1;
  }
  return 2;
}

bool start() {
  // Deliberate: a bonus that ended but was not cleared yet counts as none running, so the
  // video that was watched starts a new one instead of paying nothing.
  if (rate() == 2) return false;
  // The setting is in minutes and the clock in seconds, so a setting of 10 would add 600. The sum
  // is made in 64 bits and capped before it is narrowed to the int the profile takes; otherwise a
  // large value could wrap.
  const int64_t end = engine::WallClock::now() + int64_t{GameConfig::doubleGoldBuffTime} * 60;
  UserData::Manage()->doubleGoldBuffEndTime(static_cast<int>(std::min<int64_t>(end, INT32_MAX)));
  return true;
}

}  // namespace DoubleGoldBuff

void UITimeBox::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  button(ReceivePath, "lookVideo", [this] { lookVideo(); });
  // The child that carries the animation also acts as the close button.
  button(AnimationPath, "windowClose", [this] { windowClose(); });
}

void UITimeBox::show(std::function<void()> callBack) {
  if (gameObject()->activeSelf()) return;
  UIWindow::show();
  if (animation) animation->show();
  closeCallBack = std::move(callBack);
  Analytics::post(EBPType::page(EBPType::ADV_RDA_SHOW, "003"));
}

void UITimeBox::lookVideo() {
  Analytics::post(EBPType::page(EBPType::ADV_RDA_CLICK, "003"));
  engine::Ref<UITimeBox> self(this);
  ADManager::Manage()->showVideoAdvertising(VideoPlacement, [self](const std::string& result) {
    // Any other answer leaves the window open and closeCallBack uncalled.
    if (result != "True" || !self) return;
    Analytics::post(EBPType::page(EBPType::ADV_RDA_SHOW, "003_1"));
    // While a bonus is running, start() leaves its end time alone; the window closes and the
    // callback runs either way.
    DoubleGoldBuff::start();
    self->windowClose();
    if (self->closeCallBack) self->closeCallBack();
  });
}

void UITimeBox::windowClose() {
  if (gameObject()->activeSelf()) close();
}

// --- score reach ----------------------------------------------------------------------------

void UIReachActivity::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  button(AdPath, "btn_AD", [this] { btn_AD(); });
  button(YesPath, "playRewardEffectAndClose", [this] { playRewardEffectAndClose(); });
}

void UIReachActivity::show(int target, int reward) {
  // This check also guards the payment below: calling show() on an open window must not add the
  // reward twice.
  if (gameObject()->activeSelf()) return;
  UIWindow::show();
  if (animation) animation->show();
  setText(transform(), TargetPath, std::to_string(target));
  setText(transform(), RewardPath, std::to_string(reward));
  UserData* user = UserData::Manage();
  // The plain reward is paid on opening, so both buttons only decide about the extra.
  user->addGem(reward);
  // Two copies are kept because awardNum is later cut down to an icon count, while reward_ must
  // stay whole for the video's extra.
  awardNum = reward;
  reward_ = reward;
  settled_ = false;
  engine::Transform* yes = child(YesPath);
  engine::Transform* ad = child(AdPath);
  // A button sequence left from an earlier showing is stopped before a new one starts on the same
  // buttons.
  buttons.Kill();
  if (yes && ad)
    buttons = AnimationUtils::DelayShowOkButton(yes->gameObject(), ad->gameObject(), AdButtonX,
                                                0.0f, false);
}

void UIReachActivity::btn_AD() {
  if (settled_) return;
  engine::Ref<UIReachActivity> self(this);
  ADManager::Manage()->showVideoAdvertising(VideoPlacement, [self](const std::string& result) {
    if (self) self->callBack_rewardAdResult(result);
  });
}

void UIReachActivity::callBack_rewardAdResult(const std::string& result) {
  // Deliberate: the shown reward is tripled once; an answer after the confirm button (which
  // lowers the icon count) pays nothing more.
  if (result != "True" || settled_) return;
  UserData* user = UserData::Manage();
  // show() has already paid one share, so two more make three: a reward of 12 adds 24 here, 36 in
  // total. Widening before the multiplication keeps a large reward from overflowing int.
  user->addGem(int64_t{reward_} * 2);
  playRewardEffectAndClose();
  const MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  // With no current map the profile's map id is reported instead.
  const int mapId = map ? map->id : user->mapId();
  Analytics::count(EBPType::ScoreAchievement, EBPType::ScoreAchievement, std::to_string(mapId));
}

void UIReachActivity::playRewardEffectAndClose() {
  if (settled_) return;
  // Set before the flight starts, so a second tap or a late video answer during it does nothing.
  settled_ = true;
  if (awardNum <= 0) {
    windowClose();
    return;
  }
  // At most five icons fly: a reward of 12 sends 5, a reward of 3 sends 3.
  awardNum = std::min(awardNum, 5);
  playReward();
  engine::Transform* from = child(RewardPath);
  engine::Ref<UIReachActivity> self(this);
  // The window stays open until the first icon lands, 0.6 seconds later, and the callback then
  // closes it if it still exists.
  RewardPayout::fly(Res::getItemIcon<engine::Sprite>(3002), awardNum,
                    from ? from->parent() : nullptr, RewardPayout::Counter::Gem, 0.6f, [self] {
                      if (self) self->windowClose();
                    });
}

void UIReachActivity::windowClose() {
  if (!gameObject()->activeSelf()) return;
  close();
  if (animation) animation->close();
}
