/*
 * Covers reminders from the list in NotificationManage to the program that shows them on the
 * desktop. NotificationTest uses a headless service, so a test can read what was handed over when
 * the game went to the background and see it withdrawn on return. The delivery time is worked out
 * from a message and the current time, under a clock set by hand. DesktopNotificationTest leaves
 * the manager out: it gives DesktopNotifications messages with a time and moves time on through
 * update, with a small shell script or a missing program at the other end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/DataManage.h"
#include "data/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "services/DesktopNotifications.h"
#include "services/NotificationManage.h"
#include "services_fixture.h"

namespace {

const char* kTable = R"({"dataArray": [
  {"Key": "Push_Title_01", "EN": "Your heroes miss you!", "SV": "Dina hjältar saknar dig!"},
  {"Key": "Push_Content_01", "EN": "Gold is waiting.", "SV": "Guldet väntar."}]})";

class NotificationTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    auto s = std::make_unique<HeadlessNotifications>();
    // Kept for reading the schedule after ownership has moved to the manager, so it is good only
    // while the manager holds this service.
    service = s.get();
    manage = NotificationManage::Manage();
    manage->useService(std::move(s));
    manage->init();
  }
  NotificationManage* manage = nullptr;
  HeadlessNotifications* service = nullptr;
};

TEST_F(NotificationTest, TheReminderComesFromTheLanguageTableInThePlayersLanguage) {
  // Knows a single path and answers any other with empty text.
  DataManage::setLoader([](const std::string& path) {
    return path == "Data/tmpl_language" ? std::string(kTable) : std::string();
  });
  // The language is chosen before the table is loaded, so that the reminder is built from the SV
  // column.
  engine::PlayerPrefs::SetString(Localization::SetLanguageKey, "SV");
  Localization* texts = engine::GameObject::Create("Localization")->AddComponent<Localization>();
  texts->init("Data/tmpl_language");
  manage->addDailyReminder();
  // The loader is static and would outlast this test. It is removed before the first ASSERT, which
  // can leave the test early.
  DataManage::setLoader(nullptr);
  ASSERT_EQ(manage->messages().size(), 1u);
  const NotificationMessage& m = manage->messages()[0];
  EXPECT_EQ(m.title, "Dina hjältar saknar dig!");
  EXPECT_EQ(m.message, "Guldet väntar.");
  // Without a fixed time the 4 is a delay in hours and not four o'clock; DeliveryTimes below has
  // both readings.
  EXPECT_EQ(m.hour, 4);
  EXPECT_FALSE(m.fixedTime);
  EXPECT_FALSE(m.isRepeatDay);
}

TEST_F(NotificationTest, HandedOverOncePerStayInTheBackgroundAndWithdrawnOnReturn) {
  engine::ManualClock clock(1766448000);
  engine::ScopedClock use(clock);
  manage->addMessage("T", "M", 4, false, false);
  manage->addMessage("T2", "M2", 9, true, true);

  manage->OnApplicationFocus(false);
  manage->OnApplicationPause(true);  // both signals of one trip to the background
  // Two messages and two signals must still give 2 entries; handing over at each signal would give
  // 4.
  ASSERT_EQ(service->scheduled.size(), 2u);
  EXPECT_EQ(service->scheduled[0].message.title, "T");  // in the order added
  // Four hours after leaving: 1766448000 + 14400 = 1766462400.
  EXPECT_EQ(service->scheduled[0].deliverAt, 1766448000 + 4 * 3600);
  EXPECT_TRUE(service->scheduled[1].repeatDaily);

  manage->OnApplicationPause(false);
  EXPECT_TRUE(service->scheduled.empty());
  // The flag falls with the withdrawal, which lets the next trip to the background hand the
  // messages over again.
  EXPECT_FALSE(manage->added());
  manage->OnApplicationFocus(true);
  manage->OnApplicationPause(true);
  // Withdrawing emptied the service but not the manager's own list, so both messages are back
  // without being added again.
  EXPECT_EQ(service->scheduled.size(), 2u);

  manage->init();
  EXPECT_TRUE(manage->messages().empty());
}

TEST_F(NotificationTest, DeliveryTimes) {
  // 2025-12-23 02:00 local with the clock two hours ahead of UTC.
  engine::ManualClock clock(1766448000, 2 * 3600);
  engine::ScopedClock use(clock);
  const int64_t now = clock.unixSeconds();
  struct Case {
    int hour;
    bool fixedTime;
    int64_t after;
  };
  // The hour is a delay unless fixedTime is set, when it is an hour of the local day. At 02:00
  // local, a fixed 4 is 2 hours away; reckoned in UTC, where it is midnight, it would be 4.
  const Case cases[] = {
      {4, false, 4 * 3600}, {0, false, 0}, {4, true, 2 * 3600},  // later today
      {2, true, 24 * 3600},                                      // this very hour: tomorrow
      {1, true, 23 * 3600},                                      // already past: tomorrow
  };
  for (const Case& c : cases) {
    NotificationMessage m{"t", "m", c.hour, c.fixedTime, false};
    EXPECT_EQ(NotificationManage::deliveryTime(m, now) - now, c.after)
        << c.hour << (c.fixedTime ? " fixed" : "");
  }
}

class DesktopNotificationTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Process id and test name keep the folders of tests running side by side apart.
    dir = std::filesystem::temp_directory_path() /
          ("kr_notify_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    ServicesTest::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(DesktopNotificationTest, ShownThroughTheProgramWithItsTextsAsArguments) {
  // A stand-in for the desktop's program: writes each argument on its own line.
  const std::filesystem::path program = dir / "notify";
  const std::filesystem::path out = dir / "args";
  {
    std::ofstream s(program);
    // Each start appends, so the file gathers the arguments of all the notifications shown so far.
    s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string() << "'; done\n";
  }
  // A newly written file is not executable, and the program could not be started without this.
  chmod(program.c_str(), 0755);

  DesktopNotifications desktop(program.string());
  // The title looks like an option and holds a shell command. It must arrive letter for letter,
  // which calls for passing it as an argument and not through a shell.
  const std::string title = "-t \"$(touch " + (dir / "pwned").string() + ")\"; ls";
  desktop.schedule({title, "Gold; `id`", 4, false, false}, 1000, false);
  desktop.schedule({"daily", "again", 9, true, true}, 1500, true);
  // One second early nothing is shown; at 1000 exactly the first message is due, so the limit is
  // inclusive.
  desktop.update(999);
  EXPECT_EQ(desktop.pendingCount(), 2u);
  desktop.update(1000);
  // The program runs on its own, so its output can be read only after this wait.
  desktop.waitForShown();
  EXPECT_EQ(desktop.pendingCount(), 1u);
  std::stringstream got;
  got << std::ifstream(out).rdbuf();
  // The "--" before the title ends the options, so a title that begins with "-t" is taken as text.
  EXPECT_EQ(got.str(), "--app-name=Kettlerun\n--\n" + title + "\nGold; `id`\n");
  // This file would exist if a shell had read the title.
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

  // A daily one is shown once however long the game slept, then stays for the next day.
  desktop.update(1500 + 3 * 86400);
  desktop.waitForShown();
  EXPECT_EQ(desktop.pendingCount(), 1u);
  // Ten seconds on, the next showing is still almost a day away, so this adds nothing.
  desktop.update(1500 + 3 * 86400 + 10);
  desktop.cancelAll();
  EXPECT_EQ(desktop.pendingCount(), 0u);
  std::stringstream all;
  all << std::ifstream(out).rdbuf();
  // The first and the last place of the word are the same, so it was not written twice.
  EXPECT_EQ(all.str().find("daily"), all.str().rfind("daily"));
}

TEST_F(DesktopNotificationTest, WithoutTheProgramTheyAreLogged) {
  engine::Log::Capture log;
  DesktopNotifications desktop((dir / "no-such-program").string());
  desktop.schedule({"Your heroes miss you!", "Gold is waiting.", 4, false, false}, 10, false);
  desktop.update(10);
  EXPECT_TRUE(log.contains("cannot be started"));
  EXPECT_TRUE(log.contains("Your heroes miss you! / Gold is waiting."));
  // A message that could not be shown is dropped after logging and is not tried again.
  EXPECT_EQ(desktop.pendingCount(), 0u);
}

}  // namespace
