/*
 * Runs the hub screen on top of the stored profile. init looks up the widgets, connects the
 * buttons and events and builds the role cards; show then redraws it all from the profile at each
 * opening and may go straight into a battle, a trial offer or the daily sign-in. The timed income
 * is a loop: getIncomeByTime books what the clock has earned, startRunIncomeTiming redraws and
 * starts incomeRoutine, and that routine calls getIncomeByTime again after its cycle. The loop and
 * the double-gold countdown are coroutines of the same window, so initPiggyBank, which stops them
 * all, has to run before the countdown is started.
 */
#include "ui/UIMain.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "actors/CodeFragment.h"
#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/FlyImageManage.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "data/DataManage.h"
#include "data/LocalizationConfig.h"
#include "data/Records.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextElement.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Res.h"
#include "frame/TextFormat.h"
#include "frame/Utils.h"
#include "frame/WaitManager.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/Analytics.h"
#include "services/EBPType.h"
#include "services/NotificationManage.h"
#include "services/SoundClip.h"
#include "services/SoundManager.h"
#include "ui/CpNumItem.h"
#include "ui/DailyReset.h"
#include "ui/RoleWidgets.h"
#include "ui/UIAdActivities.h"
#include "ui/UIBattle.h"
#include "ui/UICharacter.h"
#include "ui/UIDailyRewards.h"
#include "ui/UIInterestingMode.h"
#include "ui/UILeveList.h"
#include "ui/UINewbieGuide.h"
#include "ui/UISettings.h"
#include "ui/UIShop.h"
#include "ui/WindowManage.h"
#include "ui/WindowOpeners.h"
#include "ui/XPButton.h"

namespace {

// Takes null so that a lookup can be passed in directly: a missing child and a child without a
// text both come back as null, which the users of the fields test for.
engine::TextElement* textOf(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<engine::TextElement>() : nullptr;
}

// Gives null for an id outside the table as well as for missing data. show depends on that when it
// asks for the neighbours of the current map.
const DMap* mapById(int id) {
  DataManage* data = DataManage::Manage();
  const DataTable* maps = data ? data->getTable<DMap>() : nullptr;
  return maps ? dynamic_cast<const DMap*>(maps->find(id)) : nullptr;
}

// The gold one 10-second step of the timed income pays: the furthest open map's.
int dailyIncome() {
  // Without a map for the highest level the rate is 0. The ceiling is then 0 too, which
  // startRunIncomeTiming treats as full, so no cycle is started.
  const DMap* top = mapById(UserData::Manage()->maxLevel());
  return top ? std::max(0, top->dailyIncome) : 0;
}

// Sums are made in 64 bits and cut here, so a huge balance stops at the limit instead of wrapping:
// 2147483600 + 100 becomes 2147483647.
int clampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

void post(const char* code) {
  Analytics::post(EBPType::page(EBPType::MAIN_PAGE, code));
}

}  // namespace

void declareHubPaths() {
  UIWindow::childPaths()[UIMain::WindowName] = {
      UIMain::GoldTextPath,    UIMain::GemTextPath,     UIMain::SettingsPath,
      UIMain::GoPath,          UIMain::GoGuidePath,     UIMain::ShopPath,
      UIMain::SignPath,        UIMain::SupplyPath,      UIMain::LevelPath,
      UIMain::ModePath,        UIMain::TimeBoxPath,     UIMain::TimeBoxNamePath,
      UIMain::TimeBoxTextPath, UIMain::TimeBoxMarkPath, UIMain::ReceivePath,
      UIMain::MoneyPath,       UIMain::BarPath,         UIMain::YellowPath,
      UIMain::GlowPath,        UIMain::CheckpointPath,  UIMain::RoleContentPath};
}

// --- building -------------------------------------------------------------------------------

void UIMain::init() {
  UIWindow::init();
  NoStack = true;
  // Loads the remaining guide steps from the profile, which tryDoTask needs to pick the right
  // step.
  if (NewbieGuide* guide = NewbieGuide::Manage()) guide->init();
  if (WaitManager* wait = WaitManager::Manage()) wait->init();

  goldText = textOf(child(GoldTextPath));
  gemText = textOf(child(GemTextPath));
  moneyText = textOf(child(MoneyPath));
  timeBoxText = textOf(child(TimeBoxTextPath));
  // Parts the layout lacks stay null, and the code that uses these fields checks for that.
  if (engine::Transform* t = child(GoGuidePath)) goGuide = t->gameObject();
  if (engine::Transform* t = child(TimeBoxPath)) timeBox = t->gameObject();
  if (engine::Transform* t = child(TimeBoxNamePath)) timeBoxName = t->gameObject();
  if (engine::Transform* t = child(TimeBoxMarkPath)) timeBoxMark = t->gameObject();
  if (engine::Transform* t = child(GlowPath)) glow = t->gameObject();
  if (engine::Transform* t = child(BarPath)) {
    cycleBar = t->gameObject()->GetComponent<engine::Image>();
    // The pointer is the bar's first child; incomeRoutine turns it in step with the fill.
    if (t->childCount() > 0) cyclePointer = t->GetChild(0);
  }
  incomeBar = child<engine::Image>(YellowPath);

  button(SettingsPath, "btn_Settings", [this] { btn_Settings(); });
  button(GoPath, "btn_GameStart", [this] { btn_GameStart(); });
  button(ShopPath, "btn_Shop", [this] { btn_Shop(); });
  // The sign-in, supply and time box buttons are kept because updateMain, show and the countdown
  // change their state later; the others only need their click.
  signBtn = button(SignPath, "btn_SignIn", [this] { btn_SignIn(); });
  supplyBtn = button(SupplyPath, "btn_Supply", [this] { btn_Supply(); });
  button(LevelPath, "btn_GameLevel", [this] { btn_GameLevel(); });
  button(ModePath, "btn_GameModel", [this] { btn_GameModel(); });
  timeBoxBtn = button(TimeBoxPath, "btn_TimeBox", [this] { btn_TimeBox(); });
  button(ReceivePath, "btn_Receive", [this] { btn_Receive(); });

  UserData* user = UserData::Manage();
  subscriptions.push_back(
      user->OnGoldChange.subscribe(this, [this](int g) { onUserGoldChange(g); }));
  subscriptions.push_back(
      user->OnGemChange.subscribe(this, [this](int g) { onUserGemdChange(g); }));

  if (engine::Transform* strip = child(CheckpointPath)) {
    // Counts markers, not children: a strip of marker, decoration, marker gets indexes 0 and 1.
    // The index therefore equals the marker's place in cpNumList, from which show derives its map.
    int index = 0;
    for (int i = 0; i < strip->childCount(); ++i) {
      engine::GameObject* item = strip->GetChild(i)->gameObject();
      // Only the markers: decorations of the strip have no text.
      if (!item->transform()->Find(CpNumItem::TextPath)) continue;
      auto* marker = item->AddComponent<CpNumItem>();
      marker->init(index++, [this] { btn_GameLevel(); });
      cpNumList.push_back(marker);
    }
  }
  makeRoleCards();

  if (NotificationManage* notes = NotificationManage::Manage()) notes->addDailyReminder();

  subscriptions.push_back(GameEvents::RefreshDays.subscribe(this, [this] { onRefreshDays(); }));
  subscriptions.push_back(
      user->OnDailyIncomeChange.subscribe(this, [this](int v) { onDailyIncomeChange(v); }));
  subscriptions.push_back(
      GameEvents::OnRoleAwake.subscribe(this, [this](int t) { onRoleAwake(t); }));
  subscriptions.push_back(
      GameEvents::OnRoleLevelChange.subscribe(this, [this](int r) { GetRoleList(r); }));
}

// Fills curRoleList with one card per role family, in table order. Each early return leaves the
// list empty, and updateRoleList then has nothing to sort.
void UIMain::makeRoleCards() {
  engine::Transform* content = child(RoleContentPath);
  if (!content) return;
  roleContent = engine::RectTransform::Of(content->gameObject());
  if (content->childCount() == 0) {
    engine::Log::Warning("window 'UIMain' has no role card under '", RoleContentPath, "'");
    return;
  }
  DataManage* data = DataManage::Manage();
  const DataTable* table = data ? data->getTable<DCharacter>() : nullptr;
  if (!table) return;
  // Each further card is a copy of the first, built from the same part of the hub's template.
  std::shared_ptr<engine::GameObjectTemplate> copy;
  // Walks the template down RoleContentPath one name at a time: "RoleList", then "Viewport", then
  // "Content". A name that isn't found leaves `at` null, which ends the walk with no copy to build
  // from.
  if (auto hub = Res::getUIWindow(WindowName)) {
    const nlohmann::json* at = &hub->json();
    std::string path = RoleContentPath;
    for (size_t from = 0; at && from <= path.size();) {
      const size_t slash = path.find('/', from);
      // For the last name `slash` is npos; the length is then larger than what is left, and substr
      // returns the rest of the path.
      const std::string part = path.substr(from, slash - from);
      const nlohmann::json* next = nullptr;
      if (auto kids = at->find("children"); kids != at->end() && kids->is_array())
        for (const auto& k : *kids)
          if (k.value("name", std::string()) == part) next = &k;
      at = next;
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    if (at && at->contains("children") && !(*at)["children"].empty())
      copy = std::make_shared<engine::GameObjectTemplate>((*at)["children"][0]);
  }
  engine::Transform* first = content->GetChild(0);
  for (const DCharacter* base : table->records<DCharacter>()) {
    // A family has several records sharing a roleType, and only the one whose id equals it makes a
    // card: with roleType 1, id 1 passes and id 2 is skipped.
    if (base->id != base->roleType) continue;
    engine::Transform* card = first;
    // The first family takes over the card already in the layout, later ones need a new object. If
    // none can be made the list ends here with the cards built so far.
    if (!curRoleList.empty()) {
      engine::GameObject* made = copy ? engine::Instantiate(copy, content, false) : nullptr;
      if (!made) break;
      card = made->transform();
    }
    card->gameObject()->setName("Role_" + std::to_string(base->roleType));
    curRoleList.push_back(makeCard(card, base));
    // Draws the new card from the profile at once; the returned state isn't needed until
    // updateRoleList sorts.
    curRoleList.back().show(false);
  }
}

// The role family's card: portrait and name of the owned stage, its level, a lock over a
// family not owned yet.
HubRoleCard UIMain::makeCard(engine::Transform* card, const DCharacter* base) {
  // Both branches end in a `show` function with the same contract, returning the state that orders
  // the list, so updateRoleList needn't know which kind of card it has.
  HubRoleCard made;
  made.card = card;
  made.base = base;
  // The roster's own card refreshes itself and answers its upgrade status.
  if (UICharacter* entry = card->gameObject()->GetComponent<UICharacter>()) {
    engine::Ref<UICharacter> ref(entry);
    DCharacter* first = RoleWidgets::stage(base->id);
    // The reference is tested at each call, and a card whose component is gone reports 0 and sorts
    // to the end.
    made.show = [ref, first](bool isAdUpLv) -> int { return ref ? ref->show(first, isAdUpLv) : 0; };
    return made;
  }
  // Captures just the card and the family's first stage and reads the rest from the profile at
  // each call, so a level-up or an awakening appears at the next refresh.
  made.show = [card, base](bool) -> int {
    UserData* user = UserData::Manage();
    DataManage* data = DataManage::Manage();
    const int type = base->roleType;
    const DCharacter* stage = base;
    // An unowned family, or an owned id the table doesn't hold, keeps the first stage's portrait
    // and name.
    if (const int owned = user->getRoleIdByType(type); owned > 0 && data)
      if (const DataTable* t = data->getTable<DCharacter>())
        if (auto* s = dynamic_cast<const DCharacter*>(t->find(owned))) stage = s;
    if (auto* icon = card->Find("RoleIcon")
                         ? card->Find("RoleIcon")->gameObject()->GetComponent<engine::Image>()
                         : nullptr)
      icon->setSprite(engine::Sprite::LoadOrPlaceholder(Res::path(Res::RoleIconPath, stage->icon)));
    if (engine::Transform* name = card->Find("Name"))
      if (auto* key = name->gameObject()->GetComponent<LocalizationConfig>())
        key->setKey(stage->name);
    const int level = user->getRoleLevelByType(type);
    if (engine::Transform* lock = card->Find("Lock")) lock->gameObject()->SetActive(level <= 0);
    if (engine::TextElement* lv = textOf(card->Find("Level")))
      lv->setText(level > 0 ? formatText("Lv{0:d}", level) : std::string());
    // Level 0 means not owned: the lock is on, the level text is empty, and no cost is looked up.
    if (level <= 0) return 0;
    // A level without a row costs 0 and ends as state 0, the same as a locked family.
    const DCLevel* row = data ? data->getData<DCLevel>(std::to_string(type), level) : nullptr;
    const int upCost = row ? row->upCost : 0;
    // Tested before the price, so gold plays no part: with awakeCoe 10 a role at level 9 returns 1
    // even when the player has none.
    if (level + 1 == stage->awakeCoe) return 1;
    // With an upCost of 500, a balance of 500 returns 2 and 499 returns 3.
    if (upCost > 0 && user->gold() >= upCost) return 2;
    return upCost > 0 ? 3 : 0;
  };
  return made;
}

// --- showing --------------------------------------------------------------------------------

void UIMain::show() {
  UIWindow::show();
  UserData* user = UserData::Manage();
  // Collected coins fly to the gold counter, so its position is stored again at each opening;
  // btn_Receive aims at it. The cast is needed to get from the text interface to the component's
  // transform.
  if (goldText)
    if (auto* t = dynamic_cast<engine::Component*>(goldText))
      GameConfig::DropEndPosition = t->transform()->position();
  if (gemText)
    if (auto* t = dynamic_cast<engine::Component*>(gemText))
      GameConfig::GemDropEndPosition = t->transform()->position();
  if (SoundManager* sound = SoundManager::Manage()) sound->playBGMById(SoundClip::BG);
  // The handlers are called by hand because the events report changes, while the labels need a
  // value right now.
  onUserGoldChange(user->gold());
  onUserGemdChange(user->gem());

  // The strip starts one map before the current one: for map 4005 the first three markers get
  // 4004, 4005 and 4006. An id outside the table hands the marker null.
  const int mapId = user->mapId();
  for (size_t i = 0; i < cpNumList.size(); ++i)
    cpNumList[i]->showInfo(mapById(mapId - 1 + static_cast<int>(i)));
  // A positive argument lets one random card offer the advertisement-paid level-up.
  updateRoleList(1);
  updateMain();
  // Must stay ahead of the countdown below, since it stops every coroutine of this window,
  // including a countdown left from the previous opening.
  initPiggyBank();
  // Flags, joystick off, normal speed, and the battle of the map set up behind the hub.
  if (BattleFlow* flow = BattleFlow::Manage()) flow->showHub();

  Analytics::post(Analytics::newOrOld("MAIN", user->userLoginTime()));
  // The pointer at Go is for players who haven't passed a level yet.
  if (goGuide) goGuide->SetActive(user->passesGamelevels() < 1);
  const bool ads = ADManager::Manage()->IsContainAd();
  if (timeBox) timeBox->SetActive(ads);
  if (supplyBtn) supplyBtn->gameObject()->SetActive(ads);
  if (timeBox && timeBox->activeSelf()) countDown = StartCoroutine(doubleGoldCountDown());

  const DMap* map = mapById(mapId);
  // The loaded map decides: an endless map started from its window stays out of the profile,
  // so its settlement goes back to the profile's map instead of starting it again.
  const MapManage* maps = MapManage::Manage();
  const DMap* loaded = maps ? maps->curMapDat() : nullptr;
  if ((loaded && loaded->isInteresting()) || (map && map->isInteresting())) {
    // This closes the hub again, and the return leaves the trial offer and the daily check to a
    // later opening.
    btn_GameStart();
    return;
  }
  // A flag that is already set is kept and no draw is made. Otherwise the draw runs from 1 to 99,
  // as the upper bound is exclusive, and must be below trialChance: 30 wins with 1 to 29, 1 can't
  // win, and 100 wins every time.
  if (!GameConfig::isHaveTryRole) {
    const int draw = engine::Random::Range(1, 100);
    GameConfig::isHaveTryRole = map && draw < map->trialChance;
  }
  if (GameConfig::isHaveTryRole) openByName("UITryRole");

  // The daily check starts after the first passed level, so a newcomer isn't met by the sign-in
  // window.
  if (user->passesGamelevels() < 1) return;
  // Deliberate: only a later date than the last daily check is a new day, so a clock set back
  // opens no second sign-in (DailyReset also writes the check's date and the daily counters).
  if (!DailyReset::run()) return;
  // Runs onRefreshDays, which clears yesterday's sign-in mark, and so has to come before the
  // sign-in window opens.
  GameEvents::RefreshDays.Invoke();
  // Agrees with updateMain, which hides the sign-in button once seven days are signed.
  if (user->signInDays() <= 6) showSignIn();
}

void UIMain::updateMain() {
  UserData* user = UserData::Manage();
  if (signBtn) {
    // The hint stays on until today's sign-in is stored as 1; onRefreshDays sets it back to 0.
    signBtn->tips(user->isSignDay() != 1);
    signBtn->gameObject()->SetActive(user->signInDays() < 7);
  }
  if (supplyBtn) supplyBtn->tips(user->supplyDataNum() < 6);
}

// Refreshes and sorts the cards, then may redraw one of them with an advertisement offer. The
// shop's callback comes here too, with its own actionNum.
void UIMain::updateRoleList(int actionNum) {
  // Scrolls the list back to its start and leaves the vertical position alone.
  if (roleContent) roleContent->setAnchoredPosition({0.0f, roleContent->anchoredPosition().y});
  // Holds pointers into curRoleList for the length of this call and is emptied at the end, so it
  // starts empty each time.
  std::vector<HubRoleCard*>& working = assistRole[0];
  // `index` counts the state 1 cards placed so far and `count` the state 2 cards; together they
  // give the place where the next group begins. Cards A to D with states 3, 2, 1, 0 go A B C D,
  // then B A C D, then C B A D, and D stays last.
  int index = 0, count = 0;
  for (HubRoleCard& card : curRoleList) {
    const int state = card.show(false);
    lastStates[card.base->roleType] = state;
    if (actionNum > 0 && (state == 2 || state == 3)) working.push_back(&card);
    engine::Transform* t = card.card;
    switch (state) {
      case 1:
        t->SetSiblingIndex(index++);
        break;
      case 2:
        t->SetSiblingIndex(index + count++);
        break;
      case 3:
        // `count` isn't raised here, so among unaffordable roles a later one is put in front of an
        // earlier one.
        t->SetSiblingIndex(index + count);
        break;
      default:
        t->SetAsLastSibling();
        break;
    }
  }
  if (!working.empty()) {
    HubRoleCard* pick =
        working[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(working.size())))];
    // Only a player with more than one passed level gets the offer; before that the card is merely
    // drawn again. The result is dropped, so the order and lastStates stay as sorted.
    pick->show(UserData::Manage()->passesGamelevels() > 1);
    working.clear();
  }
}

void UIMain::onUserGoldChange(int gold) {
  if (goldText) goldText->setText(Utils::GetMoneyToString(gold));
}

void UIMain::onUserGemdChange(int gem) {
  if (gemText) gemText->setText(Utils::GetMoneyToString(gem));
}

void UIMain::onDailyIncomeChange(int value) {
  if (moneyText) moneyText->setText(Utils::GetMoneyToString(value));
  // The share of the ceiling: 3600 of 14400 fills a quarter. A ceiling of 0 shows an empty bar and
  // avoids the division.
  if (incomeBar)
    incomeBar->setFillAmount(GameConfig::IncomeUppermost > 0
                                 ? static_cast<float>(value) /
                                       static_cast<float>(GameConfig::IncomeUppermost)
                                 : 0.0f);
}

// The type is ignored, as the role manager is initialised again whichever family awakened.
void UIMain::onRoleAwake(int) {
  if (RoleManage* roles = RoleManage::Manage()) roles->init();
}

// Starts a new day's counters from zero; the remaining time of maps is saved again just for those
// marked as interesting.
void UIMain::onRefreshDays() {
  UserData* user = UserData::Manage();
  user->isSignDay(0);
  user->watchADNums(0);
  user->supplyDataNum(0);
  user->diamondAdState(0);
  DataManage* data = DataManage::Manage();
  if (const DataTable* maps = data ? data->getTable<DMap>() : nullptr)
    for (const DMap* map : maps->records<DMap>())
      if (map->isInteresting()) user->saveSurplusTimeByMapId(map->id);
}

// --- timed income ---------------------------------------------------------------------------

void UIMain::initPiggyBank() {
  // 1440 steps of 10 seconds are 14400 seconds, four hours: at 5 gold a step the ceiling is 7200.
  // It is worked out at each opening because a newly opened map can change the rate.
  GameConfig::IncomeUppermost = clampToInt(int64_t{dailyIncome()} * 1440);
  // A routine stopped halfway can't clear this flag itself. Left true, it would make
  // startRunIncomeTiming refuse to start a new cycle.
  isRuningIncome = false;
  StopAllCoroutines();
  getIncomeByTime();
}

void UIMain::getIncomeByTime() {
  UserData* user = UserData::Manage();
  const int now = Utils::GetCurrentTimeUnix(true);
  const int since = user->incomeTime();
  // A stored time of 0 means the income has never been timed: nothing is paid, and the clock
  // starts now.
  if (since > 0) {
    const int64_t elapsed = int64_t{now} - since;
    if (elapsed < 0) {
      // Deliberate: a clock set back pays nothing and keeps the stored time, so no second is
      // paid twice when the clock comes forward again.
      startRunIncomeTiming();
      return;
    }
    // Only whole steps count: 25 seconds at 5 gold a step pay 10.
    const int64_t steps = elapsed / 10;
    user->dailyIncomeGold(clampToInt(user->dailyIncomeGold() + int64_t{dailyIncome()} * steps));
  }
  user->incomeTime(now);
  startRunIncomeTiming();
}

// Redraws the income and starts a cycle if one is due. It may be called at any time: a full bank,
// a running cycle or a hidden hub ends it after the redraw.
void UIMain::startRunIncomeTiming() {
  UserData* user = UserData::Manage();
  onDailyIncomeChange(user->dailyIncomeGold());
  const bool full = user->dailyIncomeGold() >= GameConfig::IncomeUppermost;
  if (glow) glow->SetActive(full);
  if (full || isRuningIncome || !gameObject()->activeInHierarchy()) return;
  StartCoroutine(incomeRoutine());
}

// One turn of the dial. The timer only decides when to ask for income; the amount comes from the
// stored time in getIncomeByTime, which also starts the following turn.
engine::Routine UIMain::incomeRoutine() {
  isRuningIncome = true;
  float runTime = 0.0f;
  if (cycleBar) cycleBar->setFillAmount(0.0f);
  while (true) {
    if (runTime > 10.0f) {
      // Has to be cleared before the call, because startRunIncomeTiming at its end won't start the
      // next cycle while the flag is set.
      isRuningIncome = false;
      getIncomeByTime();
      co_return;
    }
    runTime += engine::Time::deltaTime();
    // Capped at 1 so the last frame can't overshoot. A fill of 0.25 turns the pointer by -90
    // degrees.
    const float fill = std::min(runTime / 10.0f, 1.0f);
    if (cycleBar) cycleBar->setFillAmount(fill);
    if (cyclePointer) cyclePointer->setLocalRotation(engine::quatFromEuler({0, 0, -360.0f * fill}));
    co_await engine::NextFrame();
  }
}

void UIMain::btn_Receive() {
  UserData* user = UserData::Manage();
  const int income = user->dailyIncomeGold();
  // Nothing to collect, whatever the window would say.
  if (income <= 0) return;
  // Sixty steps, ten minutes of income: at 5 gold a step, 299 is paid on the spot, while 300 opens
  // the income window.
  const int64_t limit = int64_t{dailyIncome()} * 60;
  if (income < limit) {
    // `income` was read before the stored amount is cleared. The flying coins below are for show,
    // as the gold is already booked here.
    user->gold(clampToInt(int64_t{user->gold()} + income));
    user->dailyIncomeGold(0);
    if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(SoundClip::GetGold);
    if (FlyImageManage* fly = FlyImageManage::Manage())
      if (auto* from = dynamic_cast<engine::Component*>(moneyText))
        fly->dropMove(engine::Sprite::LoadOrPlaceholder(Res::path(Res::ItemIconPath, 3001)), 0.6f,
                      CodeFragment::getDropNum(income), from->transform()->position(),
                      GameConfig::DropEndPosition);
    // Redraws the emptied bank; a cycle still running simply goes on.
    startRunIncomeTiming();
  } else if (UIDailyIncome* daily = WindowManage::Manage()->getWindow<UIDailyIncome>()) {
    daily->show([this] { startRunIncomeTiming(); });
  }
  post("006");
}

// Looks at the bonus's end time once a second and ends itself when there is none. The end time is
// read again on each pass, so an extension is picked up.
engine::Routine UIMain::doubleGoldCountDown() {
  UserData* user = UserData::Manage();
  auto showRunning = [this](bool running) {
    if (timeBoxMark) timeBoxMark->SetActive(running);
    if (timeBoxText)
      if (auto* c = dynamic_cast<engine::Component*>(timeBoxText))
        c->gameObject()->SetActive(running);
    if (timeBoxName) timeBoxName->SetActive(!running);
    if (timeBoxBtn) timeBoxBtn->setDisabled(running);
  };
  // Assumes a running bonus; without one, the first pass of the loop switches the box back to
  // idle.
  showRunning(true);
  while (true) {
    if (user->doubleGoldBuffEndTime() < 1) {
      showRunning(false);
      co_return;
    }
    const int64_t left = int64_t{user->doubleGoldBuffEndTime()} - Utils::GetCurrentTimeUnix(true);
    // Expiry just clears the end time. The pass after the one-second wait sees it, restores the
    // button and ends the routine.
    if (left < 1)
      user->doubleGoldBuffEndTime(0);
    else if (timeBoxText)
      timeBoxText->setText(formatText("{0:d} : {1:d}", static_cast<int>((left / 60) % 60),
                                      static_cast<int>(left % 60)));
    co_await engine::WaitForSeconds(1.0f);
  }
}

// --- doors ----------------------------------------------------------------------------------

void UIMain::openByName(const std::string& name) {
  if (WindowOpeners::has(name))
    WindowOpeners::open(name);
  else
    engine::Log::Info("hub: ", name, " is not part of this build yet");
}

// Also called by show, without a tap, when the current map is an endless one.
void UIMain::btn_GameStart() {
  close();
  if (goGuide) goGuide->SetActive(false);
  Analytics::count(EBPType::EachGetIntoNumber, std::to_string(UserData::Manage()->mapId()));
  // The battle screen starts the battle prepared behind the hub.
  if (UIBattle* battle = WindowManage::Manage()->getWindow<UIBattle>()) battle->show();
  post("002");
}

void UIMain::btn_Settings() {
  if (UISettings* settings = WindowManage::Manage()->getWindow<UISettings>()) settings->show();
  post("001");
}

void UIMain::btn_GameLevel() {
  if (UILeveList* levels = WindowManage::Manage()->getWindow<UILeveList>()) levels->show(nullptr);
}

void UIMain::btn_GameModel() {
  if (UIInterestingMode* modes = WindowManage::Manage()->getWindow<UIInterestingMode>())
    modes->show(nullptr);
}

void UIMain::btn_Shop() {
  if (UIShop* shop = WindowManage::Manage()->getWindow<UIShop>())
    shop->show(0, [this](int actionNum) { updateRoleList(actionNum); });
}

void UIMain::btn_Supply() {
  if (UIAdActivity* supply = WindowManage::Manage()->getWindow<UIAdActivity>())
    supply->show([this] { updateMain(); });
  post("003");
}

void UIMain::btn_SignIn() {
  showSignIn();
  post("004");
}

// Shared by the button and the daily check; the page event is posted in btn_SignIn, so windows
// opened by the daily check aren't counted as taps.
void UIMain::showSignIn() {
  if (UILandingAward* sign = WindowManage::Manage()->getWindow<UILandingAward>())
    sign->show([this] { updateMain(); });
}

void UIMain::btn_TimeBox() {
  if (UITimeBox* box = WindowManage::Manage()->getWindow<UITimeBox>())
    box->show([this] {
      // A bonus bought in the box counts down at once.
      StopCoroutine(countDown);
      // The old countdown is stopped first so that two don't write the same text. If the hub is
      // hidden by now, the next show starts one.
      if (gameObject()->activeInHierarchy()) countDown = StartCoroutine(doubleGoldCountDown());
    });
  post("005");
}

// --- back from a battle ---------------------------------------------------------------------

void UIMain::backFromBattle() {
  UserData* user = UserData::Manage();
  if (BattleData* battle = BattleData::Manage()) {
    // A negative pickup counts as 0, so a battle can't take anything from the profile.
    user->gold(clampToInt(int64_t{user->gold()} + std::max(0, battle->gold())));
    user->gem(clampToInt(int64_t{user->gem()} + std::max(0, battle->gem())));
    // Cleared once paid, so a second return without a battle in between adds nothing.
    battle->gold(0);
    battle->gem(0);
  }
  if (WindowManage* manage = WindowManage::Manage()) manage->hideWindow();
  // Comes after the payment, because show draws the counters from the profile.
  show();
}
