/*
 * Settles a finished battle and then sends the player on. UIGameOver::show saves the outcome,
 * fixes the gold factor and fills the reward and hero cells; the pay buttons lead to getReward,
 * which credits gold and drops once per show. Paying reveals the level-up button if there are
 * heroes, and its passes over scoreRoleList announce each raise through
 * GameEvents::OnRoleLevelChange. windowClose pays the plain reward if nothing was paid yet, and
 * showMainOrChangeMap then compares the map just played with the player's current one.
 */
#include "ui/UIGameOver.h"

#include <algorithm>

#include "actors/CodeFragment.h"
#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/FlyImageManage.h"
#include "battle/MapManage.h"
#include "data/DataManage.h"
#include "data/Formula.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/timer/Timer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "frame/Currency.h"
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
#include "services/SoundManager.h"
#include "ui/UIAnimation.h"
#include "ui/UINewbieGuide.h"
#include "ui/WindowOpeners.h"
#include "ui/XPButton.h"

namespace {
// A settlement to look at (screenshots, the developer's window list): a battle's worth of gold,
// gems and heroes when the battle left none.
UIWindow* openSettlement(bool won) {
  WindowManage* manage = WindowManage::Manage();
  UIGameOver* over = manage ? manage->getWindow<UIGameOver>() : nullptr;
  if (!over) return nullptr;
  if (BattleData* battle = BattleData::Manage(); battle && battle->getDrop().empty()) {
    battle->gold(won ? 120 : 35);
    battle->addDrop(3002, won ? 25 : 4);
    // The heroes the player has, up to three.
    for (int type = 1001; type <= 1008 && battle->roleSurvivalInfo.size() < 3; ++type)
      if (UserData::Manage()->getRoleLevelByType(type) > 0 && !battle->roleSurvivalInfo.count(type))
        battle->changeRoleSurvivalInfo(type, 1);
  }
  // Runs the same settlement as a real game over: with won set and a current map, the outcome is
  // saved to the player's data.
  over->show(won);
  return over;
}
}  // namespace

void registerSettleWindows() {
  registerWindow<UIGameOver>([] { return openSettlement(true); });
  WindowOpeners::add("UIGameOver_Lost", [] { return openSettlement(false); });
  registerWindow<UIGetAward>([]() -> UIWindow* {
    WindowManage* manage = WindowManage::Manage();
    UIGetAward* award = manage ? manage->getWindow<UIGetAward>() : nullptr;
    // Shows 150, since UIGetAward triples the amount it is given; the empty callback means nothing
    // runs after closing.
    if (award) award->show({"3001", "50"}, {});
    return award;
  });
  engine::ComponentRegistry::Register<UINewbieGuide>(UINewbieGuide::WindowName,
                                                     &UINewbieGuide::bindFields);
  // The guide opens only if its task is accepted first; otherwise the opener returns null and no
  // window is asked for.
  WindowOpeners::add(UINewbieGuide::WindowName, []() -> UIWindow* {
    NewbieGuide* guide = NewbieGuide::Manage();
    if (!guide || !guide->tryDoTask(1, 0, true)) return nullptr;
    return WindowManage::Manage()->getWindow<UINewbieGuide>();
  });
  declareSettlePaths();
}

void declareSettlePaths() {
  auto& paths = UIWindow::childPaths();
  paths[UIGameOver::WindowName] = {
      UIGameOver::WindowPath,  UIGameOver::FailPath,          UIGameOver::SuccessPath,
      UIGameOver::ContentPath, UIGameOver::UpEffPath,         UIGameOver::OkPath,
      UIGameOver::OkNumPath,   UIGameOver::OkItemPath,        UIGameOver::AdPath,
      UIGameOver::AdNumPath,   UIGameOver::AdItemPath,        UIGameOver::OneClickPath,
      UIGameOver::OkBuffPath,  UIGameOver::OneClickGuidePath, UIGameOver::AdBuffPath,
      UIGameOver::ContinuePath};
  paths[UIGetAward::WindowName] = {UIGetAward::AnimationPath, UIGetAward::IconPath,
                                   UIGetAward::NumPath, UIGetAward::OkPath};
}

namespace {

void setShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
void setShown(XPButton* b, bool shown) {
  if (b) b->gameObject()->SetActive(shown);
}
void enableButton(XPButton* b, bool enabled) {
  if (b) b->setDisabled(!enabled);
}

// A copy of a list's first cell under the same parent, built from the window's template
// (the cell as the template has it, not as the window shows it now).
engine::GameObject* copyCell(engine::Transform* first, const std::string& windowName,
                             const std::string& windowChildPath) {
  if (!first || !first->parent()) return nullptr;
  auto tmpl = Res::getUIWindow(windowName);
  if (!tmpl) return nullptr;
  const nlohmann::json* node = &tmpl->json();
  size_t from = 0;
  // Walks the path one name at a time through the nested children arrays. For
  // window/Btn_OK/Reward/List/Item that is five steps, window first; a name not found at its level
  // ends the search with null.
  while (from <= windowChildPath.size()) {
    const size_t slash = windowChildPath.find('/', from);
    const std::string name =
        windowChildPath.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    const nlohmann::json* next = nullptr;
    if (auto kids = node->find("children"); kids != node->end())
      for (const auto& k : *kids)
        if (k.value("name", "") == name) next = &k;
    if (!next) return nullptr;
    node = next;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  engine::GameObjectTemplate cell(*node);
  return engine::Instantiate(cell, first->parent(), false);
}

std::shared_ptr<engine::Sprite> itemIcon(int id) {
  auto sprite = Res::getItemIcon<engine::Sprite>(id);
  return sprite ? sprite : engine::Sprite::LoadOrPlaceholder("Item/item_" + std::to_string(id));
}

}  // namespace

// --- reward cell -----------------------------------------------------------------------------

void UIGORewardItem::Awake() {
  if (engine::Transform* t = transform()->Find("Icon"))
    icon = t->gameObject()->GetComponent<engine::Image>();
  if (engine::Transform* t = transform()->Find("Num"))
    numText = t->gameObject()->GetComponent<engine::Text>();
}

std::shared_ptr<engine::Sprite> UIGORewardItem::sprite() const {
  return icon ? icon->sprite() : nullptr;
}

void UIGORewardItem::sprite(std::shared_ptr<engine::Sprite> value) {
  if (icon) icon->setSprite(std::move(value));
}

void UIGORewardItem::Num(int value) {
  num = value;
  if (numText) numText->setText(std::to_string(value));
}

// --- hero cell -------------------------------------------------------------------------------

void WinningRoleItem::bind() {
  // A filled scoreTrs marks the cell as bound, so later calls do not look up the children or
  // subscribe again. Binding waits for the first show.
  if (scoreTrs) return;
  if (engine::Transform* t = transform()->Find(IconPath))
    roleIcon = t->gameObject()->GetComponent<engine::Image>();
  if (engine::Transform* t = transform()->Find(LvPath))
    roleLv = t->gameObject()->GetComponent<engine::Text>();
  scoreTrs = transform()->Find(ScorePath);
  levelSub_ = GameEvents::OnRoleLevelChange.subscribe(this, [this](int id) {
    if (curRoleData && curRoleData->id == id) show(id, -1);
  });
}

void WinningRoleItem::show(int roleID, int order) {
  bind();
  DataManage* data = DataManage::Manage();
  curRoleData = data ? data->getData<DCharacter>(roleID) : nullptr;
  const int type = curRoleData ? curRoleData->roleType : roleID;
  if (roleIcon) roleIcon->setSprite(itemIcon(type));
  const int level = UserData::Manage() ? UserData::Manage()->getRoleLevelByType(type) : 1;
  if (roleLv)
    roleLv->setText(formatText("<color=#{0:s}>Lv{1:d}</color>",
                               std::string(order == -1 ? "00ff24" : "ffffff"), level));
  // Only the child at index order stays active: with order 2 the third badge shows and the others
  // hide. An order past the last child hides them all.
  if (order >= 0 && scoreTrs)
    for (int i = 0; i < scoreTrs->childCount(); ++i)
      scoreTrs->GetChild(i)->gameObject()->SetActive(i == order);
}

// --- the settlement --------------------------------------------------------------------------

void UIGameOver::init() {
  UIWindow::init();
  gameOverWindow = child<UIAnimation>(WindowPath);
  if (gameOverWindow)
    closeSub_ = gameOverWindow->OnClose.subscribe(this, [this] { windowClose(); });
  if (engine::Transform* t = child(FailPath)) failPanel = t->gameObject();
  if (engine::Transform* t = child(SuccessPath)) successPanel = t->gameObject();
  scoringRoleTrs = child(ContentPath);
  // The first cell of each list comes with the window and is the pattern for the rest: rewardCell
  // and showRoles make no copies while their list is empty.
  if (scoringRoleTrs && scoringRoleTrs->childCount() > 0)
    if (auto* first = scoringRoleTrs->GetChild(0)->gameObject()->GetComponent<WinningRoleItem>())
      roleItems.push_back(first);
  if (engine::Transform* t = child(UpEffPath)) upEff = t->gameObject();
  setShown(upEff, false);
  okBtn = button(OkPath, "btn_OK", [this] { btn_OK(); });
  ok_goldNum = child<engine::Text>(OkNumPath);
  if (auto* item = child<UIGORewardItem>(OkItemPath)) ok_RewardList.push_back(item);
  adBtn = button(AdPath, "btn_AD", [this] { btn_AD(); });
  ad_goldNum = child<engine::Text>(AdNumPath);
  if (auto* item = child<UIGORewardItem>(AdItemPath)) ad_RewardList.push_back(item);
  oneClickLVBtn = button(OneClickPath, "btn_OneClickUpgrade", [this] { btn_OneClickUpgrade(); });
  if (engine::Transform* t = child(OneClickGuidePath)) oneClickLVguide = t->gameObject();
  if (engine::Transform* t = child(OkBuffPath)) doubleBuffTips[0] = t->gameObject();
  if (engine::Transform* t = child(AdBuffPath)) doubleBuffTips[1] = t->gameObject();
  continueBtn = button(ContinuePath, "btn_Continue", [this] { btn_Continue(); });
}

int UIGameOver::battleGold() const {
  const BattleData* battle = BattleData::Manage();
  // Multiplies by 1 or 2 as show decided: 120 gold in the battle gives 240 with the buff. The
  // battle's gold is read on each call, so changing it after show would change the payment but not
  // the labels.
  return Currency::times(battle ? battle->gold() : 0, doubleGoldBuffNum);
}

// Order matters here: the pass gold is added before any total is read, and the buff factor is
// settled before battleGold fills the labels. UserData and ADManager must exist before the call.
void UIGameOver::show(bool isSuccess) {
  // A repeated game-over does not settle twice.
  if (gameObject()->activeSelf()) return;
  open_ = true;
  success = isSuccess;
  engine::Time::setTimeScale(1.0f);
  UIWindow::show();
  if (gameOverWindow) gameOverWindow->show();
  enableButton(okBtn, true);
  enableButton(adBtn, true);
  isWatchRV = false;
  setShown(failPanel, !isSuccess);
  setShown(successPanel, isSuccess);

  UserData* user = UserData::Manage();
  BattleData* battle = BattleData::Manage();
  MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  user->hostagesRescued(
      Currency::add(user->hostagesRescued(), battle ? battle->hostagesRescued() : 0));
  if (isSuccess && map) {
    if (battle) battle->addGold(map->passGold);
    user->saveMapChall(map->id, 1);
    if (map->type != MapType::Endless && map->type != MapType::Rescue) {
      user->passesGamelevels(user->passesGamelevels() + 1);
      // Only a win on the farthest map moves the player on. Winning an older map again still
      // counts as a passed level but leaves maxLevel and mapId alone.
      if (map->id == user->maxLevel()) {
        user->maxLevel(map->nextLev);
        user->mapId(map->nextLev);
      }
    }
  }
  // Deliberate: the refresh points go back to the map's own after a won battle too, since a
  // hostage still waiting at the end keeps its point out of the pool either way.
  if (maps) maps->resetRefreshPoint();

  doubleGoldBuffNum = 1;
  for (engine::GameObject* tip : doubleBuffTips) setShown(tip, false);
  if (user->doubleGoldBuffEndTime() > 0) {
    // The buff needs at least a full second left. At second 1000 an end time of 1000 has run out
    // and is cleared to 0, while 1001 still doubles. The factor is taken once, so a buff that ends
    // while the window is open still counts.
    if (user->doubleGoldBuffEndTime() < Utils::nowUnixSeconds() + 1) {
      user->doubleGoldBuffEndTime(0);
    } else {
      doubleGoldBuffNum = 2;
      for (engine::GameObject* tip : doubleBuffTips) setShown(tip, true);
    }
  }

  const int gold = battle ? battle->gold() : 0;
  // With no gold to pay, both pay buttons stay hidden and Continue is the way out; any drops are
  // then handed out when windowClose calls getReward.
  const bool paysGold = gold >= 1;
  setShown(okBtn, paysGold);
  setShown(adBtn, paysGold);
  setShown(continueBtn, !paysGold);
  if (paysGold) {
    if (ok_goldNum) ok_goldNum->setText(Utils::GetMoneyToString(battleGold()));
    if (ad_goldNum)
      ad_goldNum->setText(Utils::GetMoneyToString(Currency::times(battleGold(), AD_REWARD_MUL)));
  }
  showDrops();
  showRoles();

  ADManager::Manage()->showBanner();
  Analytics::post(EBPType::page(EBPType::ADV_RDA_SHOW, "007"));
  isGetReward = false;
}

UIGORewardItem* UIGameOver::rewardCell(std::vector<UIGORewardItem*>& list, size_t i) {
  // Copies the first cell until index i exists. The address of the list tells which button's
  // template cell to use, so callers must pass one of the two members, not a copy. Null comes back
  // for an empty list or a failed copy.
  while (list.size() <= i && !list.empty()) {
    const bool ad = &list == &ad_RewardList;
    engine::GameObject* made =
        copyCell(list.front()->transform(), WindowName, ad ? AdItemPath : OkItemPath);
    UIGORewardItem* item = made ? made->GetComponent<UIGORewardItem>() : nullptr;
    if (!item) return nullptr;
    list.push_back(item);
  }
  return i < list.size() ? list[i] : nullptr;
}

void UIGameOver::showDrops() {
  const BattleData* battle = BattleData::Manage();
  static const std::map<int, int> none;
  const std::map<int, int>& drops = battle ? battle->getDrop() : none;
  for (auto* list : {&ok_RewardList, &ad_RewardList}) {
    if (list->empty()) continue;
    // The container of the list: the first cell's grandparent.
    engine::Transform* cell = list->front()->transform();
    if (cell->parent() && cell->parent()->parent())
      cell->parent()->parent()->gameObject()->SetActive(!drops.empty());
    size_t i = 0;
    for (const auto& [id, count] : drops) {
      UIGORewardItem* item = rewardCell(*list, i++);
      if (!item) break;
      item->gameObject()->SetActive(true);
      item->id = id;
      item->sprite(itemIcon(id));
      // The triple is stored in the cell itself, so 25 gems show as 75 under the video button and
      // flyDrops credits the number it finds there.
      item->Num(list == &ad_RewardList ? Currency::times(count, AD_REWARD_MUL) : count);
    }
    // Cells left from a longer list are hidden and their id set to 0; flyDrops checks both, so an
    // old drop is not paid again.
    for (; i < list->size(); ++i) {
      (*list)[i]->gameObject()->SetActive(false);
      (*list)[i]->id = 0;
    }
  }
}

void UIGameOver::showRoles() {
  BattleData* battle = BattleData::Manage();
  scoreRoleList = battle ? battle->getRoleSurvivalInfo() : std::vector<int>{};
  setShown(oneClickLVBtn, false);
  // show has already counted a win by now, so the hint appears until two levels are passed. It
  // sits under the level-up button and becomes visible together with it.
  setShown(oneClickLVguide, UserData::Manage()->passesGamelevels() < 2);
  const int n = static_cast<int>(scoreRoleList.size());
  const int cells = std::max(n, static_cast<int>(roleItems.size()));
  int previous = 0;
  for (int i = 0; i < cells; ++i) {
    if (i >= n) {
      roleItems[static_cast<size_t>(i)]->gameObject()->SetActive(false);
      continue;
    }
    if (i >= static_cast<int>(roleItems.size())) {
      engine::GameObject* made =
          roleItems.empty()
              ? nullptr
              : copyCell(roleItems.front()->transform(), WindowName,
                         std::string(ContentPath) + "/" + roleItems.front()->gameObject()->name());
      WinningRoleItem* item = made ? made->GetComponent<WinningRoleItem>() : nullptr;
      if (!item) break;
      roleItems.push_back(item);
    }
    int order;
    if (success) {
      // After a win the first hero gets 0, the middle ones 1 and the last two 2 and 3: five heroes
      // give 0, 1, 1, 2, 3. With three it is 0, 2, 3, and with two 0, 2. The max with 1 makes the
      // step start at 2 even right after the first hero.
      order = i == 0 ? 0 : (i < n - 2 ? 1 : std::max(previous, 1) + 1);
    } else {
      order = i == 0 ? 2 : 1;
    }
    previous = order;
    WinningRoleItem* item = roleItems[static_cast<size_t>(i)];
    if (scoringRoleTrs) item->transform()->SetParent(scoringRoleTrs, false);
    item->gameObject()->SetActive(true);
    item->show(scoreRoleList[static_cast<size_t>(i)], order);
  }
  if (scoringRoleTrs) {
    engine::RectTransform* rt = engine::RectTransform::Of(scoringRoleTrs->gameObject());
    rt->setAnchoredPosition({0.0f, rt->anchoredPosition().y});
  }
  DataManage* data = DataManage::Manage();
  UserData* user = UserData::Manage();
  auto attack = [&](int type) {
    const DCharacter* role =
        data ? data->getData<DCharacter>(user->getRoleIdByType(type)) : nullptr;
    const DCLevel* lv =
        data ? data->getData<DCLevel>(std::to_string(type), user->getRoleLevelByType(type))
             : nullptr;
    return role && lv ? Formula::getRoleShowAttack(*role, *lv) : 0;
  };
  // Weakest first, which is the order in which upScoreLv spends gold. The cells are already drawn,
  // so their order on screen does not change.
  std::stable_sort(scoreRoleList.begin(), scoreRoleList.end(),
                   [&](int a, int b) { return attack(a) < attack(b); });
}

// Common end of both buttons, the ad result and windowClose. The first call sets isGetReward and
// later ones return at once, so a second path into it cannot credit the reward again.
void UIGameOver::getReward(bool isAD) {
  if (isGetReward) return;
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(2008);
  enableButton(okBtn, false);
  enableButton(adBtn, false);
  // With 120 battle gold, the buff and the video this is 120 * 2 * 3 = 720; the plain button pays
  // 240.
  const int amount = Currency::times(battleGold(), isAD ? AD_REWARD_MUL : 1);
  const std::vector<UIGORewardItem*>& list = isAD ? ad_RewardList : ok_RewardList;
  engine::Text* label = isAD ? ad_goldNum : ok_goldNum;
  const engine::Vector3 start = CodeFragment::uiToUi(label ? label->transform() : transform());
  isGetReward = true;
  UserData* user = UserData::Manage();
  user->addGold(amount);
  FlyImageManage* icons = FlyImageManage::Manage();
  if (amount > 0 && icons)
    icons->moveTo(itemIcon(3001), 0.6f, std::clamp(amount, 1, 5), start,
                  GameConfig::DropEndPosition);
  const BattleData* battle = BattleData::Manage();
  if (battle && !battle->getDrop().empty()) flyDrops(list);
  setShown(okBtn, false);
  setShown(adBtn, false);
  if (!scoreRoleList.empty()) {
    setShown(oneClickLVBtn, true);
    enableButton(oneClickLVBtn, true);
  }
  setShown(continueBtn, true);
}

void UIGameOver::flyDrops(const std::vector<UIGORewardItem*>& list) {
  UserData* user = UserData::Manage();
  FlyImageManage* icons = FlyImageManage::Manage();
  for (UIGORewardItem* item : list) {
    if (!item->gameObject()->activeSelf() || item->id <= 0) continue;
    int flying = item->num;
    // Id 3002 adds gems to the player's data, and its icons are limited to five. Any other id here
    // only flies its icons, one per unit.
    if (item->id == 3002) {
      user->addGem(item->num);
      flying = std::clamp(item->num, 1, 5);
    }
    if (icons)
      icons->moveTo(item->sprite(), 0.6f, flying, CodeFragment::uiToUi(item->transform()),
                    GameConfig::DropEndPosition);
  }
}

void UIGameOver::btn_OK() {
  Analytics::post(EBPType::page(EBPType::END_PAGE, "001"));
  getReward(false);
}

void UIGameOver::btn_AD() {
  Analytics::post(EBPType::page(EBPType::ADV_RDA_CLICK, "007"));
  // The result may come after the window is gone, so the callback holds a Ref and asks it for the
  // window instead of keeping a raw this.
  engine::Ref<UIGameOver> self(this);
  ADManager::Manage()->showVideoAdvertising(8, [self](const std::string& result) {
    if (UIGameOver* w = self.get()) w->callBack_rewardAdResult(result);
  });
}

void UIGameOver::callBack_rewardAdResult(const std::string& result) {
  // Any answer but the exact text True pays the plain reward, so a video that brings no reward
  // does not cost the player the base gold.
  if (result != "True") {
    getReward(false);
    return;
  }
  getReward(true);
  isWatchRV = true;
  const MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  Analytics::count(EBPType::EachSettlementAdvertisementNum, std::to_string(map ? map->id : 0));
}

void UIGameOver::btn_OneClickUpgrade() {
  Analytics::post(EBPType::page(EBPType::END_PAGE, "002"));
  setShown(oneClickLVguide, false);
  enableButton(oneClickLVBtn, false);
  upScoreLv(0);
}

int UIGameOver::upScoreLv(int upRoleIndex) {
  DataManage* data = DataManage::Manage();
  UserData* user = UserData::Manage();
  int levelled = 0;
  bool any = true;
  // Each pass gives a hero at most one level, and passes repeat until one raises nobody. If two
  // heroes cost 10 or more per level and there are 25 gold, at a cost of 10 both rise once, 5 gold
  // stay and the next pass ends the loop.
  while (any && data) {
    any = false;
    for (int type : scoreRoleList) {
      const int id = user->getRoleIdByType(type);
      DCharacter* record = data->getData<DCharacter>(id);
      if (!record) continue;
      const int level = user->getRoleLevelByType(record->roleType);
      const DCLevel* lv = data->getData<DCLevel>(std::to_string(record->roleType), level);
      if (!lv || level >= GameConfig::MaxLevelLimit || user->gold() < lv->upCost) continue;
      user->saveRoleLevelByType(record->roleType, 1, true);
      user->gold(user->gold() - lv->upCost);
      // level was read before the raise, hence the + 1: with awakeCoe 5, a hero going from 4 to 5
      // awakes. The awakened id is saved under its own type, where getRoleIdByType looks for it.
      if (level + 1 >= record->awakeCoe && record->awakeRole > 0) {
        if (DCharacter* awake = data->getData<DCharacter>(record->awakeRole)) {
          user->saveRoleIdByType(awake->roleType, awake->id, true);
          GameEvents::OnRoleAwake.Invoke(awake->roleType);
        }
      }
      GameEvents::OnRoleLevelChange.Invoke(record->id);
      ++levelled;
      any = true;
    }
    ++upRoleIndex;
  }
  if (levelled > 0) {
    if (upEff) {
      upEff->SetActive(true);
      // The timer may outlast the glow object, so it holds a Ref and checks it before hiding.
      engine::Ref<engine::GameObject> glow(upEff);
      engine::Timer::Register(0.6f, [glow] {
        if (glow) glow->SetActive(false);
      });
    }
    Analytics::post(EBPType::OneClickUpgrade);
    if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(2004);
  }
  return levelled;
}

void UIGameOver::windowClose() {
  // The Continue button and the end of the panel animation both lead here; open_ is cleared before
  // close(), so a second arrival returns at once.
  if (!open_) return;
  open_ = false;
  // The back key closes the window first and its panel's animation ends here.
  if (gameObject()->activeSelf()) close();
  ADManager::Manage()->hideBanner();
  // Leaving without choosing a button still gives the plain reward. This comes before the wait
  // manager takes over, since its callback moves on to the hub or another map.
  if (!isGetReward) getReward(false);
  engine::Ref<UIGameOver> self(this);
  if (WaitManager* wait = WaitManager::Manage())
    wait->ShowCumulativeTimeAd(
        [self](const std::string&) {
          if (UIGameOver* w = self.get()) w->showMainOrChangeMap();
        },
        isWatchRV);
  else
    showMainOrChangeMap();
}

void UIGameOver::showMainOrChangeMap() {
  const MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  const int mapId = UserData::Manage()->mapId();
  BattleFlow* flow = BattleFlow::Manage();
  if (!flow) return;
  // A loss on the player's current map leaves both ids equal and returns to the hub. Winning the
  // farthest map set mapId to nextLev in show, so a different id there loads the next map; having
  // no current map leads to changeMap too.
  if (map && map->id == mapId) {
    if (flow->hubStep)
      flow->hubStep();
    else
      flow->showHub();
  } else {
    flow->changeMap(mapId);
  }
}
