#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "ui/UIWindow.h"

struct DMap;
class LocalizationConfig;
class XPButton;
class XPToggle;
namespace engine {
class Image;
class ScrollRect;
class Text;
}  // namespace engine

// One level on a chapter page: number (or difficulty mark), name, challenge and its mark, the
// sweep button. Open levels up to the profile's furthest map can be chosen.
class UILLCLevel : public engine::Component {
 public:
  const char* typeName() const override { return "UILLCLevel"; }
  static constexpr const char* ShowPath = "Show";
  static constexpr const char* LevePath = "Show/Leve";
  static constexpr const char* NamePath = "Show/Name";
  static constexpr const char* ChallengePath = "Show/Challenge";
  static constexpr const char* AchievePath = "Show/Achieve";
  static constexpr const char* ChallengeBGPath = "Show/ChallengeBG";
  static constexpr const char* DifficultyPath = "Show/Leve/difficulty";
  static constexpr const char* SweepPath = "Show/SweepAway";
  static constexpr const char* LockPath = "Lock";
  static constexpr int SweepPlacement = 0;
  // The gold item a sweep pays in.
  static constexpr int GoldItemId = 3001;

  void init(std::function<void(int)> callBack);
  void setData(int mapId);
  // Whether this is the current map.
  bool refreshShow();
  void onValueChange(bool isOn);
  void SweepBtn_CallBack();

  engine::Text* leveText = nullptr;
  LocalizationConfig* nameText = nullptr;
  LocalizationConfig* challengeText = nullptr;
  engine::GameObject* achieve = nullptr;
  XPToggle* toggle = nullptr;
  int showDataId = 0;
  engine::Image* bg = nullptr;
  engine::Image* challengeBg = nullptr;
  engine::Image* difficulty = nullptr;
  XPButton* sweepBtn = nullptr;
  std::function<void(int)> selectCallBack;

 private:
  const DMap* map() const;
  // The toggle is being set by the refresh, not by a tap.
  bool refreshing_ = false;
  engine::Subscription toggleSub_;
};

// One chapter: its title and five level entries.
class UILLChapter : public engine::Component {
 public:
  const char* typeName() const override { return "UILLChapter"; }
  static constexpr const char* TitlePath = "Title/Text";
  static constexpr const char* PagePath = "Page";
  static constexpr const char* ChapterKey = "UI_List_Chapter";

  void init(std::function<void(int)> callBack);
  void setData(int chapterIndex, int firstMapId);
  // Whether it holds the current map.
  bool refreshShow();

  LocalizationConfig* title = nullptr;
  std::vector<UILLCLevel*> levels;
  int CurChapterIndex = 0;
};

// The level list: chapters of five maps, paged sideways; choose an open level or sweep a
// cleared one for a video.
class UILeveList : public UIWindow {
 public:
  static constexpr const char* WindowName = "UILeveList";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* ClosePath = "window/Close";
  static constexpr const char* ScrollPath = "window/Scroll View";
  static constexpr const char* ContentPath = "window/Scroll View/Viewport/Content";
  static constexpr int ChapterSize = 5;

  void init() override;
  using UIWindow::show;
  void show(std::function<void()> closeCallBack);
  void show() override { show(nullptr); }
  void refreshShow();
  void changeView(int index);
  void scrollValueChange();
  void changeLevel(int mapId);
  void windowClose();

  std::vector<UILLChapter*> chapterList;
  int curPosIndex = 0;
  float oneViewSize = 0.0f;
  engine::Transform* content = nullptr;

 private:
  engine::ScrollRect* scroll = nullptr;
  engine::Subscription scrollSub_;
  std::function<void()> closeCallBack_;
};

// Adds the level list's child paths to UIWindow::childPaths.
void declareLeveListPaths();
