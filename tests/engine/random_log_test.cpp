/*
 * Pins the random generator's sequence, range rules and global hook, then checks that a log
 * capture collects formatted lines even while logging is switched off.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(Random, GoldenSequenceIsPinned) {
  // A seed must replay the same battle on every build and platform.
  Random r(12345);
  // A braced list is evaluated left to right, so the array holds the three draws in order.
  const uint32_t golden[] = {r.nextUInt(), r.nextUInt(), r.nextUInt()};
  Random again(12345);
  for (uint32_t g : golden) EXPECT_EQ(again.nextUInt(), g);
  Random pinned(42);
  EXPECT_EQ(pinned.nextUInt(), 0x69E85A2Au);
  EXPECT_EQ(pinned.nextUInt(), 0xF843FAD0u);
}

TEST(Random, RangeSemantics) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 10000; ++i) {
    int v = r.rangeInt(1, 4);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 4) << "integer max is exclusive";
    seen.insert(v);
    float f = r.rangeFloat(-2.0f, 2.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(r.rangeInt(5, 5), 5);
  // A reversed range yields its lower argument, as the empty range 5 to 5 does.
  EXPECT_EQ(r.rangeInt(5, 2), 5);
  EXPECT_EQ(r.rangeFloat(3.0f, 1.0f), 3.0f);
  EXPECT_EQ(r.rangeInt(-3, -1) < -1, true);
}

TEST(Random, GlobalIsInjectable) {
  Random mine(99);
  Random expected(99);
  Random::setGlobal(&mine);
  EXPECT_EQ(Random::Range(0, 1000), expected.rangeInt(0, 1000));
  // The global points at a stack object, so it is reset before mine goes out of scope.
  Random::setGlobal(nullptr);
}

TEST(Log, CaptureAndSwitch) {
  Log::Capture cap;
  Log::Info("loaded ", 3, " tables");
  Log::setEnabled(false);
  Log::Error("still captured");
  // The switch is static state; leaving it off would carry over into later tests.
  Log::setEnabled(true);
  ASSERT_EQ(cap.lines().size(), 2u);
  EXPECT_EQ(cap.lines()[0].text, "loaded 3 tables");
  EXPECT_EQ(cap.lines()[1].level, LogLevel::Error);
  EXPECT_TRUE(cap.contains("captured"));
}
