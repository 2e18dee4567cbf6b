/*
 * Checks how plain structs are written to JSON and read back through field lists declared in the
 * struct. Three small records cover inheritance, nested lists and 64-bit numbers, and the tests
 * run them through strict reading, where a wrong value fails with its path, and reported reading,
 * where problems are collected and defaults stay. Nesting depth is checked on the raw text before
 * parsing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/json/Record.h"

using namespace engine;

namespace {

struct Base {
  int id = 0;
  std::string name;
  KR_JSON_FIELDS(Base, id, name)
};

struct Entry {
  std::string key;
  int value = 0;
  int64_t longValue = 0;
  KR_JSON_FIELDS(Entry, key, value, longValue)
};

struct Derived : Base {
  // Not 0, so a test can tell a kept default from a value that was reset.
  int gem = 5;
  float onlineTime = 0;
  bool flag = false;
  std::vector<Entry> valueList;
  // Names the base so that its listed fields are included, and written ahead of these.
  KR_JSON_FIELDS_DERIVED(Derived, Base, gem, onlineTime, flag, valueList)
};

TEST(JsonRecord, WritesFieldsInDeclarationOrderBaseFirst) {
  Derived d;
  d.id = 7;
  // Entry has to stay an aggregate for this brace list to fill key, value and longValue in order.
  d.valueList.push_back({"k", 1, 2});
  EXPECT_EQ(stringifyJson(d), R"({"id":7,"name":"","gem":5,"onlineTime":0.0,"flag":false,)"
                              R"("valueList":[{"key":"k","value":1,"longValue":2}]})");
}

TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  Derived d = parseJson<Derived>(R"({"id": 3, "somethingElse": [1, 2], "flag": true})");
  EXPECT_EQ(d.id, 3);
  EXPECT_EQ(d.gem, 5);
  EXPECT_TRUE(d.flag);
  EXPECT_TRUE(d.valueList.empty());
}

TEST(JsonRecord, SixtyFourBitIntegersAndFloatsRoundTripExactly) {
  Derived d;
  d.onlineTime = 0.1f + 1234.5678f;
  // The extremes need all 64 bits: a detour through double, exact only up to 2^53, would turn the
  // maximum into 2^63.
  const int64_t big[] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                         (int64_t{1} << 40) + 3, -5};
  for (int64_t v : big) d.valueList.push_back({"k" + std::to_string(v), 1, v});
  Derived back = parseJson<Derived>(stringifyJson(d));
  EXPECT_EQ(back.onlineTime, d.onlineTime);
  ASSERT_EQ(back.valueList.size(), d.valueList.size());
  for (size_t i = 0; i < d.valueList.size(); ++i)
    EXPECT_EQ(back.valueList[i].longValue, d.valueList[i].longValue);
  // 16777217 is 2^24 + 1 and already rounds to 16777216 as a float, so the check compares with f
  // and not with the literal.
  for (float f : {0.3f, 1e-7f, 3.4e38f, -2.5f, 16777217.0f}) {
    Derived x;
    x.onlineTime = f;
    EXPECT_EQ(parseJson<Derived>(stringifyJson(x)).onlineTime, f);
  }
  Derived shortText;
  shortText.onlineTime = 0.3f;
  EXPECT_NE(stringifyJson(shortText).find("\"onlineTime\":0.3,"), std::string::npos)
      << "floats are written with their shortest text";
}

TEST(JsonRecord, WrongTypesAreErrorsNamingTheMember) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // The limits are probed just past the edge: 2147483648.0 is one more than int holds,
  // 9223372036854775808.0 one more than int64_t. 1e300 fits a double but not a float, while 1e400
  // fits neither and fails as malformed text.
  const Case cases[] = {
      {R"({"id": "seven"})", "id: expected integer"},
      {R"({"gem": 1.5})", "gem: expected integer"},
      {R"({"gem": 3000000000})", "gem: expected integer in range"},
      {R"({"name": 5})", "name: expected string"},
      {R"({"flag": 1})", "flag: expected boolean"},
      {R"({"valueList": {}})", "valueList: expected array"},
      {R"({"valueList": [{"longValue": "x"}]})", "valueList[0].longValue"},
      {R"({"id": 1,)", "malformed JSON"},
      {R"([1, 2])", "expected object"},
      // Beyond the field's range: errors, never an undefined cast.
      {R"({"valueList": [{"longValue": 9223372036854775808.0}]})", "longValue: expected integer"},
      {R"({"gem": 2147483648.0})", "gem: expected integer"},
      {R"({"onlineTime": 1e300})", "onlineTime: expected number in range"},
      // Numbers no double holds, and nesting beyond the bound, are refused as text.
      {R"({"gem": 1e400})", "malformed JSON"},
      {R"({"gem": -1e400})", "malformed JSON"},
  };
  for (const Case& c : cases) {
    Derived out;
    std::string error;
    EXPECT_FALSE(tryParseJson(c.text, out, &error)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
  }
  Derived whole = parseJson<Derived>(R"({"gem": 4.0})");
  EXPECT_EQ(whole.gem, 4) << "a whole-number float is an integer";
  // -2^63 is the smallest int64_t and a double holds it exactly, so it passes while +2^63 is
  // refused.
  Derived top = parseJson<Derived>(R"({"valueList": [{"longValue": -9223372036854775808.0}]})");
  EXPECT_EQ(top.valueList[0].longValue, std::numeric_limits<int64_t>::min());
}

TEST(JsonRecord, NestingIsBoundedBeforeParsing) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  Derived out;
  std::string error;
  EXPECT_FALSE(tryParseJson(deep, out, &error));
  EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
  // One bracket fewer than the bound, because the object around it adds the last level.
  const std::string ok = std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']');
  EXPECT_TRUE(parseJsonDocument(R"({"a": )" + ok + "}").is_array() ||
              parseJsonDocument(R"({"a": )" + ok + "}").is_object());
  // Brackets inside strings do not count.
  EXPECT_TRUE(jsonDepthWithin("{\"k\": \"" + std::string(500, '[') + "\\\"\"}"));
  EXPECT_FALSE(jsonDepthWithin(std::string(kMaxJsonDepth + 1, '{')));
}

TEST(JsonRecord, ReportedReadsTakeNullsAndLenientOnesKeepDefaults) {
  JsonReadIssues issues;
  Derived nulls = parseJson<Derived>(R"({"gem": null, "id": 3})", &issues);
  EXPECT_EQ(nulls.gem, 5);
  EXPECT_EQ(nulls.id, 3);
  ASSERT_EQ(issues.problems.size(), 1u);
  EXPECT_NE(issues.problems[0].find("gem: null"), std::string::npos);
  Derived strict;
  EXPECT_FALSE(tryParseJson(R"({"gem": null})", strict)) << "without a report null is an error";

  JsonReadIssues lenient;
  lenient.lenient = true;
  Derived kept = parseJson<Derived>(
      R"({"gem": "x", "id": 9, "onlineTime": 1e300,
          "valueList": [{"key": "a", "value": 1e12}, 7, {"key": "b", "value": 2}]})",
      &lenient);
  EXPECT_EQ(kept.gem, 5);
  EXPECT_EQ(kept.id, 9);
  EXPECT_EQ(kept.onlineTime, 0.0f);
  // Dropping the 7 moves "b" from index 2 to 1.
  ASSERT_EQ(kept.valueList.size(), 2u) << "the element that is not an object is dropped";
  EXPECT_EQ(kept.valueList[0].key, "a");
  EXPECT_EQ(kept.valueList[0].value, 0);
  EXPECT_EQ(kept.valueList[1].value, 2);
  // The four are gem, onlineTime, the value 1e12 that no int holds, and the dropped 7.
  EXPECT_EQ(lenient.problems.size(), 4u);
}

}  // namespace
