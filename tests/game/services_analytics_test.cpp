/*
 * Follows analytics from EventBuryingPoint to its two services, attribution and analytics. The
 * first test puts a recording journal behind the reporter and compares the calls and their
 * arguments. The second uses LocalAnalyticsStore, which writes events to a file, and has the
 * game's own command line read that file back in another process. The third appends to a store
 * directly while a file size limit makes writing fail. Settings, the data folder, the size limit
 * and the signal handler belong to the whole process, so what a test changes there is put back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/DataFolder.h"
#include "recording_analytics.h"
#include "run_command.h"
#include "services/LocalAnalyticsStore.h"
#include "services_fixture.h"

namespace {

const std::string kAttributionKey = "Ab3dEf6hIj9kLm2nOp5qRs";  // 22 letters and digits
const std::string kAnalyticsKey = "0123456789abcdef01234567";  // 24 hexadecimal digits

class AnalyticsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Both keys must be in place before Initializa runs, since it passes them on to the services.
    engine::Settings::set(EventBuryingPoint::AttributionKeySetting, kAttributionKey);
    engine::Settings::set(EventBuryingPoint::AnalyticsKeySetting, kAnalyticsKey);
  }
  void TearDown() override {
    // Settings outlive the fixture, and keys left there would be seen by later tests.
    engine::Settings::reset();
    ServicesTest::TearDown();
  }
};

TEST_F(AnalyticsTest, InitialisesInOrderAndReportsToBothServices) {
  auto journal = AnalyticsJournal::install();
  EventBuryingPoint* reporter = EventBuryingPoint::Manage();
  reporter->Initializa();
  // The flat list also fixes the order: attribution is initialised and started before analytics is
  // initialised.
  EXPECT_EQ(journal->initArguments,
            (std::vector<std::string>{"attribution", kAttributionKey, "com.orvane.plumbatch",
                                      "start", kAttributionKey, "AllManage", "utility", "analytics",
                                      kAnalyticsKey, "Andriod"}));
  reporter->SendEvent(EBPType::page(EBPType::MAIN_PAGE, "001"));
  // An event without a name is dropped, here and in the PostEvent with an empty first argument. An
  // empty last argument is kept, as the counted row below shows.
  reporter->SendEvent("");
  reporter->PostEvent("BeginningOfEachPass", "4001", "");
  reporter->PostEvent("", "x", "y");
  // SendEvent reaches both services, hence one entry in each list; PostEvent adds to the counted
  // list alone.
  EXPECT_EQ(journal->events, std::vector<std::string>{"MAIN_PAGE_001"});
  EXPECT_EQ(journal->richEvents, std::vector<std::string>{"MAIN_PAGE_001"});
  EXPECT_EQ(journal->counted,
            (std::vector<std::vector<std::string>>{{"BeginningOfEachPass", "4001", ""}}));

  // The second argument is the number of starts: 1 gives the NEW_ prefix and 2 gives OLD_.
  EXPECT_EQ(EBPType::newOrOld("MAIN", 1), "NEW_MAIN");
  EXPECT_EQ(EBPType::newOrOld("MAIN", 2), "OLD_MAIN");
  EXPECT_EQ(EBPType::newOrOld("MAIN"), "NEW_MAIN");  // a new profile has counted no start
}

TEST_F(AnalyticsTest, TheDesktopStoreKeepsEveryEventAndNoKey) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kr_analytics_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // Set before defaultPath() is asked, so that the store's file lands in this test's folder.
  engine::DataFolder::set(dir.string());
  // A clock that moves by hand makes the printed times exact: 1766448000 until the advance,
  // 1766448005 for the event after it.
  engine::ManualClock clock(1766448000);
  engine::ScopedClock use(clock);
  engine::Log::Capture log;
  {
    auto store = std::make_shared<LocalAnalyticsStore>(LocalAnalyticsStore::defaultPath());
    EventBuryingPoint::Manage()->useServices(store->analyticsService(),
                                             store->attributionService());
    EventBuryingPoint::Manage()->Initializa();
    EventBuryingPoint::Manage()->SendEvent("NEW_LOAD_START");
    clock.advance(5);
    EventBuryingPoint::Manage()->PostEvent("NEW_OPEN_APP", "2025/12/23 00:00:05", "");
    // The reporter outlives this block, so it gives up the store's services before the local store
    // pointer goes.
    EventBuryingPoint::Manage()->useServices(nullptr, nullptr);
  }
  const std::filesystem::path file = dir / LocalAnalyticsStore::FileName;
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  // The keys may appear neither in the file nor in the log; the records say no more than key=set.
  EXPECT_EQ(text.str().find(kAttributionKey), std::string::npos);
  EXPECT_EQ(text.str().find(kAnalyticsKey), std::string::npos);
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(kAttributionKey), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kAnalyticsKey), std::string::npos) << line.text;
  }
  EXPECT_TRUE(log.contains("analytics: NEW_LOAD_START"));

  // A damaged line (a killed process, a hand edit) is skipped, the rest is read.
  std::ofstream(file, std::ios::app) << "{\"id\": 12, \"time\"\n";
  // A separate process reads the folder, so the output rests on what reached the disk and not on
  // anything this process still holds.
  CommandResult r = runCommand(std::string(KR_KETTLERUN_EXE) + " --data-dir '" + dir.string() +
                               "' dev analytics 2>/dev/null");
  EXPECT_EQ(r.status, 0);
  // NEW_LOAD_START has two rows, one for each service, while the counted event has one. The
  // damaged line leaves no trace in the output or the exit status.
  EXPECT_EQ(r.out,
            "1766448000 attribution init application=com.orvane.plumbatch key=set\n"
            "1766448000 attribution start key=set receiver=AllManage\n"
            "1766448000 analytics init channel=Andriod key=set\n"
            "1766448000 analytics event NEW_LOAD_START\n"
            "1766448000 attribution event NEW_LOAD_START\n"
            "1766448005 analytics counted NEW_OPEN_APP action=2025/12/23 00:00:05 value=\n");
  engine::DataFolder::reset();
  std::filesystem::remove_all(dir);
}

// A disk that fills up (a file size limit stands in for it): the part of the line that fitted
// is cut off again, one line on standard error says so, and the store takes nothing more.
TEST_F(AnalyticsTest, AStoreThatCannotWriteLeavesNoBrokenLineAndSaysSoOnce) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kr_analytics_full_" + std::to_string(::getpid()));
  std::filesystem::remove(file);
  auto store = std::make_shared<LocalAnalyticsStore>(file.string());
  store->append({1, "analytics", "event", "FITS", {}});
  // The size with one complete record, which the file must have again after the failed write.
  const auto whole = std::filesystem::file_size(file);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Room for 8 more bytes lets the next record start but not finish, which is the case the store
  // has to undo. The hard limit is left alone so that the soft one can be raised again.
  small.rlim_cur = whole + 8;
  // By default SIGXFSZ ends the process; when it is ignored, the write returns an error the store
  // can handle.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  testing::internal::CaptureStderr();
  store->append({2, "analytics", "event", "DOES_NOT_FIT", {}});
  store->append({3, "analytics", "event", "AFTER", {}});
  const std::string err = testing::internal::GetCapturedStderr();
  // Limit and handler go back before the checks, because both also affect whatever the process
  // writes next.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(std::filesystem::file_size(file), whole);
  size_t said = 0;
  // Searching on from one past the last hit counts repeated messages: two appends were refused,
  // but one message is expected.
  for (size_t at = err.find("could not be written"); at != std::string::npos;
       at = err.find("could not be written", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << err;
  std::filesystem::remove(file);
}

}  // namespace
