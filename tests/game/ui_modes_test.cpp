#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleFlow.h"
#include "data/DataManage.h"
#include "data/LocalizationConfig.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "recording_analytics.h"
#include "services/ScriptedAdMediation.h"
#include "ui/UIGameOver.h"
#include "ui/UIInterestingMode.h"
#include "ui/UILeveList.h"
#include "ui/XPToggle.h"
#include "ui_window_fixture.h"

namespace {

class AgreedConsent : public IAdConsent {
 public:
  void init() override {}
  bool agreedToPrivacyPolicy() const override { return true; }
  bool agreedToAdvertisingNotice() const override { return true; }
};

constexpr int64_t kStart = 1'800'000'000;

DMap level(int id, int difficulty = 0) {
  DMap m;
  m.id = id;
  m.name = "Map_Name_" + std::to_string(id);
  m.promptStart = "Map_Task_" + std::to_string(id);
  m.type = 1;
  m.difficulty = difficulty;
  m.passGold = 100 + id % 100;
  m.levNum = id - 4000;
  return m;
}

DMap endless(int id, const std::string& tasks, int minutes) {
  DMap m = level(id);
  m.type = 11;
  m.tasteReward = tasks;
  m.tasteTime = minutes;
  m.levNum = -1;
  return m;
}

// The shipped endless and level list windows over a small map table: levels 4001–4012 (4005
// of difficulty 2) and two endless maps, a hand-moved clock, scripted advertisements and a
// recording map loader.
class ModesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    clock_ = std::make_unique<engine::ScopedClock>(clock);
    journal = AnalyticsJournal::install();
    auto m = std::make_unique<ScriptedAdMediation>();
    ads = m.get();
    ads->defaultAnswer.watchSeconds = 0.5f;
    ADManager::Manage()->useServices(std::move(m), std::make_unique<AgreedConsent>());
    BattleFlow::Manage()->mapLoadStep = [this](int id) { loads.push_back(id); };
  }
  void TearDown() override {
    clock_.reset();
    WindowTest::TearDown();
  }
  void useMaps(std::vector<DMap> maps) { DataManage::Manage()->cacheTable("DMap", maps); }
  void useShippedShape() {
    std::vector<DMap> maps;
    for (int id = 4001; id <= 4012; ++id) maps.push_back(level(id, id == 4005 ? 2 : 0));
    maps.push_back(endless(4501, "100,5;300,10;600,20;1000,30;2000,40", 1440));
    maps.push_back(endless(4502, "50,1;100,2;150,3;200,4;250,5", 60));
    useMaps(std::move(maps));
    std::vector<DItem> items(1);
    items[0].id = UILLCLevel::GoldItemId;
    items[0].type = ItemType::Gold;
    items[0].icon = 3001;
    DataManage::Manage()->cacheTable("DItem", items);
  }
  const DMap& map(int id) { return *DataManage::Manage()->getData<DMap>(id); }
  bool active(UIWindow* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }
  std::string textOf(UIWindow* w, const std::string& path) {
    return w->transform()->Find(path)->GetComponent<engine::Text>()->getText();
  }
  // Seconds of game and wall clock together, one frame at a time.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 40); ++i) {
      if (i % 40 == 0) clock.advance(1);
      frames(1);
    }
  }
  int counted(const std::string& id) {
    return static_cast<int>(std::count_if(journal->counted.begin(), journal->counted.end(),
                                          [&](const auto& c) { return c[0] == id; }));
  }

  engine::ManualClock clock{kStart};
  std::shared_ptr<AnalyticsJournal> journal;
  ScriptedAdMediation* ads = nullptr;
  std::vector<int> loads;

 private:
  std::unique_ptr<engine::ScopedClock> clock_;
};

const std::string kPage = std::string(UIInterestingMode::ContentPath) + "/Item/";

std::string taskPath(int i, const char* part) {
  return kPage + UIInterestingItem::TasksPath + "/Task" + std::to_string(i) + "/" + part;
}

TEST(ModeCountdown, ReadsDaysHoursMinutesSecondsWithoutLeadingZeros) {
  const std::pair<int64_t, const char*> cases[] = {{5 * 3600 + 3 * 60 + 9, "0:5:3:9"},
                                                   {86399, "0:23:59:59"},
                                                   {86400 + 3661, "1:1:1:1"},
                                                   {0, "0:0:0:0"},
                                                   {-5, "0:0:0:0"}};
  for (auto [s, text] : cases) EXPECT_EQ(modeCountdownText(s), text) << s;
}

// A period runs down, the tasks each pay once within it, a clock set back changes nothing, and
// the next period starts with the best score and the tasks cleared.
TEST_F(ModesTest, APeriodPaysEachTaskOnceAndTheNextOneStartsAfresh) {
  useShippedShape();
  UserData* user = UserData::Manage();
  user->saveMaxScoreByMapId(4502, 120);
  UIInterestingMode* mode = window<UIInterestingMode>();
  mode->show();
  EXPECT_EQ(user->getSurplusTimeByMapId(4501), kStart + 1440 * 60);
  EXPECT_EQ(user->getMaxScoreByMapId(4502), 120) << "the first period keeps the best";
  EXPECT_EQ(textOf(mode, kPage + UIInterestingItem::TimePath), "1:0:0:0");
  seconds(1.01);
  EXPECT_EQ(textOf(mode, kPage + UIInterestingItem::TimePath), "0:23:59:59");
  EXPECT_EQ(textOf(mode, taskPath(2, "AwardScore")), "300");
  EXPECT_EQ(textOf(mode, taskPath(2, "Num")), "10");

  // Battles on the map: 400 reaches the first two targets, 350 nothing, 700 only the third.
  ModeTaskPayout paid = payModeTasks(map(4501), 400);
  EXPECT_EQ((std::vector<int>{paid.count, paid.total, paid.target}),
            (std::vector<int>{2, 15, 300}));
  EXPECT_EQ(payModeTasks(map(4501), 350).count, 0);
  paid = payModeTasks(map(4501), 700);
  EXPECT_EQ((std::vector<int>{paid.count, paid.total, paid.target}),
            (std::vector<int>{1, 20, 600}));
  EXPECT_EQ(user->getMaxScoreByMapId(4501), 700);
  EXPECT_EQ(counted("InfiniteRewardNumber"), 2);

  mode->windowClose();
  mode->show();
  EXPECT_EQ(textOf(mode, kPage + UIInterestingItem::ScorePath), "700");
  EXPECT_TRUE(active(mode, taskPath(3, "Done")));
  EXPECT_FALSE(active(mode, taskPath(4, "Done")));

  // The clock set back two days: a longer wait, never an early new period.
  clock.set(kStart - 2 * 86400);
  seconds(1.1);
  EXPECT_EQ(user->getSurplusTimeByMapId(4501), kStart + 1440 * 60);
  EXPECT_EQ(user->getMaxScoreByMapId(4501), 700);

  // One second before the end nothing happens; at the end a new period starts.
  clock.set(kStart + 1440 * 60 - 2);
  seconds(1.1);
  EXPECT_EQ(textOf(mode, kPage + UIInterestingItem::TimePath), "0:0:0:1");
  EXPECT_EQ(user->getMaxScoreByMapId(4501), 700);
  seconds(1.1);
  const int64_t newEnd = user->getSurplusTimeByMapId(4501);
  EXPECT_GE(newEnd, kStart + 2 * 1440 * 60);
  EXPECT_EQ(user->getMaxScoreByMapId(4501), 0);
  EXPECT_EQ(textOf(mode, kPage + UIInterestingItem::ScorePath), "0");
  EXPECT_FALSE(active(mode, taskPath(1, "Done")));
  paid = payModeTasks(map(4501), 400);
  EXPECT_EQ((std::vector<int>{paid.count, paid.total}), (std::vector<int>{2, 15}));
  // The other map's shorter periods run on their own.
  EXPECT_GT(user->getSurplusTimeByMapId(4502), kStart + 60 * 60);
  EXPECT_NE(user->getSurplusTimeByMapId(4502), newEnd);
}

// Paging between the endless maps stops at both ends; Start closes the window and loads the
// page's map, counting the first endless start ever once.
TEST_F(ModesTest, PagesStopAtTheEndsAndStartLoadsThePagesMap) {
  useShippedShape();
  UIInterestingMode* mode = window<UIInterestingMode>();
  ASSERT_EQ(mode->itemList.size(), 2u);
  mode->show();
  tap(mode, UIInterestingMode::LeftPath);
  EXPECT_EQ(mode->page(), 0);
  tap(mode, UIInterestingMode::RightPath);
  tap(mode, UIInterestingMode::RightPath);
  EXPECT_EQ(mode->page(), 1);

  // The second page's start button is the copy's.
  engine::Transform* content = mode->transform()->Find(UIInterestingMode::ContentPath);
  ASSERT_EQ(content->childCount(), 2);
  const std::string second = std::string(UIInterestingMode::ContentPath) + "/" +
                             content->GetChild(1)->gameObject()->name();
  ASSERT_NE(content->GetChild(1)->gameObject(), content->GetChild(0)->gameObject());
  engine::Transform* start = content->GetChild(1)->Find(UIInterestingItem::StartPath);
  ASSERT_NE(start, nullptr);
  const engine::Vector2 p = centreOf(start);
  engine::UISystem::get().pointerDown(p);
  frames(1);
  engine::UISystem::get().pointerUp(p);
  EXPECT_EQ(loads, std::vector<int>{4502});
  EXPECT_FALSE(mode->gameObject()->activeSelf());
  EXPECT_EQ(UserData::Manage()->FirstPlayInfiniteMode(), "firstPlayInfiniteMode");

  mode->show();
  tap(mode, UIInterestingMode::LeftPath);
  tap(mode, kPage + UIInterestingItem::StartPath);
  EXPECT_EQ(loads, (std::vector<int>{4502, 4501}));
  EXPECT_EQ(counted("InfiniteGetIntoPeopleNumber"), 1);
  EXPECT_EQ(counted("InfiniteGetIntoNumber"), 2);
  EXPECT_EQ(UserData::Manage()->mapId(), 4001) << "the main level stays the profile's";
}

// A bad task row hides its entry (logged) and pays nothing; a map with one endless page has
// nowhere to page to.
TEST_F(ModesTest, BadTaskRowsAreHiddenAndNeverPaid) {
  useMaps({level(4001), endless(4501, "100,5;abc;0,3;200,-4", 60)});
  engine::Log::Capture log;
  UIInterestingMode* mode = window<UIInterestingMode>();
  mode->show();
  EXPECT_TRUE(active(mode, taskPath(1, "AwardScore")));
  for (int i = 2; i <= 5; ++i) EXPECT_FALSE(active(mode, taskPath(i, "AwardScore"))) << i;
  EXPECT_TRUE(log.contains("score task 0,3 left out"));
  EXPECT_TRUE(log.contains("score task 200,-4 left out"));
  const ModeTaskPayout paid = payModeTasks(map(4501), 500);
  EXPECT_EQ((std::vector<int>{paid.count, paid.total}), (std::vector<int>{1, 5}));
  tap(mode, UIInterestingMode::RightPath);
  EXPECT_EQ(mode->page(), 0);
}

const std::string kChapter = std::string(UILeveList::ContentPath) + "/Chapter/";

// Levels 4001–4012 make three chapters, the last with 4013–4015 closed; the list opens on the
// current level's chapter without reloading it, and choosing another level loads that one.
TEST_F(ModesTest, TheLevelListShowsChaptersOfFiveAndSwitchesTheLevel) {
  useShippedShape();
  UserData* user = UserData::Manage();
  user->maxLevel(4007);
  user->mapId(4007);
  UILeveList* list = window<UILeveList>();
  ASSERT_EQ(list->chapterList.size(), 3u);
  list->show();
  EXPECT_EQ(list->curPosIndex, 1);
  for (UILLChapter* c : list->chapterList) EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_TRUE(loads.empty());

  std::vector<int> open, marked;
  for (UILLChapter* c : list->chapterList)
    for (UILLCLevel* l : c->levels) {
      if (l->transform()->Find(UILLCLevel::ShowPath)->gameObject()->activeSelf())
        open.push_back(l->showDataId);
      if (l->toggle->isOn()) marked.push_back(l->showDataId);
    }
  EXPECT_EQ(open, (std::vector<int>{4001, 4002, 4003, 4004, 4005, 4006, 4007}));
  EXPECT_EQ(marked, std::vector<int>{4007});
  UILLChapter* last = list->chapterList[2];
  EXPECT_EQ(last->levels[4]->showDataId, 4015);
  EXPECT_TRUE(last->levels[4]->toggle->isDisabled());
  EXPECT_EQ(std::get<int64_t>(last->title->textParams()->front().value()), 3);

  // 4005 is of difficulty 2: its mark instead of its number.
  UILLCLevel* hard = list->chapterList[0]->levels[4];
  EXPECT_FALSE(hard->leveText->enabled());
  EXPECT_TRUE(hard->difficulty->gameObject()->activeSelf());

  // The current level only closes the list; an open one in view loads.
  const std::string second = std::string(UILeveList::ContentPath) + "/" +
                             list->chapterList[1]->gameObject()->name() + "/Page/";
  auto tapEntry = [&](UILLCLevel* l) {
    const engine::Vector2 p = centreOf(l->transform());
    engine::UISystem::get().pointerDown(p);
    frames(1);
    engine::UISystem::get().pointerUp(p);
  };
  tapEntry(list->chapterList[1]->levels[1]);  // 4007
  EXPECT_FALSE(list->gameObject()->activeSelf());
  EXPECT_TRUE(loads.empty());
  list->show();
  tapEntry(list->chapterList[1]->levels[0]);  // 4006
  EXPECT_EQ(loads, std::vector<int>{4006});
  EXPECT_EQ(user->mapId(), 4006);
  EXPECT_FALSE(list->gameObject()->activeSelf());
  // A closed level takes no tap.
  list->show();
  tapEntry(list->chapterList[1]->levels[2]);  // 4008
  EXPECT_EQ(loads, std::vector<int>{4006});
  EXPECT_TRUE(list->gameObject()->activeSelf());
}

// A cleared level sweeps for a video: the award window pays the level's clearing gold (three
// times, as for every gold award) once, reported with the map.
// A refused, unfilled or repeated answer pays nothing more and leaves the list usable; an
// answer after the list closed still pays once.
TEST_F(ModesTest, ASweepPaysOnceForAWatchedVideoAndNothingOtherwise) {
  useShippedShape();
  UserData* user = UserData::Manage();
  user->maxLevel(4003);
  user->mapId(4003);
  user->saveMapChall(4002, 1);
  UILeveList* list = window<UILeveList>();
  list->show();
  UILLCLevel* cleared = list->chapterList[0]->levels[1];
  const std::string sweep =
      std::string(UILeveList::ContentPath) + "/Chapter/Page/Level2/" + UILLCLevel::SweepPath;
  EXPECT_TRUE(active(list, sweep));
  EXPECT_TRUE(active(list, std::string(UILeveList::ContentPath) + "/Chapter/Page/Level2/" +
                               UILLCLevel::AchievePath));
  EXPECT_FALSE(active(
      list, std::string(UILeveList::ContentPath) + "/Chapter/Page/Level3/" + UILLCLevel::SweepPath))
      << "not cleared yet";
  const int gold = user->gold();
  const int pay = map(4002).passGold;

  struct Case {
    const char* what;
    bool fill;
    ScriptedAdMediation::Answer answer;
    bool closeFirst;
    int paid;
  } cases[] = {
      {"no fill", false, {}, false, 0},
      {"closed early", true, {.watchSeconds = 0.3f, .rewarded = false}, false, 0},
      {"watched", true, {.watchSeconds = 0.3f, .rewarded = true}, false, pay},
      {"late reward after the list closed",
       true,
       {.watchSeconds = 0.3f, .rewarded = true, .rewardLateBy = 0.3f},
       true,
       pay},
  };
  int expected = gold;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!list->gameObject()->activeSelf()) list->show();
    ads->fill = c.fill;
    if (c.fill) ads->videoAnswers.push_back(c.answer);
    tap(list, sweep);
    if (c.closeFirst) tap(list, UILeveList::ClosePath);
    frames(60);
    expected += 3 * c.paid;
    EXPECT_EQ(user->gold(), expected);
    UIGetAward* award = window<UIGetAward>();
    EXPECT_EQ(award->gameObject()->activeSelf(), c.paid > 0);
    if (c.paid > 0) {
      frames(10);
      tap(award, UIGetAward::OkPath);
      frames(40);
      EXPECT_FALSE(award->gameObject()->activeSelf());
      EXPECT_EQ(list->gameObject()->activeSelf(), !c.closeFirst) << "back to the list";
    }
    // A repeated answer from the service finds nobody waiting.
    ADManager::Manage()->SDKVideoAD_callBack("True");
    EXPECT_EQ(user->gold(), expected);
    EXPECT_TRUE(loads.empty());
  }
  EXPECT_EQ(counted("EachSweepsPerlevelNumbers"), 2);
  const std::vector<std::string> sweptEvent{"EachSweepsPerlevelNumbers", "4002", ""};
  EXPECT_NE(std::find(journal->counted.begin(), journal->counted.end(), sweptEvent),
            journal->counted.end());
  for (const auto& s : ads->shows) EXPECT_EQ(s.placement, 0);
  // The list still works after all of it.
  list->show();
  EXPECT_TRUE(cleared->toggle->isOn() == false);
  EXPECT_TRUE(list->chapterList[0]->levels[2]->toggle->isOn());
}

}  // namespace
