/*
 * Lists the ordinary maps as sideways pages of chapters and lets the player load an open level or
 * sweep a cleared one. `init` creates chapters from consecutive map ids, and each chapter hands
 * the ids on to its level entries. `show` refreshes from the top down; the answers coming back up
 * tell which page holds the current map, and the list opens there. A tap travels from the toggle
 * through the select callback to `changeLevel`, which switches the map if needed and closes the
 * list. Only the page in view and its neighbours are kept active while scrolling.
 */
#include "ui/UILeveList.h"

#include <memory>

#include "battle/EnemyManage.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "data/DataManage.h"
#include "data/LocalizationConfig.h"
#include "data/Records.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "frame/GameConfig.h"
#include "frame/Res.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/Analytics.h"
#include "services/EBPType.h"
#include "ui/MenuSteps.h"
#include "ui/UIGameOver.h"
#include "ui/WindowManage.h"
#include "ui/XPButton.h"
#include "ui/XPToggle.h"

void declareLeveListPaths() {
  auto& paths = UIWindow::childPaths();
  const std::string chapter = std::string(UILeveList::ContentPath) + "/Chapter/";
  const std::string entry = chapter + UILLChapter::PagePath + "/Level1/";
  paths[UILeveList::WindowName] = {
      UILeveList::ClosePath,
      UILeveList::ScrollPath,
      UILeveList::ContentPath,
      chapter + UILLChapter::TitlePath,
      chapter + UILLChapter::PagePath,
      entry + UILLCLevel::LevePath,
      entry + UILLCLevel::NamePath,
      entry + UILLCLevel::ChallengePath,
      entry + UILLCLevel::AchievePath,
      entry + UILLCLevel::ChallengeBGPath,
      entry + UILLCLevel::DifficultyPath,
      entry + UILLCLevel::SweepPath,
      entry + UILLCLevel::LockPath,
  };
}

namespace {

// A missing child is logged, but a child lacking the component gives null without a message. The
// entries therefore check each part before using it.
template <typename T>
T* componentAt(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root->Find(path);
  if (!t) engine::Log::Warning("'", root->gameObject()->name(), "' has no child '", path, "'");
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// Gives null for an unknown id, after asking `contains` first. `UILeveList::init` relies on this
// when it probes for the chapter after the last one.
const DMap* mapRecord(int id) {
  DataManage* dm = DataManage::Manage();
  return dm && dm->getTable<DMap>() && dm->getTable<DMap>()->contains(id) ? dm->getData<DMap>(id)
                                                                          : nullptr;
}

// The map the hub stands on: the loaded one, else the profile's.
int currentMapId() {
  // The loaded map wins because it can differ from the profile's, as during an endless battle.
  // With neither a loaded map nor a profile the answer is 0.
  if (const MapManage* maps = MapManage::Manage())
    if (const DMap* map = maps->curMapDat()) return map->id;
  UserData* user = UserData::Manage();
  return user ? user->mapId() : 0;
}

}  // namespace

// --- a level --------------------------------------------------------------------------------

void UILLCLevel::init(std::function<void(int)> callBack) {
  engine::Transform* root = transform();
  leveText = componentAt<engine::Text>(root, LevePath);
  nameText = componentAt<LocalizationConfig>(root, NamePath);
  challengeText = componentAt<LocalizationConfig>(root, ChallengePath);
  if (engine::Transform* t = root->Find(AchievePath)) achieve = t->gameObject();
  challengeBg = componentAt<engine::Image>(root, ChallengeBGPath);
  difficulty = componentAt<engine::Image>(root, DifficultyPath);
  bg = gameObject()->GetComponent<engine::Image>();
  toggle = gameObject()->GetComponent<XPToggle>();
  if (toggle) toggleSub_ = toggle->OnValueChange.subscribe([this](bool on) { onValueChange(on); });
  sweepBtn = componentAt<XPButton>(root, SweepPath);
  if (sweepBtn)
    sweepBtn->addClick(typeName(), "SweepBtn_CallBack", [this] { SweepBtn_CallBack(); });
  selectCallBack = std::move(callBack);
}

const DMap* UILLCLevel::map() const {
  return mapRecord(showDataId);
}

void UILLCLevel::setData(int mapId) {
  // The id is stored first because `map()` looks the record up by it. An id without a record
  // leaves the texts alone, and `refreshShow` then shows the entry as locked.
  showDataId = mapId;
  const DMap* m = map();
  if (!m) return;
  // Numbers run on through the chapters: the map at start index + 1 shows "1", and the first of
  // the second chapter, at start index + 6, shows "6".
  if (leveText) leveText->setText(std::to_string(mapId - GameConfig::MapIdStartIndex));
  if (nameText) nameText->setKey(m->name);
  if (challengeText) challengeText->setKey(m->promptStart);
  if (m->difficulty > 0) {
    // Only the text component is switched off, not its object: the difficulty picture is a child
    // of that object and would vanish with it.
    if (leveText) leveText->setEnabled(false);
    if (difficulty) difficulty->gameObject()->SetActive(true);
    // Each picture changes only if its sprite was found, so a missing one leaves the layout's own
    // picture in place.
    if (auto s = Res::getLevelBg<engine::Sprite>(m->difficulty); s && bg) bg->setSprite(s);
    if (auto s = Res::getLevelChallengeBg<engine::Sprite>(m->difficulty); s && challengeBg)
      challengeBg->setSprite(s);
    if (auto s = Res::getLevelDifficultyIcon<engine::Sprite>(m->difficulty); s && difficulty)
      difficulty->setSprite(s);
  }
}

bool UILLCLevel::refreshShow() {
  const DMap* m = map();
  UserData* user = UserData::Manage();
  // The furthest level itself counts as open: with a `maxLevel` of 1007, map 1007 can be chosen
  // and 1008 is locked.
  const bool open = m && user && showDataId <= user->maxLevel();
  engine::Transform* show = transform()->Find(ShowPath);
  if (show) show->gameObject()->SetActive(open);
  if (engine::Transform* lock = transform()->Find(LockPath)) lock->gameObject()->SetActive(!open);
  if (!open) {
    if (toggle) {
      // The toggle is enabled for the change and disabled again afterwards, so a locked entry ends
      // up off and disabled. The flag keeps `onValueChange` from taking this for a tap.
      refreshing_ = true;
      toggle->setDisabled(false);
      toggle->setIsOn(false);
      toggle->setDisabled(true);
      refreshing_ = false;
    }
    // A locked level is never reported as the current one, even if its map is loaded. Its mark and
    // sweep button need no update, as they sit under the hidden `Show` object.
    return false;
  }
  const bool cleared = user->getMapChall(showDataId);
  if (achieve) achieve->SetActive(cleared);
  // Only a cleared level can be swept.
  if (sweepBtn) sweepBtn->gameObject()->SetActive(cleared);
  const bool current = showDataId == currentMapId();
  if (toggle) {
    toggle->setDisabled(false);
    // Deliberate: the refresh marks the current level without reporting it as a choice; as a
    // choice it would close the list before it opened.
    refreshing_ = true;
    toggle->setIsOn(current);
    refreshing_ = false;
  }
  return current;
}

void UILLCLevel::onValueChange(bool) {
  // Any tap on an open level chooses it (also the current one, which only closes the list).
  if (refreshing_ || !selectCallBack) return;
  selectCallBack(showDataId);
}

void UILLCLevel::SweepBtn_CallBack() {
  // The id and gold are taken now because the answer comes through a callback, which should not
  // depend on this entry still existing.
  const int mapId = showDataId;
  const DMap* m = map();
  const int gold = m ? m->passGold : 0;
  engine::Ref<UILLCLevel> self(this);
  // Whatever the advertisement service does, one answer pays at most once.
  auto paid = std::make_shared<bool>(false);
  ADManager::Manage()->showVideoAdvertising(
      SweepPlacement, [self, mapId, gold, paid](const std::string& result) {
        // Any answer other than "True" pays nothing and leaves `paid` unset, so a later "True" for
        // the same request can still pay.
        if (result != "True" || *paid) return;
        *paid = true;
        Analytics::count(EBPType::EachSweepsPerlevelNumbers, std::to_string(mapId));
        // The award window pays the level's clearing gold (three times over, as it does for
        // every gold award) whether or not the list is still open.
        WindowManage* manage = WindowManage::Manage();
        UIGetAward* award = manage ? manage->getWindow<UIGetAward>() : nullptr;
        if (!award) return;
        award->show({std::to_string(GoldItemId), std::to_string(gold)}, [self] {
          // The entry may be gone by the time the award window calls back, so the reference is
          // checked first.
          if (self) self->refreshShow();
          return true;
        });
      });
}

// --- a chapter ------------------------------------------------------------------------------

void UILLChapter::init(std::function<void(int)> callBack) {
  title = componentAt<LocalizationConfig>(transform(), TitlePath);
  levels.clear();
  if (engine::Transform* page = transform()->Find(PagePath))
    for (engine::Transform* entry : page->children()) {
      auto* level = entry->gameObject()->AddComponent<UILLCLevel>();
      level->init(callBack);
      levels.push_back(level);
    }
}

void UILLChapter::setData(int chapterIndex, int firstMapId) {
  CurChapterIndex = chapterIndex;
  // Ids are handed out in a row: a first id of 1006 and five entries give 1006 to 1010.
  for (size_t i = 0; i < levels.size(); ++i) levels[i]->setData(firstMapId + static_cast<int>(i));
}

bool UILLChapter::refreshShow() {
  if (title) title->setKey(ChapterKey, {CurChapterIndex});
  bool holds = false;
  // The call stands to the left of `||` on purpose. The other way round, entries after the current
  // level would be skipped and keep their old state.
  for (UILLCLevel* level : levels) holds = level->refreshShow() || holds;
  return holds;
}

// --- the list -------------------------------------------------------------------------------

void UILeveList::init() {
  UIWindow::init();
  button(ClosePath, "windowClose", [this] { windowClose(); });
  scroll = child<engine::ScrollRect>(ScrollPath);
  content = child(ContentPath);
  if (!content || content->childCount() == 0) return;
  engine::Transform* tmpl = content->GetChild(0);
  const float width = engine::RectTransform::Of(tmpl->gameObject())->sizeDelta().x;
  oneViewSize = width;
  const auto select = [this](int id) { changeLevel(id); };
  // The loop has no upper limit and stops at the first chapter whose first map has no record, so a
  // gap there also hides the chapters behind it. With five maps to a chapter, index 2 starts at
  // start index + 11.
  for (int index = 0;; ++index) {
    const int firstId = GameConfig::MapIdStartIndex + 1 + ChapterSize * index;
    if (!mapRecord(firstId)) break;
    engine::GameObject* page = tmpl->gameObject();
    if (index > 0) {
      page = copyTemplateChild(WindowName, std::string(ContentPath) + "/Chapter", content);
      if (!page) break;
      // Copies start hidden; `changeView` activates those near the page in view.
      page->SetActive(false);
      // Pages are placed by hand, one width apart: at a width of 800 the third page sits at x =
      // 1600.
      engine::RectTransform::Of(page)->setAnchoredPosition({oneViewSize * index, 0.0f});
    }
    auto* chapter = page->AddComponent<UILLChapter>();
    chapter->init(select);
    // Has to follow `init`, which collects the level entries that the ids are given to.
    chapter->setData(index + 1, firstId);
    chapterList.push_back(chapter);
  }
  if (chapterList.empty()) tmpl->gameObject()->SetActive(false);
  engine::RectTransform* area = engine::RectTransform::Of(content->gameObject());
  // The content must be as wide as all its pages together, for example 2400 for three pages of
  // 800. Without chapters it keeps the width of one page.
  area->setSizeDelta(
      {width * static_cast<float>(std::max<size_t>(1, chapterList.size())), area->sizeDelta().y});
  if (Utils::IsOnPad()) {
    engine::Vector2 p = area->anchoredPosition();
    p.y -= 280.0f;
    area->setAnchoredPosition(p);
  }
  if (scroll)
    scrollSub_ = scroll->onValueChanged.subscribe([this](engine::Vector2) { scrollValueChange(); });
}

void UILeveList::refreshShow() {
  // The index changes only when a chapter holds the current map. Otherwise it keeps its value,
  // which is why `show` sets it to 0 beforehand and falls back to the first page.
  for (size_t i = 0; i < chapterList.size(); ++i)
    if (chapterList[i]->refreshShow()) curPosIndex = static_cast<int>(i);
}

void UILeveList::show(std::function<void()> closeCallBack) {
  curPosIndex = 0;
  refreshShow();
  UIWindow::show();
  closeCallBack_ = std::move(closeCallBack);
  if (scroll) {
    // Movement left from an earlier scroll is stopped first, so it cannot carry the list away from
    // the chosen page.
    scroll->StopMovement();
    scroll->ScrollToPage(curPosIndex, false);
  } else if (content) {
    engine::RectTransform* area = engine::RectTransform::Of(content->gameObject());
    area->setAnchoredPosition({-oneViewSize * curPosIndex, area->anchoredPosition().y});
  }
  // Called directly so that the right pages are active even if the placement above raises no
  // scroll event.
  changeView(curPosIndex);
}

void UILeveList::changeView(int index) {
  for (size_t i = 0; i < chapterList.size(); ++i) {
    // For index 3 the pages 2, 3 and 4 are active. Keeping the neighbours ready means a drag to
    // either side does not uncover an empty space.
    const int d = static_cast<int>(i) - index;
    chapterList[i]->gameObject()->SetActive(d >= -1 && d <= 1);
  }
}

void UILeveList::scrollValueChange() {
  // `init` may have left early without a page width, and the division below needs one above zero.
  if (!content || oneViewSize <= 0) return;
  const float x = engine::RectTransform::Of(content->gameObject())->anchoredPosition().x;
  // Content moves to negative x as the list advances. The cast drops the fraction: x = -1300 at a
  // width of 800 gives page 1, and page 2, already partly in view, is active as its neighbour.
  changeView(static_cast<int>(-x / oneViewSize));
}

void UILeveList::changeLevel(int mapId) {
  if (mapId != currentMapId()) {
    // The fighters of the old map are cleared before the new one is loaded. Choosing the current
    // map skips all of this and only closes the list.
    if (RoleManage* roles = RoleManage::Manage()) roles->clear();
    if (EnemyManage* enemies = EnemyManage::Manage()) enemies->clear();
    // The chosen level becomes the profile's: the hub starts it and battles return to it.
    if (UserData* user = UserData::Manage()) user->mapId(mapId);
    MenuSteps::load(mapId);
  }
  windowClose();
}

void UILeveList::windowClose() {
  close();
  // Runs after `close` and also after a level was chosen, since `changeLevel` ends here too.
  if (closeCallBack_) closeCallBack_();
}
