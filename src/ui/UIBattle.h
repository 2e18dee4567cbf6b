#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Subscription.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "ui/UIWindow.h"

class LocalizationConfig;
class UISkillBtn;
class XPButton;
class XPPointer;
class XPProgres;
namespace engine {
class Image;
class TextElement;
}  // namespace engine

// The battle's screen. Opening it starts the battle; while it runs it shows the gold, the goal
// (kills, hostages, time left or score), the boss's life, the spawn tips, edge pointers to what
// the squad should reach, the slow motion and the two skill buttons; it offers the revival when
// the squad falls, and shows the outcome for 1.8 s before the settlement.
class UIBattle : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIBattle";
  const char* typeName() const override { return WindowName; }

  static constexpr const char* FormatText = "{0:d}/{1:d}";
  static constexpr const char* AllRoleDeathTips = "UI_Battle_fail02";
  static constexpr const char* GameOverTips = "UI_Battle_fail03";
  static constexpr float OutcomeSeconds = 1.8f;

  static constexpr const char* ScorePath = "Progres/Score/Score";
  static constexpr const char* GoldPath = "Gold/Text";
  static constexpr const char* PausePath = "Pause";
  static constexpr const char* GameProgresPath = "Progres/GameProgres";
  static constexpr const char* BossLifePath = "Progres/BossLife";
  static constexpr const char* SurvivorRolePath = "Progres/SurvivorRole";
  static constexpr const char* TimePath = "Progres/Timer/Time";
  static constexpr const char* SPointerPath = "SPointer";
  static constexpr const char* SPointersPath = "SPointers";
  static constexpr const char* HPointerPath = "HPointer";
  static constexpr const char* CPointerPath = "CPointer";
  static constexpr const char* RareBoxPath = "RareBox";
  static constexpr const char* SkillsPath = "Skills";
  static constexpr const char* Skill1Path = "Skills/SkillBtns/Skill_1";
  static constexpr const char* Skill2Path = "Skills/SkillBtns/Skill_2";
  static constexpr const char* SlowPath = "Slow";
  static constexpr const char* TaskTipsPath = "TaskTips";
  static constexpr const char* OverTipPath = "OverTip/Text";
  static constexpr const char* SuccessEffPath = "shengli";
  static constexpr const char* TimeTipsPath = "TimeTips/Tips";
  static constexpr const char* JoyStickPath = "JoyStick";

  void init() override;
  void show() override;
  // Opened by name (screenshots, developer commands): the battle is prepared behind it first
  // when no hub did it.
  static UIWindow* openOverMap();

  void onGoldChange(int gold);
  void onScoreChange(int score);
  void onTimeChange(int time);
  void onGameProgresChange(float p);
  void onBattleBossState(bool isOn);
  void onBossLifeChange(float p);
  void onSurvivorDis(const std::vector<engine::Vector3>& offsets);
  void onHostageDis(const engine::Vector3& v);
  void OnCarrierDis(const engine::Vector3& v);
  void onSlowRun(bool isSlow);
  void onEnemyTimeTips(const std::string& key);
  void pauseGame();
  void onFuHuo();
  void onGameOver(bool isSuccess);

  // The score rewards of an endless or rescue map: the "threshold,gems" entries of `tasteReward`
  // the new score reaches for the first time in the period (above the best, up to the score).
  struct ReachReward {
    int threshold = 0;  // the last threshold that counted
    int reward = 0;     // the gems of every entry that counted
    int count = 0;      // the entries that counted
  };
  static ReachReward reachReward(const std::string& tasteReward, int best, int score);

  // The windows of other screens the battle leads to; each one that is empty is skipped.
  struct OutcomeSteps {
    // The settlement, after the banner; without one the hub is shown again over the map.
    std::function<void(bool isSuccess)> settlement;
    // The endless and rescue maps' score reward: the last threshold reached and the gems.
    std::function<void(int threshold, int reward)> reachReward;
    // A won map that unlocks a hero: its DCharacter id.
    std::function<void(int roleId)> unlockRole;
    // The newbie guide's battle tasks, when the battle starts.
    std::function<void(int mapId)> startGuide;
  };
  static inline OutcomeSteps steps;
  static void resetForTests() { steps = {}; }
  static inline const bool kProcessReset = engine::ProcessState::add(&resetForTests);

  int doneTime = 0;
  XPProgres* gameProgres = nullptr;
  XPProgres* bossLifeProgres = nullptr;
  XPProgres* survivorRoleProgres = nullptr;
  XPPointer* s_pointer = nullptr;
  std::vector<XPPointer*> s_pointerArr;
  XPPointer* h_pointer = nullptr;
  XPPointer* c_pointer = nullptr;
  UISkillBtn* skillBtn_1 = nullptr;
  UISkillBtn* skillBtn_2 = nullptr;
  XPButton* pauseBtn = nullptr;

 private:
  void setProgresType();
  void showOutcome(bool isSuccess);
  void payReachRewards();
  static void setShown(engine::Component* c, bool shown);
  static void setShown(engine::Transform* t, bool shown);

  engine::TextElement* score = nullptr;
  engine::TextElement* gold = nullptr;
  engine::TextElement* time = nullptr;
  engine::Transform* timerBox_ = nullptr;
  engine::Transform* scoreBox_ = nullptr;
  engine::Transform* rareBox = nullptr;
  engine::Transform* SkillParent = nullptr;
  engine::Transform* slowMask = nullptr;
  engine::Transform* taskTips = nullptr;
  engine::Image* taskIcon = nullptr;
  LocalizationConfig* taskDes = nullptr;
  LocalizationConfig* overTipText = nullptr;
  engine::Transform* successEff = nullptr;
  LocalizationConfig* timeTipsText = nullptr;
  engine::Vector3 timeTipsStartScale{2.0f, 2.0f, 2.0f};

  bool outcomePending_ = false;
  engine::TimerHandle outcomeTimer_;
  engine::TimerHandle timeTipsTimer_;
  engine::TimerHandle taskTipsTimer_;
  engine::Sequence taskTipsSeq_;
  engine::Tweener timeTipsTween_;
  std::vector<engine::Subscription> subs_;
  engine::Subscription timeSub_;
  engine::Subscription progresSub_;
  engine::Subscription scoreSub_;
};

// Adds the battle HUD's child paths to UIWindow::childPaths.
void declareBattlePaths();
