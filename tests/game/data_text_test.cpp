/*
 * Pins down the helpers that turn table data into texts, lists and numbers: composite formatting,
 * list field parsing, computed record members and the formulas. The functions are called directly,
 * without an engine or a fixture, and a log capture is opened where bad input should leave a
 * message. Bad input is expected to cost as little as possible: unreadable items stay in the text,
 * broken list entries are dropped, and results too large for their type stop at its limit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "data/Formula.h"
#include "data/ListField.h"
#include "data/Records.h"
#include "engine/core/Log.h"
#include "frame/TextFormat.h"

TEST(TextFormat, CompositeItems) {
  struct Case {
    const char* pattern;
    std::vector<FormatArg> args;
    const char* expected;
  };
  // Some cases worth tracing: 3.25 with one decimal rounds up to 3.3. In "{{{0:d}}}" the doubled
  // braces are literal ones around a normal item, giving {5}. A positive width pads on the left
  // and a negative one on the right, so 42 in width 4 gets two leading spaces.
  const Case cases[] = {
      {"没有找到 {0:s} {1:d} 的数据", {"DMap", 4001}, "没有找到 DMap 4001 的数据"},
      {"{0:d}/{1:d}", {12, 40}, "12/40"},
      {"{0:D}", {int64_t{-9876543210}}, "-9876543210"},
      {"{0:D3}", {7}, "007"},
      {"{0:f1}:{1:f1}:{2:d}{3:s}", {3.25f, -4.0f, 1, ";"}, "3.3:-4.0:1;"},
      {"{0:f0}%", {99.6}, "100%"},
      {"{0:s}{1:d}", {"X", 3}, "X3"},
      {"{0}", {1.5f}, "1.5"},
      {"{0}", {0.1f}, "0.1"},
      {"{{{0:d}}}", {5}, "{5}"},
      {"[{0,4}] [{1,-3}]", {42, "a"}, "[  42] [a  ]"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"no items", {}, "no items"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatText(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(TextFormat, BadItemsAreKeptAndLogged) {
  engine::Log::Capture cap;
  EXPECT_EQ(formatText("{0:d} and {1:d}", {3}), "3 and {1:d}");
  EXPECT_EQ(formatText("open {0", {3}), "open {0");
  // One line for the item without an argument and one for the brace that is not closed.
  EXPECT_EQ(cap.lines().size(), 2u);
}

TEST(TextFormat, ExtremeNumbersAndSizesStayBounded) {
  // Found by fuzzing: a double beyond 64 bits under "d" was an undefined cast.
  EXPECT_EQ(formatText("{0:d}", {1.72038e+298}).size(), 299u);
  // The smallest 64-bit value has no positive counterpart, so printing it by negating first would
  // overflow.
  EXPECT_EQ(formatText("{0:d}", {INT64_MIN}), "-9223372036854775808");
  EXPECT_EQ(formatText("{0:d}", {-2.5}), "-2");
  // Huge precisions and widths are cut down rather than obeyed: 99 digits here, 1000 characters
  // for the width below, and 15 decimals for the last one.
  EXPECT_EQ(formatText("{0:D99999999999}", {1}).size(), 99u);
  EXPECT_EQ(formatText("{0,-99999999999}", {1}).size(), 1000u);
  EXPECT_EQ(formatText("{0:F99999}", {0.5}).size(), std::string("0.").size() + 15);
}

TEST(ListField, ParsesTheTableFormats) {
  // The context carries table, id and field, so that a message about a bad text can say where it
  // stands.
  ListContext ctx{"DMap", 4001, "trap"};
  EXPECT_EQ(ListField::ints("1001,1002, 1003", ctx), (std::vector<int>{1001, 1002, 1003}));
  // The closing semicolon does not add an empty pair.
  EXPECT_EQ(ListField::intPairs("3001,5;3002,2;", ctx),
            (std::vector<std::pair<int, int>>{{3001, 5}, {3002, 2}}));
  auto pts = ListField::points("1.5:-2;10:0", ctx);
  ASSERT_EQ(pts.size(), 2u);
  // The two numbers of a point go to x and z; y stays 0.
  EXPECT_EQ(pts[0], engine::Vector3(1.5f, 0, -2));
  EXPECT_EQ(ListField::range("5:9", ctx), engine::Vector2(5, 9));
  EXPECT_EQ(ListField::range("", ctx), engine::Vector2(0, 0));
  EXPECT_EQ(ListField::point("no colon", ctx), engine::Vector3(0.0f));
}

TEST(ListField, MalformedTextsNameTableIdAndFieldAndKeepWholeEntries) {
  engine::Log::Capture cap;
  ListContext ctx{"DEmeny", 2003, "drop"};
  // "oops" has no second number and "x" is not one, so both entries are dropped whole; 5002 is not
  // kept with an invented partner.
  EXPECT_EQ(ListField::intPairs("5001,10;oops;5002,x;5003,30", ctx),
            (std::vector<std::pair<int, int>>{{5001, 10}, {5003, 30}}));
  EXPECT_EQ(ListField::ints("1,,2", ctx), (std::vector<int>{1, 2}));
  EXPECT_EQ(ListField::range("5-9", ctx), engine::Vector2(0, 0));
  EXPECT_TRUE(cap.contains("DEmeny"));
  EXPECT_TRUE(cap.contains("2003"));
  EXPECT_TRUE(cap.contains("drop"));
}

TEST(Records, ComputedMembers) {
  DEmeny e;
  e.section = "5:9";
  EXPECT_EQ(e.vSection(), engine::Vector2(5, 9));
  e.section = "";
  EXPECT_EQ(e.vSection(), engine::Vector2(0, 0));

  DPackage p;
  p.content = "3001,100;3002,5";
  const auto& grid = p.getPackageContent();
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_EQ(grid[1], (std::vector<int>{3002, 5}));
  EXPECT_EQ(&p.getPackageContent(), &grid) << "the grid is cached";

  DMap m;
  for (int type : {1, 2, 3, 11, 12}) {
    m.type = type;
    EXPECT_EQ(m.isInteresting(), type == 11 || type == 12) << type;
  }

  LanguageData row;
  row.EN = "Start";
  row.SV = "Starta";
  EXPECT_EQ(row.getValue("SV"), "Starta");
  // A language code without a column falls back to the EN text.
  EXPECT_EQ(row.getValue("XX"), "Start");
}

TEST(Records, ActorSizeDefaultsToOneWhenMissing) {
  auto c = engine::parseJson<DCharacter>(R"({"id": 1001, "roleType": 1001, "life": 5000000000})");
  EXPECT_EQ(c.size, 1.0f);
  // 5000000000 does not fit in 32 bits, so this also checks the width of the field.
  EXPECT_EQ(c.life, 5000000000);
  EXPECT_EQ(c.roleType, 1001);
}

TEST(Formula, Examples) {
  EXPECT_EQ(Formula::getRoleCombat(1, 0), 1);
  EXPECT_EQ(Formula::getRoleCombat(10, 2), 16);
  // 12.5 and 100 give 112: the fraction is dropped, not rounded up.
  EXPECT_EQ(Formula::getMonGroupId(12.5f, 100, 1.0f), 112);
  EXPECT_EQ(Formula::getMonGroupId(0.4f, 0, 2.0f), 0);
  DSkill s;
  s.effectCoe = 1.5f;
  EXPECT_EQ(Formula::getSkillEffectValue(1000, s), 1500);
  s.effectCoe = 0.333f;
  EXPECT_EQ(Formula::getSkillEffectValue(10, s), 3);
  s.effectCoe = -0.5f;
  // 3 times -0.5 is -1.5; rounding down would give -2 instead.
  EXPECT_EQ(Formula::getSkillEffectValue(3, s), -1) << "truncated toward zero";
  // Out-of-range table values saturate instead of overflowing.
  EXPECT_EQ(Formula::getRoleCombat(120, 1000000000), INT_MAX);
  EXPECT_EQ(Formula::getRoleCombat(0, -1000000000), INT_MIN);
  EXPECT_EQ(Formula::getMonGroupId(1e30f, 5, 1.0f), INT_MAX);
  // NaN fails every ordered comparison, so clamping by comparisons alone may let it through, and
  // converting it to an integer is undefined. The expected answer is 0.
  EXPECT_EQ(Formula::getMonGroupId(1.0f, 5, std::nanf("")), 0);
  s.effectCoe = 1e30f;
  EXPECT_EQ(Formula::getSkillEffectValue(1000, s), INT64_MAX);
  DCharacter ch;
  DCLevel lv;
  // The character keeps its defaults, so 320 and 77 come from the level row.
  lv.life = 320;
  lv.comPower = 77;
  EXPECT_EQ(Formula::getRoleLif(ch, lv), 320);
  EXPECT_EQ(Formula::getRoleShowAttack(ch, lv), 77);
}
