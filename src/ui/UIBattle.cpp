/*
 * Runs the battle's screen from start to outcome. init() finds the widgets and subscribes once to
 * the events every battle uses, while show() starts the battle, clears what the last one left and
 * lets setProgresType() choose the goal display and its subscriptions by map type. From then on
 * the handlers just redraw what the events report. onGameOver() puts up the banner and starts a
 * timer, whose end leads to showOutcome(): close, settlement or hub, score rewards, hero unlock.
 * doneTime and outcomePending_ carry state between these steps and are reset by show().
 */
#include "ui/UIBattle.h"

#include <algorithm>
#include <string>

#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "data/ListField.h"
#include "data/LocalizationConfig.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextElement.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Res.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/Analytics.h"
#include "services/EBPType.h"
#include "services/SoundManager.h"
#include "ui/UIDialogs.h"
#include "ui/UIInterestingMode.h"
#include "ui/UIMain.h"
#include "ui/UISkillBtn.h"
#include "ui/WindowManage.h"
#include "ui/XPButton.h"
#include "ui/XPWidgets.h"

namespace {
// Null without a map manager or a chosen map; the helpers below turn that into 0, and the methods
// of the window test for it.
const DMap* currentMap() {
  MapManage* maps = MapManage::Manage();
  return maps ? maps->curMapDat() : nullptr;
}
int currentMapType() {
  const DMap* map = currentMap();
  return map ? map->type : 0;
}
void playEffect(int id) {
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(id);
}
std::string mapIdText() {
  const DMap* map = currentMap();
  return std::to_string(map ? map->id : 0);
}
int loginTimes() {
  UserData* user = UserData::Manage();
  return user ? user->userLoginTime() : 0;
}
}  // namespace

void declareBattlePaths() {
  UIWindow::childPaths()[UIBattle::WindowName] = {UIBattle::ScorePath,
                                                  UIBattle::GoldPath,
                                                  UIBattle::PausePath,
                                                  UIBattle::GameProgresPath,
                                                  UIBattle::BossLifePath,
                                                  UIBattle::SurvivorRolePath,
                                                  UIBattle::TimePath,
                                                  UIBattle::SPointerPath,
                                                  UIBattle::SPointersPath,
                                                  UIBattle::HPointerPath,
                                                  UIBattle::CPointerPath,
                                                  UIBattle::RareBoxPath,
                                                  UIBattle::SkillsPath,
                                                  UIBattle::Skill1Path,
                                                  UIBattle::Skill2Path,
                                                  UIBattle::SlowPath,
                                                  UIBattle::TaskTipsPath,
                                                  "TaskTips/Des",
                                                  "TaskTips/Icon",
                                                  UIBattle::OverTipPath,
                                                  UIBattle::SuccessEffPath,
                                                  UIBattle::TimeTipsPath,
                                                  UIBattle::JoyStickPath,
                                                  "Skills/SkillBtns/Skill_1/SkillBtn",
                                                  "Skills/SkillBtns/Skill_1/icon",
                                                  "Skills/SkillBtns/Skill_1/num",
                                                  "Skills/SkillBtns/Skill_2/SkillBtn",
                                                  "Skills/SkillBtns/Skill_2/icon",
                                                  "Skills/SkillBtns/Skill_2/num"};
}

// Both overloads ignore null, so a layout that lacks one of the children loses just that piece of
// the display.
void UIBattle::setShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

void UIBattle::setShown(engine::Transform* t, bool shown) {
  if (t) t->gameObject()->SetActive(shown);
}

void UIBattle::init() {
  UIWindow::init();
  NoStack = true;
  auto textAt = [this](const char* path) -> engine::TextElement* {
    engine::Transform* t = child(path);
    return t ? t->gameObject()->GetComponent<engine::TextElement>() : nullptr;
  };
  score = textAt(ScorePath);
  gold = textAt(GoldPath);
  time = textAt(TimePath);
  timerBox_ = child("Progres/Timer");
  scoreBox_ = child("Progres/Score");
  pauseBtn = button(PausePath, "pauseGame", [this] { pauseGame(); });
  gameProgres = child<XPProgres>(GameProgresPath);
  bossLifeProgres = child<XPProgres>(BossLifePath);
  survivorRoleProgres = child<XPProgres>(SurvivorRolePath);
  s_pointer = child<XPPointer>(SPointerPath);
  // The order of the children matters: onSurvivorDis() gives the first offset to the first
  // pointer, the second to the second, and so on.
  if (engine::Transform* list = child(SPointersPath))
    for (engine::Transform* t : list->children())
      if (auto* p = t->gameObject()->GetComponent<XPPointer>()) s_pointerArr.push_back(p);
  h_pointer = child<XPPointer>(HPointerPath);
  c_pointer = child<XPPointer>(CPointerPath);
  rareBox = child(RareBoxPath);
  SkillParent = child(SkillsPath);
  if (engine::Transform* t = child(Skill1Path)) {
    // The component is added at run time, so its skill id has to be passed right after; show()
    // later calls reSetData() on it for every battle.
    skillBtn_1 = t->gameObject()->AddComponent<UISkillBtn>();
    skillBtn_1->init(2006);
  }
  if (engine::Transform* t = child(Skill2Path)) {
    skillBtn_2 = t->gameObject()->AddComponent<UISkillBtn>();
    skillBtn_2->init(2005);
  }
  slowMask = child(SlowPath);
  taskTips = child(TaskTipsPath);
  if (taskTips) {
    if (engine::Transform* t = taskTips->Find("Icon"))
      taskIcon = t->gameObject()->GetComponent<engine::Image>();
    if (engine::Transform* t = taskTips->Find("Des"))
      taskDes = t->gameObject()->GetComponent<LocalizationConfig>();
  }
  overTipText = child<LocalizationConfig>(OverTipPath);
  successEff = child(SuccessEffPath);
  timeTipsText = child<LocalizationConfig>(TimeTipsPath);
  if (timeTipsText) timeTipsText->gameObject()->SetActive(false);

  // These subscriptions are made once and serve all battles. Those that depend on the map are held
  // apart and renewed in setProgresType().
  if (BattleData* battle = BattleData::Manage())
    subs_.push_back(battle->OnGoldChange.subscribe(this, [this](int g) { onGoldChange(g); }));
  subs_.push_back(GameEvents::OnSurvivorDis.subscribe(
      this, [this](const std::vector<engine::Vector3>& v) { onSurvivorDis(v); }));
  subs_.push_back(
      GameEvents::OnHostageDis.subscribe(this, [this](engine::Vector3 v) { onHostageDis(v); }));
  subs_.push_back(
      GameEvents::OnCarrierDis.subscribe(this, [this](engine::Vector3 v) { OnCarrierDis(v); }));
  subs_.push_back(
      GameEvents::OnBattleBossState.subscribe(this, [this](bool on) { onBattleBossState(on); }));
  subs_.push_back(
      GameEvents::OnBossLifeChange.subscribe(this, [this](float p) { onBossLifeChange(p); }));
  subs_.push_back(GameEvents::OnGameOver.subscribe(this, [this](bool s) { onGameOver(s); }));
  subs_.push_back(GameEvents::OnSlowRun.subscribe(this, [this](bool s) { onSlowRun(s); }));
  subs_.push_back(GameEvents::OnEnemyTimeTips.subscribe(
      this, [this](const std::string& key) { onEnemyTimeTips(key); }));
  // The squad's fall reaches the battle flow first; the offer is this window's to make.
  if (BattleFlow* flow = BattleFlow::Manage()) {
    // The callback is held by the flow and may outlive this window, hence the checked reference.
    // If the window is gone the offer is declined, so that the flow still gets an answer.
    engine::Ref<UIBattle> self(this);
    flow->onFuHuoOffer = [self] {
      if (self)
        self->onFuHuo();
      else if (BattleFlow* f = BattleFlow::Manage())
        f->declineResurrection();
    };
  }
}

void UIBattle::show() {
  UIWindow::show();
  // Flags, three revivals, clean statistics, hostages, the vehicle boardable, the stick on.
  // A battle whose squad could not be made does not start: back to the hub at once.
  if (BattleFlow* flow = BattleFlow::Manage(); flow && !flow->startBattle()) {
    close();
    return;
  }
  // The window is reused between battles. Without the cancel, an outcome timer left from the last
  // battle could close the new one.
  doneTime = 0;
  outcomePending_ = false;
  outcomeTimer_.Cancel();
  const DMap* map = currentMap();
  const std::string mapId = mapIdText();
  Analytics::count(EBPType::BeginningOfEachPass, mapId);
  Analytics::count(EBPType::newOrOld(EBPType::START_, loginTimes()), mapId);
  if (SoundManager* sound = SoundManager::Manage()) sound->playBGMById(2002);

  setShown(pauseBtn, true);
  setShown(rareBox, false);
  setShown(h_pointer, false);
  setShown(c_pointer, false);
  for (XPPointer* p : s_pointerArr) setShown(p, false);
  // The single survivor pointer waits for its first report too, rather than point from the
  // screen's centre at nothing.
  setShown(s_pointer, false);
  if (overTipText) setShown(overTipText->transform()->parent(), false);
  setShown(successEff, false);
  setShown(slowMask, false);
  // The event reports later changes, so the amount at the start is drawn by hand.
  if (BattleData* battle = BattleData::Manage()) onGoldChange(battle->gold());

  setProgresType();

  if (taskTips) {
    // The last banner's sequence must stop before the position and scale are set back, or it would
    // go on moving them.
    taskTipsSeq_.Kill();
    if (!map || map->type == MapType::Endless) {
      setShown(taskTips, false);
    } else {
      setShown(taskTips, true);
      if (taskDes) taskDes->setKey(map->promptStart);
      if (taskIcon)
        if (auto sprite = Res::getBattleTaskIcon<engine::Sprite>(map->type))
          taskIcon->setSprite(sprite);
      // A finished run leaves the banner at y 1000 with scale 0, so both are restored first. It
      // then stands for 3 s and flies up while shrinking for 0.5 s, which makes it gone 3.5 s
      // after the start.
      taskTips->setLocalPosition(engine::Vector3(0.0f));
      taskTips->setLocalScale(engine::Vector3(1.0f));
      taskTipsSeq_ = engine::Tweens::Sequence();
      taskTipsSeq_.SetTarget(taskTips);
      taskTipsSeq_.AppendInterval(3.0f);
      taskTipsSeq_.Append(engine::DOLocalMoveY(taskTips, 1000.0f, 0.5f));
      taskTipsSeq_.Join(engine::DOScale(taskTips, 0.0f, 0.5f));
    }
  }

  // Without a map the skill panel is shown; a single map id hides it. The buttons below are reset
  // in either case.
  setShown(SkillParent, !map || map->id != 4001);
  if (skillBtn_1) skillBtn_1->reSetData();
  if (skillBtn_2) skillBtn_2->reSetData();

  // The camera move is optional: an empty field or one that does not parse as a point raises no
  // event.
  if (map && !map->lensMove.empty()) {
    engine::Vector3 point;
    if (ListField::parsePoint(map->lensMove, point))
      GameEvents::OnCameraMoveAnimation.Invoke(point, nullptr);
  }
  if (steps.startGuide && map) steps.startGuide(map->id);
}

// An empty squad is taken as the sign that nothing is prepared yet; with a squad in place the hub
// call is skipped. The caller gets the window even if show() had to close it again, and null when
// there is no window manager.
UIWindow* UIBattle::openOverMap() {
  RoleManage* roles = RoleManage::Manage();
  if (roles && roles->roles().empty())
    if (BattleFlow* flow = BattleFlow::Manage()) flow->showHub();
  WindowManage* manage = WindowManage::Manage();
  UIBattle* hud = manage ? manage->getWindow<UIBattle>() : nullptr;
  if (hud) hud->show();
  return hud;
}

// Shows the one goal widget that fits the map type and hides the other three. Each handled type
// also sets or resets both progresSub_ and scoreSub_, since the window is reused and a
// subscription from the last map would otherwise go on feeding a widget that is now hidden.
void UIBattle::setProgresType() {
  onBattleBossState(GameConfig::IsBattleBoss());
  BattleData* battle = BattleData::Manage();
  if (!battle) return;
  // Taken for every map type, not just timed ones, because onTimeChange() also keeps doneTime for
  // the statistics.
  timeSub_ = battle->OnGameTimeChange.subscribe(this, [this](int t) { onTimeChange(t); });
  const DMap* map = currentMap();
  if (!map) return;
  engine::Transform* timer = timerBox_;
  engine::Transform* scoreBox = scoreBox_;
  // These two lambdas subscribe when called, not here, so a branch gets just the event it needs.
  auto progress = [this, battle] {
    return battle->OnGameProgresChange.subscribe(this, [this](float p) { onGameProgresChange(p); });
  };
  auto scoring = [this, battle] {
    return battle->OnScoreChange.subscribe(this, [this](int s) { onScoreChange(s); });
  };
  switch (map->type) {
    case MapType::Reward:
      setShown(gameProgres, false);
      setShown(survivorRoleProgres, false);
      setShown(timer, true);
      setShown(scoreBox, false);
      progresSub_.reset();
      scoreSub_.reset();
      break;
    case MapType::Kill:
      setShown(gameProgres, true);
      setShown(survivorRoleProgres, false);
      setShown(timer, false);
      setShown(scoreBox, false);
      progresSub_ = progress();
      scoreSub_.reset();
      if (gameProgres) gameProgres->updateProgres(0.0f);
      break;
    case MapType::SurvivorRole:
      setShown(gameProgres, false);
      setShown(survivorRoleProgres, true);
      setShown(timer, false);
      setShown(scoreBox, false);
      if (survivorRoleProgres) {
        if (MapManage* maps = MapManage::Manage())
          survivorRoleProgres->setPiecewiseNum(maps->rescueNumber);
        survivorRoleProgres->updateProgres(0.0f);
      }
      progresSub_ = progress();
      scoreSub_.reset();
      break;
    case MapType::Endless:
      setShown(gameProgres, false);
      setShown(survivorRoleProgres, false);
      setShown(timer, false);
      setShown(scoreBox, true);
      progresSub_.reset();
      scoreSub_ = scoring();
      // The score is drawn at once, as the event will not fire until it next changes.
      onScoreChange(battle->score());
      break;
    default:
      break;
  }
  // Comes after the switch, when the timer is already visible. The clamp keeps a negative battle
  // time from showing more than the limit: with a limit of 60, a time of -3 would read 63 instead
  // of 60.
  if (map->type == MapType::Reward) onTimeChange(std::max(0, battle->battleTime()));
  if (map->roleRefTyp != RoleRefTyp::Two) setShown(s_pointer, false);
}

void UIBattle::onGoldChange(int value) {
  if (gold) gold->setText(Utils::GetMoneyToString(value));
}

void UIBattle::onScoreChange(int value) {
  if (score) score->setText(std::to_string(value));
}

// Keeps the last positive time in doneTime, so a report of 0 does not wipe it: 41, 42, 0 leaves
// 42. The clock counts down from the map's limit: with 60 and a value of 42 it shows 18, and past
// the limit it stays at 0.
void UIBattle::onTimeChange(int value) {
  if (value > 0) doneTime = value;
  if (currentMapType() != MapType::Reward || !time) return;
  MapManage* maps = MapManage::Manage();
  const int left = std::max(0, (maps ? maps->limiTime : 0) - value);
  time->setText(Utils::GetTimeStringBySeconds(left, false));
}

// Kill and survivor maps share one progress event, so the map type decides which bar takes the
// value.
void UIBattle::onGameProgresChange(float p) {
  XPProgres* bar = currentMapType() == MapType::SurvivorRole ? survivorRoleProgres : gameProgres;
  if (bar) bar->updateProgres(p);
}

void UIBattle::onBattleBossState(bool isOn) {
  setShown(bossLifeProgres, isOn);
  // Refilled on both switches, so the next boss does not begin with the last one's remaining life.
  if (bossLifeProgres) bossLifeProgres->updateProgres(1.0f);
}

void UIBattle::onBossLifeChange(float p) {
  if (bossLifeProgres) bossLifeProgres->updateProgres(p);
}

// Maps of type One use the row of pointers, all others the single one with the first offset.
// Pointers without an offset are given zero instead of keeping their old direction: with three
// pointers and two offsets the third gets zero. Offsets beyond the last pointer are dropped.
void UIBattle::onSurvivorDis(const std::vector<engine::Vector3>& offsets) {
  const DMap* map = currentMap();
  if (!map) return;
  if (map->roleRefTyp != RoleRefTyp::One) {
    if (s_pointer) s_pointer->updataPointer(offsets.empty() ? engine::Vector3(0.0f) : offsets[0]);
    return;
  }
  for (size_t i = 0; i < s_pointerArr.size(); ++i)
    s_pointerArr[i]->updataPointer(i < offsets.size() ? offsets[i] : engine::Vector3(0.0f));
}

void UIBattle::onHostageDis(const engine::Vector3& v) {
  if (h_pointer) h_pointer->updataPointer(v);
}

void UIBattle::OnCarrierDis(const engine::Vector3& v) {
  if (c_pointer) c_pointer->updataPointer(v);
}

void UIBattle::onSlowRun(bool isSlow) {
  // The clock itself is slowed by the battle flow; the mask tells the player.
  setShown(slowMask, isSlow && GameConfig::IsBattle());
}

// Shows a tip that shrinks from double size to normal in 0.8 s and disappears after 7 s. A new tip
// takes over the same text, so the old tween and timer are stopped first. With tips at 0 s and 5 s
// the second stays until 12 s; the first one's timer would have hidden it at 7 s.
void UIBattle::onEnemyTimeTips(const std::string& key) {
  if (!timeTipsText) return;
  engine::Transform* t = timeTipsText->transform();
  timeTipsText->setKey(key);
  t->gameObject()->SetActive(true);
  timeTipsTween_.Kill();
  t->setLocalScale(timeTipsStartScale);
  timeTipsTween_ = engine::DOScale(t, engine::Vector3(1.0f), 0.8f);
  timeTipsTimer_.Cancel();
  engine::Ref<UIBattle> self(this);
  timeTipsTimer_ = engine::Timer::Register(7.0f, [self] {
    if (self && self->timeTipsText) self->timeTipsText->gameObject()->SetActive(false);
  });
}

void UIBattle::pauseGame() {
  if (WindowManage* manage = WindowManage::Manage())
    if (UIPause* pause = manage->getWindow<UIPause>()) pause->show();
}

// Every way out answers the flow's offer: the first callback makes the squad anew, the second
// declines, and a missing window declines at once. Without that last answer the battle would get
// neither a new squad nor a refusal.
void UIBattle::onFuHuo() {
  WindowManage* manage = WindowManage::Manage();
  UIResurrection* offer = manage ? manage->getWindow<UIResurrection>() : nullptr;
  if (!offer) {
    if (BattleFlow* flow = BattleFlow::Manage()) flow->declineResurrection();
    return;
  }
  offer->show(
      [] {
        if (RoleManage* roles = RoleManage::Manage()) roles->createInitRole(false);
      },
      [] {
        if (BattleFlow* flow = BattleFlow::Manage()) flow->declineResurrection();
      });
}

void UIBattle::onGameOver(bool isSuccess) {
  // Only the battle this window runs ends here.
  if (!gameObject()->activeSelf()) return;
  // All goal widgets are hidden without asking which one the map type had shown; the next
  // setProgresType() brings back the right one.
  setShown(pauseBtn, false);
  setShown(slowMask, false);
  setShown(gameProgres, false);
  setShown(bossLifeProgres, false);
  setShown(survivorRoleProgres, false);
  setShown(timerBox_, false);
  setShown(scoreBox_, false);
  if (overTipText) setShown(overTipText->transform()->parent(), true);
  const DMap* map = currentMap();
  const std::string mapId = mapIdText();
  const std::string done = std::to_string(doneTime);
  if (isSuccess) {
    if (overTipText && map) overTipText->setKey(map->promptEnd);
    setShown(successEff, true);
    GameConfig::isHaveTryRole = false;
    playEffect(2009);
    Analytics::count(EBPType::EachSuccessCompletionTime, mapId, done);
    Analytics::count(EBPType::EachCompleteNumber, mapId);
    Analytics::count(EBPType::newOrOld(EBPType::SUCCESS_, loginTimes()), mapId);
  } else {
    RoleManage* roles = RoleManage::Manage();
    // Tells a lost squad from a goal missed with heroes still standing, which have different
    // texts. A missing role manager counts as a lost squad.
    const bool wiped = !roles || roles->getControlRoleNum() == 0;
    if (overTipText) overTipText->setKey(wiped ? AllRoleDeathTips : GameOverTips);
    setShown(successEff, false);
    const int type = map ? map->type : 0;
    // Set by a defeat on any map type but these two, and cleared by every win above.
    GameConfig::isHaveTryRole = type != MapType::Endless && type != MapType::Rescue;
    playEffect(2006);
    Analytics::count(EBPType::EachFailedCompletionTime, mapId, done);
    Analytics::count(EBPType::EachFailNumber, mapId);
    Analytics::count(EBPType::newOrOld(EBPType::FAIL_, loginTimes()), mapId);
  }
  // Deliberate: a second report of the same end repeats the banner, not the settlement and
  // the windows after it.
  if (outcomePending_) return;
  outcomePending_ = true;
  engine::Ref<UIBattle> self(this);
  // The result is captured from the first report, so that one decides the settlement even if a
  // later report changes the banner.
  outcomeTimer_ = engine::Timer::Register(OutcomeSeconds, [self, isSuccess] {
    if (self) self->showOutcome(isSuccess);
  });
}

// The order matters. The window closes and hideWindow() runs before any step opens a window of its
// own, so it cannot take the new ones away. The settlement comes next, then the score rewards,
// then the hero unlock.
void UIBattle::showOutcome(bool isSuccess) {
  close();
  setShown(successEff, false);
  if (isSuccess) playEffect(2005);
  if (WindowManage* manage = WindowManage::Manage()) manage->hideWindow();
  // Exactly one of these leads on from the battle: the settlement if it is set, else the hub
  // window, else the flow's own way back to the hub.
  if (steps.settlement) {
    steps.settlement(isSuccess);
  } else if (UIMain* hub =
                 WindowManage::Manage() ? WindowManage::Manage()->getWindow<UIMain>() : nullptr) {
    hub->backFromBattle();
  } else if (BattleFlow* flow = BattleFlow::Manage()) {
    flow->showHub();
  }
  // Called after a defeat as well as a win; the hero unlock below needs a win.
  payReachRewards();
  const DMap* map = currentMap();
  if (map && map->unlockRole > 0 && isSuccess && steps.unlockRole)
    steps.unlockRole(map->unlockRole);
}

// Works on the values passed in, without the current map or battle. With thresholds 100, 200 and
// 300 paying 5, 10 and 20 gems, a best of 150 and a score of 300, the last two count: threshold
// 300, reward 30, count 2.
UIBattle::ReachReward UIBattle::reachReward(const std::string& tasteReward, int best,
                                            int battleScore) {
  const ModeTaskPayout paid = modeTaskPayout(modeTasks(tasteReward, 0), best, battleScore);
  return {paid.target, paid.total, paid.count};
}

// Leaves early on every map type but endless and rescue, so payModeTasks() is not reached for the
// others.
void UIBattle::payReachRewards() {
  const DMap* map = currentMap();
  if (!map || (map->type != MapType::Endless && map->type != MapType::Rescue)) return;
  BattleData* battle = BattleData::Manage();
  if (!battle) return;
  // The period's best is raised and the counted event raised there.
  const ModeTaskPayout paid = payModeTasks(*map, battle->score());
  // The reward window opens just when a threshold was newly reached; it gets the last one and the
  // gems of all that counted, as one sum.
  if (paid.count > 0 && steps.reachReward) steps.reachReward(paid.target, paid.total);
}
