/*
 * Shows each map marked as interesting on a page of its own and works out what a battle's score
 * pays there. The window's `init` builds the pages from the map table, `show` makes each page
 * reread its best score and period end from the profile, and a page's start button hands its map
 * id back to the window, which closes and loads that map. The best score and period end live in
 * `UserData`, which the pages share with `payModeTasks`, so a battle can be settled without the
 * window. In this file a page starts a new period when no end is stored or the stored one has
 * passed.
 */
#include "ui/UIInterestingMode.h"

#include "data/DataManage.h"
#include "data/ListField.h"
#include "data/Localization.h"
#include "data/LocalizationConfig.h"
#include "data/Records.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextElement.h"
#include "frame/GameConfig.h"
#include "frame/Res.h"
#include "frame/TextFormat.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/Analytics.h"
#include "services/EBPType.h"
#include "ui/MenuSteps.h"
#include "ui/UIAnimation.h"
#include "ui/XPButton.h"

void declareInterestingModePaths() {
  auto& paths = UIWindow::childPaths();
  const std::string page = std::string(UIInterestingMode::ContentPath) + "/Item/";
  const std::string task = page + UIInterestingItem::TasksPath + "/Task1/";
  paths[UIInterestingMode::WindowName] = {
      UIInterestingMode::AnimationPath,    UIInterestingMode::ScrollPath,
      UIInterestingMode::ContentPath,      UIInterestingMode::LeftPath,
      UIInterestingMode::RightPath,        UIInterestingMode::ClosePath,
      page + UIInterestingItem::TitlePath, page + UIInterestingItem::DesPath,
      page + UIInterestingItem::ModlePath, page + UIInterestingItem::ScorePath,
      page + UIInterestingItem::StartPath, page + UIInterestingItem::TimePath,
      page + UIInterestingItem::TasksPath, task + ModeTaskAwardItem::AwardScorePath,
      task + ModeTaskAwardItem::NumPath,   task + ModeTaskAwardItem::DonePath,
  };
}

// --- tasks and periods ----------------------------------------------------------------------

std::vector<ModeTask> modeTasks(const std::string& tasteReward, int mapId) {
  std::vector<ModeTask> out;
  for (const auto& [target, reward] :
       ListField::intPairs(tasteReward, {"DMap", mapId, "tasteReward"})) {
    // A reward of 0 gets through: such a task takes a place on the page and adds to a payout's
    // count, though not to its total.
    if (target < 1 || reward < 0) {
      engine::Log::Warning("endless map ", mapId, ": score task ", target, ",", reward,
                           " left out (a target of at least 1 and no negative gems)");
      continue;
    }
    out.push_back({target, reward});
  }
  return out;
}

std::vector<ModeTask> modeTasks(const DMap& map) {
  return modeTasks(map.tasteReward, map.id);
}

// With targets 100, 200 and 300 paying 5, 10 and 20, a best of 100 and a score of 250 pay only the
// second task: count 1, total 10, target 200. The order of the tasks does not matter, and two
// tasks with the same target both pay.
ModeTaskPayout modeTaskPayout(const std::vector<ModeTask>& tasks, int best, int score) {
  ModeTaskPayout paid;
  if (score <= best) return paid;
  for (const ModeTask& task : tasks) {
    if (task.target <= best || task.target > score) continue;
    paid.total += task.reward;
    ++paid.count;
    paid.target = std::max(paid.target, task.target);
  }
  return paid;
}

ModeTaskPayout payModeTasks(const DMap& map, int score) {
  UserData* user = UserData::Manage();
  if (!user) return {};
  // The old best has to be read before the save below. Read afterwards it would equal a record
  // score, and no task would pay.
  const int best = user->getMaxScoreByMapId(map.id);
  const ModeTaskPayout paid = modeTaskPayout(modeTasks(map), best, score);
  // A new best is saved even when it reaches no task, so later battles in the period are measured
  // against it.
  if (score > best) user->saveMaxScoreByMapId(map.id, score);
  if (paid.count > 0) Analytics::count(EBPType::InfiniteRewardNumber, std::to_string(paid.count));
  return paid;
}

void startModePeriod(int mapId) {
  if (UserData* user = UserData::Manage()) user->saveSurplusTimeByMapId(mapId);
}

// Each unit is cut down by the next larger one, while the days run on without a limit. 93784
// seconds give "1:2:3:4", and a negative value gives "0:0:0:0".
std::string modeCountdownText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  return std::to_string(seconds / 86400) + ":" + std::to_string(seconds / 3600 % 24) + ":" +
         std::to_string(seconds / 60 % 60) + ":" + std::to_string(seconds % 60);
}

namespace {

// Only a missing child is logged. A child without a text component, or with one that is not a
// `TextElement`, gives null silently, so callers check the result.
engine::TextElement* textAt(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root->Find(path);
  if (!t) engine::Log::Warning("'", root->gameObject()->name(), "' has no text at '", path, "'");
  return t ? dynamic_cast<engine::TextElement*>(t->gameObject()->GetComponent<engine::Text>())
           : nullptr;
}

}  // namespace

// --- a task ---------------------------------------------------------------------------------

void ModeTaskAwardItem::Init(const ModeTask& task) {
  engine::Transform* root = transform();
  awardScore = textAt(root, AwardScorePath);
  num = textAt(root, NumPath);
  if (engine::Transform* t = root->Find(DonePath)) done = t->gameObject();
  if (awardScore) awardScore->setText(std::to_string(task.target));
  if (num) num->setText(std::to_string(task.reward));
}

void ModeTaskAwardItem::Show(bool isDone) {
  if (done) done->SetActive(isDone);
}

// --- a page ---------------------------------------------------------------------------------

void UIInterestingItem::Init(const DMap& map, std::function<void(int)> callBack) {
  engine::Transform* root = transform();
  // The id and name key are copied because later refreshes, ticks and clicks need them after the
  // `map` reference is gone.
  mapId_ = map.id;
  nameKey_ = map.name;
  if (engine::Transform* t = root->Find(ModlePath))
    if (auto* image = t->gameObject()->GetComponent<engine::Image>())
      if (auto sprite = Res::getInterestModel<engine::Sprite>(map.id)) image->setSprite(sprite);
  if (engine::Transform* t = root->Find(StartPath))
    if (auto* b = t->gameObject()->GetComponent<XPButton>())
      b->addClick(typeName(), "btn_StartGame", [this] { btn_StartGame(); });

  const std::vector<ModeTask> tasks = modeTasks(map);
  // The two lists are cleared and filled together: `ShowItem` uses one index for both, so entry i
  // of each must belong to the same task.
  taskItems.clear();
  taskTargetNums.clear();
  if (engine::Transform* view = root->Find(TasksPath)) {
    // The number of places in the layout limits what is shown. Tasks beyond the last place get no
    // entry here, yet `payModeTasks` still pays them because it works from the full list.
    for (int i = 0; i < view->childCount(); ++i) {
      engine::GameObject* slot = view->GetChild(i)->gameObject();
      if (i >= static_cast<int>(tasks.size())) {
        // Fewer tasks than places: the rest stay hidden.
        engine::Log::Warning("endless map ", map.id, " has no score task ", i + 1, " to show");
        slot->SetActive(false);
        continue;
      }
      auto* item = slot->AddComponent<ModeTaskAwardItem>();
      item->Init(tasks[static_cast<size_t>(i)]);
      taskItems.push_back(item);
      taskTargetNums.push_back(tasks[static_cast<size_t>(i)].target);
    }
  }

  UserData* user = UserData::Manage();
  // A stored end of 0 counts as a period that has not begun. Starting it changes the profile, so
  // the end is read again on the next line.
  if (user && user->getSurplusTimeByMapId(map.id) == 0) startModePeriod(map.id);
  surplustime = user ? user->getSurplusTimeByMapId(map.id) : 0;
  // `surplustime` is the moment the period ends, not a duration. Subtracting the current time
  // gives the seconds left: an end at 5000 seen at 4400 leaves 600.
  activtyTime = surplustime - Utils::GetCurrentTimeUnix(true);

  if (engine::Transform* t = root->Find(TitlePath))
    title = t->gameObject()->GetComponent<LocalizationConfig>();
  if (engine::Transform* t = root->Find(DesPath))
    des = t->gameObject()->GetComponent<LocalizationConfig>();
  maxScoreText = textAt(root, ScorePath);
  timeText = textAt(root, TimePath);
  // The texts follow language changes through their LocalizationConfig.
  showInterestingDes();
  startCallBack = std::move(callBack);
  if (Utils::IsOnPad())
    if (engine::Transform* t = root->Find("AwardTask")) {
      engine::Vector3 p = t->localPosition();
      p.y += 80.0f;
      t->setLocalPosition(p);
    }
}

// The title key comes from the map, while the description key is the same on every page.
void UIInterestingItem::showInterestingDes() {
  if (title) title->setKey(nameKey_);
  if (des) des->setKey(DesKey);
}

void UIInterestingItem::ShowItem() {
  UserData* user = UserData::Manage();
  maxscore = user ? user->getMaxScoreByMapId(mapId_) : 0;
  if (user) surplustime = user->getSurplusTimeByMapId(mapId_);
  if (maxScoreText) maxScoreText->setText(std::to_string(maxscore));
  // Reaching a target exactly marks it as done, matching the `target <= score` edge used for
  // paying.
  for (size_t i = 0; i < taskItems.size(); ++i) taskItems[i]->Show(maxscore >= taskTargetNums[i]);
  // Earlier countdowns are stopped first, so repeated calls leave one loop per page instead of
  // several writing the same text.
  StopAllCoroutines();
  if (gameObject()->activeInHierarchy()) StartCoroutine(countDown());
}

void UIInterestingItem::tick() {
  // The rest is worked out from the fixed end on each tick instead of being counted down, so late
  // ticks do not add up to an error.
  activtyTime = surplustime - Utils::GetCurrentTimeUnix(true);
  // A clock set back only makes the wait longer; a period restarts only once it has run out.
  if (activtyTime <= 0) {
    startModePeriod(mapId_);
    // Rereads the profile, so the new end, the best score and the task marks are all redrawn for
    // the new period.
    ShowItem();
    return;
  }
  if (timeText) timeText->setText(modeCountdownText(activtyTime));
}

engine::Routine UIInterestingItem::countDown() {
  while (true) {
    // Ticking before the wait fills in the time without a second's delay. The loop has no end of
    // its own; `StopAllCoroutines` in `ShowItem` ends it.
    tick();
    co_await engine::WaitForSecondsRealtime(1.0f);
  }
}

void UIInterestingItem::btn_StartGame() {
  // Without a callback no game can start, so the click is not counted either.
  if (!startCallBack) return;
  const std::string id = std::to_string(mapId_);
  // An empty marker means this profile has not entered the mode before. Storing the text makes the
  // people count rise once per profile, while the count further down rises with each entry.
  if (UserData* user = UserData::Manage(); user && user->FirstPlayInfiniteMode().empty()) {
    user->FirstPlayInfiniteMode("firstPlayInfiniteMode");
    Analytics::count(EBPType::InfiniteGetIntoPeopleNumber, id);
  }
  Analytics::count(EBPType::InfiniteGetIntoNumber, id);
  startCallBack(mapId_);
}

// --- the window -----------------------------------------------------------------------------

void UIInterestingMode::init() {
  UIWindow::init();
  animation = child<UIAnimation>(AnimationPath);
  scroll = child<engine::ScrollRect>(ScrollPath);
  content = child(ContentPath);
  button(LeftPath, "MoveView", [this] { MoveView(-1); });
  button(RightPath, "MoveView", [this] { MoveView(1); });
  button(ClosePath, "windowClose", [this] { windowClose(); });
  // The buttons are bound before this exit, so a window without a page template can still be
  // closed.
  if (!content || content->childCount() == 0) return;
  engine::Transform* tmpl = content->GetChild(0);
  moveDis = engine::RectTransform::Of(tmpl->gameObject())->sizeDelta().x;

  DataManage* dm = DataManage::Manage();
  const DataTable* maps = dm ? dm->getTable<DMap>() : nullptr;
  bool first = true;
  std::vector<DMap*> records;
  if (maps) records = maps->records<DMap>();
  for (const DMap* map : records) {
    if (!map->isInteresting()) continue;
    engine::GameObject* pageObject = tmpl->gameObject();
    // The first map takes over the template page itself and only later maps get copies, so the
    // number of pages equals the number of maps shown.
    if (!first) {
      pageObject = copyTemplateChild(WindowName, std::string(ContentPath) + "/Item", content);
      // A failed copy ends the building, but the pages made so far stay usable.
      if (!pageObject) break;
    }
    first = false;
    pageObject->SetActive(true);
    auto* item = pageObject->AddComponent<UIInterestingItem>();
    item->Init(*map, [this](int id) { callBack_startGame(id); });
    itemList.push_back(item);
  }
  // Without an endless map the template page stays out of sight.
  if (first) tmpl->gameObject()->SetActive(false);
  if (Utils::IsOnPad())
    if (auto* layout = content->gameObject()->GetComponent<engine::HorizontalLayoutGroup>()) {
      layout->padding.top -= 100;
      layout->padding.left += 70;
      layout->padding.right += 70;
    }
}

void UIInterestingMode::show(std::function<void()> closeCallBack) {
  // A call while the window is open changes nothing, so the closing callback given first stays in
  // force.
  if (gameObject()->activeSelf()) return;
  // The window has to be shown before the pages are refreshed, because `ShowItem` starts a
  // countdown only on a page that is active in the hierarchy.
  UIWindow::show();
  if (animation) animation->show();
  closeCallBack_ = std::move(closeCallBack);
  for (UIInterestingItem* item : itemList) item->ShowItem();
}

int UIInterestingMode::page() const {
  return scroll ? scroll->currentPage() : 0;
}

void UIInterestingMode::MoveView(int step) {
  if (!content || content->childCount() <= 1 || !scroll) return;
  // Deliberate: the right button shows the next page and both stop at the ends; shifting the
  // content by a page each tap without a bound slid every page out of the window.
  scroll->ScrollToPage(scroll->currentPage() + step, false);
}

void UIInterestingMode::callBack_startGame(int mapId) {
  // Uses `close` and not `windowClose`: starting a game must not run the callback meant for a
  // player who leaves the window.
  close();
  // The profile's map stays the main level: the settlement goes back to it afterwards.
  MenuSteps::load(mapId);
}

void UIInterestingMode::windowClose() {
  close();
  if (animation) animation->close();
  if (closeCallBack_) closeCallBack_();
}
