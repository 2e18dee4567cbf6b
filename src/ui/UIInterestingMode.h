#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "engine/routine/Routine.h"
#include "ui/UIWindow.h"

struct DMap;
class UIAnimation;
class LocalizationConfig;
namespace engine {
class ScrollRect;
class TextElement;
}  // namespace engine

// One score task of an endless map: a target score and the gems it pays.
struct ModeTask {
  int target = 0;
  int reward = 0;
};

// The score tasks of an endless map's `tasteReward` ("score,gems;score,gems"). Entries that
// are not two numbers, aim at a score below 1 or pay negative gems are left out with a log
// line, so a bad row hides its entry instead of paying nonsense.
std::vector<ModeTask> modeTasks(const std::string& tasteReward, int mapId);
std::vector<ModeTask> modeTasks(const DMap& map);

// What a battle's score paid on an endless map.
struct ModeTaskPayout {
  int count = 0;   // tasks paid
  int total = 0;   // gems
  int target = 0;  // the highest target reached
};

// The tasks a score pays over the period's best: those it reaches for the first time
// (best < target <= score).
ModeTaskPayout modeTaskPayout(const std::vector<ModeTask>& tasks, int best, int score);

// Settles an endless battle: a task pays when the battle's score reaches its target for the
// first time in the period (the period's best was below it); the best score is raised. The
// caller opens the score-reach window with the payout, which pays the gems.
// Deliberate: a task pays once per period. Paying every task below each new best again let a
// player collect the same task over and over by beating the best by a point.
ModeTaskPayout payModeTasks(const DMap& map, int score);

// Starts a new period on an endless map: its end moves to now + tasteTime and the period's
// best goes back to 0, so its tasks can pay again.
void startModePeriod(int mapId);

// The countdown text: days, hours, minutes and seconds without leading zeros ("0:5:3:9").
std::string modeCountdownText(int64_t seconds);

// A task on a page: target, reward and the mark once the period's best reached it.
class ModeTaskAwardItem : public engine::Component {
 public:
  const char* typeName() const override { return "ModeTaskAwardItem"; }
  static constexpr const char* AwardScorePath = "AwardScore";
  static constexpr const char* NumPath = "Num";
  static constexpr const char* DonePath = "Done";

  void Init(const ModeTask& task);
  void Show(bool done);

  engine::TextElement* awardScore = nullptr;
  engine::TextElement* num = nullptr;
  engine::GameObject* done = nullptr;
};

// One endless map's page: title, description, picture, best score, the period's countdown,
// its tasks and the start button.
class UIInterestingItem : public engine::Component {
 public:
  const char* typeName() const override { return "UIInterestingItem"; }
  static constexpr const char* TitlePath = "TitleTip/Tip1";
  static constexpr const char* DesPath = "TitleTip/Tip2";
  static constexpr const char* ModlePath = "ModleShow";
  static constexpr const char* ScorePath = "MaxScore/ScoreNum";
  static constexpr const char* StartPath = "StartBtn";
  static constexpr const char* TimePath = "AwardTask/TimeShow";
  static constexpr const char* TasksPath = "AwardTask/AwardScoreView";
  static constexpr const char* DesKey = "Taste_Intro_1001";

  void Init(const DMap& map, std::function<void(int)> callBack);
  void ShowItem();
  void showInterestingDes();
  void btn_StartGame();
  int mapId() const { return mapId_; }

  LocalizationConfig* title = nullptr;
  LocalizationConfig* des = nullptr;
  engine::TextElement* maxScoreText = nullptr;
  engine::TextElement* timeText = nullptr;
  int64_t surplustime = 0;
  int64_t activtyTime = 0;  // seconds left in the period at the last tick
  int maxscore = 0;
  std::vector<ModeTaskAwardItem*> taskItems;
  std::vector<int> taskTargetNums;
  std::function<void(int)> startCallBack;

 private:
  engine::Routine countDown();
  void tick();

  int mapId_ = 0;
  std::string nameKey_;
};

// The endless maps side by side, a page each, with their periods and score tasks.
class UIInterestingMode : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIInterestingMode";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* ScrollPath = "window/ScrollView";
  static constexpr const char* ContentPath = "window/ScrollView/ViewPort/Content";
  static constexpr const char* LeftPath = "window/LeftBtn";
  static constexpr const char* RightPath = "window/RightBtn";
  static constexpr const char* ClosePath = "window/Close";

  void init() override;
  using UIWindow::show;
  // Ignored while the window is shown.
  void show(std::function<void()> closeCallBack);
  void show() override { show(nullptr); }
  void MoveView(int step);
  void callBack_startGame(int mapId);
  void windowClose();

  float moveDis = 0.0f;
  std::vector<UIInterestingItem*> itemList;
  // The page in view.
  int page() const;

 private:
  UIAnimation* animation = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::Transform* content = nullptr;
  std::function<void()> closeCallBack_;
};

// Adds the endless-mode window's child paths to UIWindow::childPaths.
void declareInterestingModePaths();
