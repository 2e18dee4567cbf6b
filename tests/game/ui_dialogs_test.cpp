/*
 * Drives the pause, quit and revival dialogs by tapping their buttons, then checks the game state,
 * events and saved data each choice leaves behind. The fixture fills the window steps before each
 * dialog test, since the pause and quit dialogs are opened through them, and installs a journal
 * that collects analytics. The template test runs without that fixture, so it registers the window
 * components itself, and feeds the checker a deliberately incomplete folder. The last test
 * switches language under an open window.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compose/WindowChecker.h"
#include "data/GameTables.h"
#include "data/Localization.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "recording_analytics.h"
#include "run_command.h"
#include "services/ScriptedAdMediation.h"
#include "ui/UIDialogs.h"
#include "ui_window_fixture.h"

namespace {

// Answers yes to both consent questions, so that consent does not stop the scripted videos from
// playing.
class AgreedConsent : public IAdConsent {
 public:
  void init() override {}
  bool agreedToPrivacyPolicy() const override { return true; }
  bool agreedToAdvertisingNotice() const override { return true; }
};

// The shipped dialog templates, through GameMain's window steps and taps at their paths.
class DialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    GameMain::fillWindowSteps();
    journal = AnalyticsJournal::install();
  }
  std::shared_ptr<AnalyticsJournal> journal;
};

TEST_F(DialogTest, PauseContinuesOrLeavesTheBattleAsLost) {
  GameConfig::IsBattle(true);
  std::vector<bool> overs;
  auto sub = GameEvents::OnGameOver.subscribe(nullptr, [&](bool won) { overs.push_back(won); });
  GameMain::windows().showPause();
  UIPause* pause = window<UIPause>();
  ASSERT_TRUE(pause->gameObject()->activeSelf());
  EXPECT_TRUE(GameConfig::IsPauseGame());
  tap(pause, UIPause::ContinuePath);
  EXPECT_FALSE(pause->gameObject()->activeSelf());
  EXPECT_FALSE(GameConfig::IsPauseGame());
  EXPECT_TRUE(overs.empty());

  // The second opening leaves by the menu button: the pause flag must be cleared here too, and the
  // battle reported once, as lost.
  GameMain::windows().showPause();
  tap(pause, UIPause::MenuPath);
  EXPECT_FALSE(GameConfig::IsPauseGame());
  EXPECT_TRUE(WindowManage::Manage()->stack().empty());
  EXPECT_EQ(overs, (std::vector<bool>{false}));  // no reward map loaded
}

TEST_F(DialogTest, TheQuitQuestionStaysOrSavesAndEnds) {
  GameMain::windows().showQuitDialog();
  UIQuitgame* quit = window<UIQuitgame>();
  ASSERT_TRUE(quit->gameObject()->activeSelf());
  frames(8);
  tap(quit, UIQuitgame::NoPath);
  EXPECT_FALSE(quit->gameObject()->activeSelf());

  bool ended = false;
  auto sub = engine::Application::quitting().subscribe([&] { ended = true; });
  GameMain::windows().showQuitDialog();
  frames(8);
  // Zeroed so that a positive value after the tap can only come from the save made on quitting.
  UserData::Manage()->offlineTime(0);
  tap(quit, UIQuitgame::OkPath);
  EXPECT_TRUE(ended);
  EXPECT_GT(UserData::Manage()->offlineTime(), 0);
}

TEST_F(DialogTest, ARefusedRevivalResumesTheCountdownWhereItStood) {
  auto m = std::make_unique<ScriptedAdMediation>();
  // The manager takes ownership of the mediation below, so this plain pointer is kept to script
  // answers and read the shows afterwards.
  ScriptedAdMediation* ads = m.get();
  ADManager::Manage()->useServices(std::move(m), std::make_unique<AgreedConsent>());
  // Answers are used in order: the first tap gets the refused video, the second the rewarded one.
  // At 40 frames a second, each 0.5 s video lasts 20 frames.
  ads->videoAnswers.push_back({.watchSeconds = 0.5f, .rewarded = false});
  ads->videoAnswers.push_back({.watchSeconds = 0.5f, .rewarded = true});
  GameConfig::EachShutFuHuoTimes = 3;

  UIResurrection* res = window<UIResurrection>();
  auto* text = res->transform()->Find(UIResurrection::TextPath)->GetComponent<engine::Text>();
  int lost = 0, revived = 0;
  res->show([&] { ++revived; }, [&] { ++lost; });
  EXPECT_TRUE(GameConfig::IsFuHuo());
  EXPECT_EQ(text->getText(), "3");
  frames(20);  // 0.5 s: two seconds left
  tap(res, UIResurrection::ResBtnPath);
  frames(40);  // the refused video plays while the countdown waits
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(text->getText(), "2");
  frames(40);
  EXPECT_EQ(text->getText(), "1");
  EXPECT_EQ(lost, 0);
  // The waits now add up to 142 frames, or 3.55 s, just over the three-second count plus the 0.5 s
  // video, so the loss falls within this stretch.
  frames(42);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(res->gameObject()->activeSelf());
  EXPECT_FALSE(GameConfig::IsFuHuo());
  // The count is back at its full three seconds, ready for the next offer.
  EXPECT_EQ(res->time, 3);

  // A second offer, taken: one revival spent and reported with the map.
  res->show({}, {});
  tap(res, UIResurrection::ResBtnPath);
  frames(40);
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(lost, 1);
  // Three revivals were allowed and the refused video cost none, so one rewarded video leaves two.
  EXPECT_EQ(GameConfig::EachShutFuHuoTimes, 2);
  EXPECT_FALSE(res->gameObject()->activeSelf());
  const std::vector<std::string> reported{"EachResurrectionNumber", "EachResurrectionNumber1",
                                          std::to_string(UserData::Manage()->mapId())};
  EXPECT_NE(std::find(journal->counted.begin(), journal->counted.end(), reported),
            journal->counted.end());
  // The refused video counts as a show as well.
  ASSERT_EQ(ads->shows.size(), 2u);
  EXPECT_EQ(ads->shows[0].placement, 9);
}

// The shipped templates are the generator's output, and the check finds what windows miss.
TEST(WindowTemplates, CommittedTemplatesMatchTheGeneratorAndTheCheckFindsMissingPaths) {
  // The script's error output is merged into its normal output, so a failed check prints its
  // reason with the expectation.
  const CommandResult gen =
      runCommand("python3 " + std::string(KR_SOURCE_DIR) + "/tools/gen_windows.py --check 2>&1");
  EXPECT_EQ(gen.status, 0) << gen.out;

  registerWindowComponents();
  // The process id keeps test runs going on at the same time out of each other's folders.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kr_windows_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "UIWindow");
  // This pause template has a Continue child with an unknown text key and no Menu child, and it is
  // the only template in the folder.
  std::ofstream(dir / "UIWindow/UIPause.prefab.json")
      << R"({"name": "UIPause", "children": [{"name": "Continue", "components": [
            {"type": "LocalizationConfig", "Key": "UI_No_Such_Key", "Text": true}]}]})";
  std::vector<std::string> problems;
  // The only key the checker is told about, which makes the template's own key unknown.
  const std::set<std::string> keys{"UI_Pause_Resume"};
  WindowChecker(dir.string(), &keys)
      .run([&](const std::string& file, const std::string& what, const std::string& message) {
        problems.push_back(file + " " + what + ": " + message);
      });
  // The folder can go before the expectations, because the findings are already held as strings.
  std::filesystem::remove_all(dir);
  auto has = [&](const std::string& fragment) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(fragment) != std::string::npos; });
  };
  EXPECT_TRUE(has("UIWindow/UIPause.prefab.json Menu: child path")) << problems.size();
  // Continue exists in the template, so only its text key may be reported, not its path.
  EXPECT_FALSE(has("UIPause.prefab.json Continue: child path"));
  EXPECT_TRUE(has("Continue: text key 'UI_No_Such_Key'"));
  // With no file for this window there is no child to name, so the finding carries a dash in that
  // place.
  EXPECT_TRUE(has("UIWindow/UIQuitgame.prefab.json -: no template"));
}

}  // namespace

namespace {

// Window texts come from the language table and follow a switch while the window is open.
TEST_F(DialogTest, AnOpenWindowsTextsFollowALanguageSwitch) {
  auto* texts = engine::GameObject::Create("Texts")->AddComponent<Localization>();
  texts->init(GameTables::getDataTablePath(GameTables::kLanguageTable));
  // English is set before the window opens, so the first text read has a known language.
  texts->setLanguage(LanguageType::EN);
  GameMain::windows().showPause();
  UIPause* pause = window<UIPause>();
  frames(1);
  auto* resume = pause->transform()->Find("Continue/Text")->GetComponent<engine::Text>();
  EXPECT_EQ(resume->getText(), texts->getValue("UI_Pause_Resume"));
  EXPECT_EQ(resume->getText(), "Resume");
  // No frame runs between the switch and the next check, so the open window's text must change
  // within this call.
  texts->setLanguage(LanguageType::DE);
  EXPECT_EQ(resume->getText(), texts->getValue("UI_Pause_Resume"));
  EXPECT_NE(resume->getText(), "Resume");
  // Every keyed text of the window has a text in every language.
  for (const std::string& code : LanguageType::all()) {
    // Switching with the window still open tests each language through the same text objects, and
    // a failure names the language and the object left empty.
    texts->setLanguage(code);
    for (auto* t : pause->gameObject()->GetComponentsInChildren<engine::Text>(true))
      EXPECT_FALSE(t->getText().empty()) << code << " " << t->gameObject()->name();
  }
}

}  // namespace
