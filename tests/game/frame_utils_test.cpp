/*
 * Checks the helpers in Utils and the weighted draw in WeightRandom against fixed inputs and the
 * exact texts or values they must give. The helpers read process-wide state: the current clock,
 * the device model and the random generator. Each test therefore sets what it needs first, through
 * a ScopedClock, SystemInfo or a seed. Clocks are put back when their scope ends, and the device
 * model is reset in teardown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/WallClock.h"
#include "frame/Utils.h"
#include "frame/WeightRandom.h"
#include "frame_fixture.h"

namespace {

class UtilsTest : public FrameTest {
 protected:
  // The pad test leaves its last device model set, so it is reset here, before the base fixture
  // tears down.
  void TearDown() override {
    engine::SystemInfo::reset();
    FrameTest::TearDown();
  }
};

TEST_F(UtilsTest, MoneyTexts) {
  // Digits are cut, not rounded: 99999 gives 99.9K and 999999 gives 999K, where rounding would
  // reach 100K and 1000K. Positive amounts from 1000 up keep three digits, so the decimals shrink
  // as the whole part grows: 1.23M, 12.3K, 123K.
  const std::map<int, std::string> cases = {
      {0, "0"},           {999, "999"},         {-99, "-99"},     {1000, "1.00K"},
      {1500, "1.50K"},    {1050, "1.05K"},      {12345, "12.3K"}, {12000, "12.0K"},
      {99999, "99.9K"},   {123456, "123K"},     {999999, "999K"}, {1234567, "1.23M"},
      {1000000, "1.00M"}, {1234567890, "123M"}, {-1500, "-1.0K"}, {-12345, "-12K"},
  };
  for (const auto& [money, text] : cases) EXPECT_EQ(Utils::GetMoneyToString(money), text) << money;
  // The minus sign counts as a digit: -999 takes the thousands form and its fraction is cut.
  EXPECT_EQ(Utils::GetMoneyToString(-999), "0.00K");
}

TEST_F(UtilsTest, RetainThreeNumberCutsAndPads) {
  // Three digits are kept in total, and short values are padded with zeros. 45.678 becomes 45.6
  // because the rest is cut, not rounded.
  EXPECT_EQ(Utils::retainThreeNumber(3.14159f), "3.14");
  EXPECT_EQ(Utils::retainThreeNumber(7.0f), "7.00");
  EXPECT_EQ(Utils::retainThreeNumber(0.5f), "0.50");
  EXPECT_EQ(Utils::retainThreeNumber(45.0f), "45.0");
  EXPECT_EQ(Utils::retainThreeNumber(45.678f), "45.6");
  EXPECT_EQ(Utils::retainThreeNumber(4567.8f), "456");
  EXPECT_EQ(Utils::retainThreeNumber(-0.5f), "0.00");
  EXPECT_EQ(Utils::retainThreeNumber(0.00001f), "1E-0");  // general form goes exponential
  engine::Log::Capture capture;
  EXPECT_EQ(Utils::retainThreeNumber(std::numeric_limits<float>::quiet_NaN()), "0");
  EXPECT_EQ(Utils::retainThreeNumber(1e30f), "900");  // beyond the integer range: held
}

TEST_F(UtilsTest, TimeTexts) {
  // The flag forces the hours field. With false, hours appear only when they are not zero: 75 is 1
  // min 15 s, while 3725 = 3600 + 2 * 60 + 5 needs all three fields.
  EXPECT_EQ(Utils::GetTimeStringBySeconds(75, false), "01:15");
  EXPECT_EQ(Utils::GetTimeStringBySeconds(3725, false), "01:02:05");
  EXPECT_EQ(Utils::GetTimeStringBySeconds(59, true), "00:00:59");
  EXPECT_EQ(Utils::GetTimeStringBySeconds(0, false), "00:00");
  EXPECT_EQ(Utils::GetTimeStringBySeconds(86400 + 61, false), "01:01");  // days dropped
  EXPECT_EQ(Utils::GetTimeStringBySeconds(86400 + 3600, false), "01:00:00");
}

TEST_F(UtilsTest, UnixClockAndTheWrittenDateText) {
  engine::ManualClock clock(1766448000);  // 2025-12-23 00:00:00 UTC
  {
    // The hand-moved clock is current only inside this block; the checks after it need the system
    // clock back.
    engine::ScopedClock use(clock);
    EXPECT_EQ(Utils::GetCurrentTimeUnix(true), 1766448000);
    // With false the result is milliseconds cut to their low 32 bits: 1766448000000 modulo 2^32 is
    // 1216441344. It cannot be compared with the seconds form.
    EXPECT_EQ(Utils::GetCurrentTimeUnix(false),
              static_cast<int>(static_cast<uint32_t>(1766448000000LL)));
    EXPECT_EQ(Utils::nowDateTimeText(), "2025/12/23 00:00:00");
    clock.setUtcOffset(8 * 3600);
    EXPECT_EQ(Utils::nowDateTimeText(), "2025/12/23 08:00:00");  // local time
    // UTC is now 15:59:59 on the 22nd, and the eight-hour offset makes it 23:59:59 local, still
    // the 22nd.
    clock.advance(-8 * 3600 - 1);
    EXPECT_EQ(Utils::nowDateTimeText(), "2025/12/22 23:59:59");
  }

  // The system clock follows the process's time zone.
  const char* savedTz = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = savedTz ? savedTz : "";
  setenv("TZ", "Asia/Shanghai", 1);
  // Makes the C library read TZ again before the conversion below.
  tzset();
  const engine::LocalTime shanghai = engine::SystemClock().local(1766448000);
  EXPECT_EQ(shanghai.day, 23);
  EXPECT_EQ(shanghai.hour, 8);
  // An unset TZ must be removed again, not set to an empty text, which the C library treats
  // differently.
  if (savedTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();

  // The two clocks are read at slightly different moments, hence the tolerance of five seconds.
  EXPECT_NEAR(static_cast<double>(Utils::GetCurrentTimeUnix(true)),
              static_cast<double>(std::time(nullptr)), 5.0);
}

TEST_F(UtilsTest, CheckLandAwardComparesLocalDates) {
  engine::ManualClock clock(1766491200);  // midday
  engine::ScopedClock use(clock);
  const std::string today = Utils::nowDateTimeText();
  // The clock steps back a day only to produce yesterday's text, then returns, because
  // checkLandAward compares its argument with the date at the time of the call.
  clock.advance(-86400);
  const std::string yesterday = Utils::nowDateTimeText();
  clock.advance(86400);
  EXPECT_TRUE(Utils::checkLandAward(today));
  EXPECT_TRUE(Utils::checkLandAward(today.substr(0, 10)));  // date alone
  EXPECT_FALSE(Utils::checkLandAward(yesterday));
  EXPECT_FALSE(Utils::checkLandAward(""));

  std::string dashed = today;
  std::replace(dashed.begin(), dashed.end(), '/', '-');
  EXPECT_TRUE(Utils::checkLandAward(dashed));

  // Capturing starts after the empty text was tried, so the count below covers the malformed texts
  // alone.
  engine::Log::Capture capture;
  // Each text breaks one rule: no month 13, no 29 February in 2025, no hour 25, nothing after the
  // time, the same separator twice, a year present, and a time that is complete if given at all.
  // Each must be refused with exactly one log line.
  for (const std::string bad :
       {"garbage", "2025/13/01 10:00:00", "2025/02/29 10:00:00", "2025/12/23 25:00:00",
        "2025/12/23 10:00:00 trailing", "2025/12-23", "/12/23", "2025/12/23 10"})
    EXPECT_FALSE(Utils::checkLandAward(bad)) << bad;
  EXPECT_EQ(capture.lines().size(), 8u);
}

TEST_F(UtilsTest, ScatterPointsStayInTheDiscAndApart) {
  const engine::Vector3 centre{10.0f, 2.0f, -4.0f};
  // The arguments are centre, radius, count, smallest spacing and the plane: false spreads the
  // points over x and z, true over x and y.
  const auto points = Utils::getRandomPointOnCircle(centre, 3.0f, 8, 0.5f, false);
  ASSERT_EQ(points.size(), 8u);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_FLOAT_EQ(points[i].y, centre.y);  // ground plane
    // The small slack allows for float rounding at the rim.
    EXPECT_LE(glm::length(points[i] - centre), 3.0f + 1e-4f);
    for (size_t j = 0; j < i; ++j) EXPECT_GE(glm::length(points[i] - points[j]), 0.5f);
  }
  for (const auto& p : Utils::getRandomPointOnCircle(centre, 1.0f, 4, 0.0f, true))
    EXPECT_FLOAT_EQ(p.z, centre.z);  // screen plane

  // Two points in a disc of radius 1 are at most 2 apart, so a spacing of 2.5 can't be met. The
  // call must then return fewer points than asked for instead of searching forever.
  for (int num : {2, 5, 20})  // spacing beyond the diameter: only the first point fits
    EXPECT_EQ(Utils::getRandomPointOnCircle(centre, 1.0f, num, 2.5f, false).size(), 1u);
  // A count of one or less still gives one point, the centre itself, so callers never get an empty
  // list here.
  for (int num : {1, 0, -3}) {
    const auto one = Utils::getRandomPointOnCircle(centre, 5.0f, num, 0.0f, false);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], centre);
  }

  engine::Random::InitState(99);
  const auto a = Utils::getRandomPointOnCircle(centre, 3.0f, 6, 0.2f, false);
  engine::Random::InitState(99);
  EXPECT_EQ(Utils::getRandomPointOnCircle(centre, 3.0f, 6, 0.2f, false), a);  // replayable
}

TEST_F(UtilsTest, VectorAngles) {
  struct Case {
    engine::Vector3 dir;
    float yaw;
  };
  // The expected yaw is the angle from +z towards +x in degrees: (-1, 0, 1) gives -45. A zero
  // vector has no direction and must give 0.
  for (const Case& c :
       {Case{{0, 0, 1}, 0.0f}, Case{{1, 0, 0}, 90.0f}, Case{{-1, 0, 0}, -90.0f},
        Case{{0, 0, -1}, 180.0f}, Case{{-1, 0, 1}, -45.0f}, Case{{0, 0, 0}, 0.0f}}) {
    EXPECT_NEAR(Utils::GetVectorYaw(c.dir), c.yaw, 1e-3f);
    const engine::Quaternion q = Utils::GetVectorAngle(c.dir);
    // q and -q are the same rotation, so the absolute dot product is compared with 1 instead of
    // comparing components.
    EXPECT_NEAR(std::abs(glm::dot(q, engine::quatFromEuler({0, c.yaw, 0}))), 1.0f, 1e-5f);
  }
  // (-1, 0, 0) → (0, -90, 0): forward turns onto -x.
  const engine::Vector3 f = Utils::GetVectorAngle(engine::Vector3(-1, 0, 0)) * engine::kForward;
  EXPECT_NEAR(f.x, -1.0f, 1e-5f);
  EXPECT_NEAR(f.z, 0.0f, 1e-5f);
  // The two-point form ignores heights.
  EXPECT_NEAR(std::abs(glm::dot(Utils::GetVectorAngle({1, 5, 1}, {2, -3, 1}),
                                Utils::GetVectorAngle(engine::Vector3(1, 0, 0)))),
              1.0f, 1e-5f);
}

TEST_F(UtilsTest, PadDetectionReadsTheDeviceModel) {
  // Case and surrounding blanks don't matter, but the whole word must be there: "ipa" is not
  // enough.
  const std::map<std::string, bool> cases = {{"iPad13,4", true},    {"  IPAD Pro ", true},
                                             {"iPhone14,2", false}, {"Desktop", false},
                                             {"", false},           {"ipa", false}};
  for (const auto& [model, pad] : cases) {
    engine::SystemInfo::setDeviceModel(model);
    EXPECT_EQ(Utils::IsOnPad(), pad) << model;
  }
}

// --- WeightRandom ------------------------------------------------------------------------

using WeightRandomTest = FrameTest;

TEST_F(WeightRandomTest, EqualWeightsSplitEvenly) {
  WeightRandom wr({{7, 1}, {9, 1}}, true);
  // Weights 1 and 1 are stored as the totals 1 and 2.
  EXPECT_EQ(wr.getItemList()[1].weight, 2);  // running totals, in place
  int sevens = 0, nines = 0;
  for (int i = 0; i < 10000; ++i) {
    const int id = wr.getRandomItem();
    sevens += id == 7;
    nines += id == 9;
  }
  EXPECT_EQ(sevens + nines, 10000);
  // An even split of 10000 draws has a standard deviation of 50, so 300 is six deviations and
  // chance alone will hardly fail this.
  EXPECT_NEAR(sevens, 5000, 300);
}

TEST_F(WeightRandomTest, ZeroWeightIsNeverDrawnAndEmptyListsAnswerNone) {
  WeightRandom wr;
  wr.init({{7, 0}, {9, 5}}, true);
  // The zero weight comes first, where its running total is 0; a draw that lands on the lower
  // bound must still skip it.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(wr.getRandomItem(), 9);

  WeightRandom three({{1, 2}, {2, 3}, {3, 5}}, true);
  const auto& list = three.getItemList();
  EXPECT_EQ(list[0].weight, 2);
  EXPECT_EQ(list[1].weight, 5);
  EXPECT_EQ(list[2].weight, 10);
  // With false the weights are taken as they stand; adding them up again would turn the 5 into 7.
  WeightRandom counted({{1, 2}, {2, 5}}, false);  // already running totals: kept
  EXPECT_EQ(counted.getItemList()[1].weight, 5);

  engine::Log::Capture capture;
  // An empty list and a list whose weights sum to zero both answer -1, with one log line each.
  EXPECT_EQ(WeightRandom().getRandomItem(), -1);
  EXPECT_EQ(WeightRandom({{4, 0}, {5, 0}}, true).getRandomItem(), -1);
  EXPECT_EQ(capture.lines().size(), 2u);
}

}  // namespace
