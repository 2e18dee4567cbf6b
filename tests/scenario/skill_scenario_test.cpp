// User skills cast during a real battle: a lasting change undone after the skill's duration,
// covering and independent casts, unusable records, and the skill buttons' entry paying with
// a card or with gems.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ScenarioWorld.h"
#include "actors/Role.h"
#include "battle/RoleManage.h"
#include "battle/UserSkillManage.h"
#include "engine/core/Log.h"
#include "profile/UserData.h"

namespace {

// Steps run at given seconds of battle; each sees the squad.
struct Step {
  double at;
  std::function<void()> run;
};

// Gives the multiplier shared by all roles, or a negative marker: -1 when there is no role, -2
// when two roles differ. Neither marker equals 1.0 or 1.5, so one comparison checks the whole
// squad.
float squadSpeed() {
  float v = -1.0f;
  for (const auto& r : RoleManage::Manage()->roles())
    if (r) {
      if (v >= 0.0f && r->coefficientSpeed() != v) return -2.0f;  // not all alike
      v = r->coefficientSpeed();
    }
  return v;
}

// Runs each step on the first callback at or after its time, counted from the first callback of
// the battle. Only the next pending step is looked at, so the list must be in rising order of
// time: a step at 1.0 placed behind one at 3.0 would wait until 3.0.
void playSteps(ScenarioWorld& scenario, std::vector<Step> steps) {
  size_t next = 0;
  double start = -1.0;
  scenario.playBattle(9210, nullptr, [&] {
    engine::Engine& world = scenario.engine();
    if (start < 0.0) start = world.timeDouble();
    while (next < steps.size() && world.timeDouble() - start >= steps[next].at) steps[next++].run();
  });
  // A battle that ends early would drop the remaining steps, and their expectations with them,
  // without a failure; the count catches that.
  EXPECT_EQ(next, steps.size()) << "the battle ended before every step ran";
}

Actor* centre() {
  return RoleManage::Manage()->getCenterRole();
}

// The first cast at 0.5 would end at 2.5, so the skill lasts 2 s, and the cast at 1.5 moves the
// end to 3.5. The check at 3.0 lies between the two ends and fails if the old end still fires.
TEST(SkillScenario, CoveringUserSkillIsRestartedAndUndoneAfterItsDuration) {
  ScenarioWorld scenario;
  scenario.open("skill-cover");
  playSteps(scenario,
            {{0.5, [] { EXPECT_TRUE(UserSkillManage::Manage()->castSkill(9801, centre())); }},
             {1.0, [] { EXPECT_FLOAT_EQ(squadSpeed(), 1.5f); }},
             {1.5, [] { EXPECT_TRUE(UserSkillManage::Manage()->castSkill(9801, centre())); }},
             // The first cast's end (2.5 s) was cancelled by the second cast.
             {3.0, [] { EXPECT_FLOAT_EQ(squadSpeed(), 1.5f); }},
             {3.7, [] { EXPECT_FLOAT_EQ(squadSpeed(), 1.0f); }}});
  scenario.close();
}

// Here the second cast leaves the first one's end in place, so by 2.7 the speed is already back at
// 1.0.
TEST(SkillScenario, IndependentCastsEndOnTheirOwn) {
  ScenarioWorld scenario;
  scenario.open("skill-loose");
  playSteps(scenario, {{0.5, [] { UserSkillManage::Manage()->castSkill(9802, centre()); }},
                       {1.5, [] { UserSkillManage::Manage()->castSkill(9802, centre()); }},
                       // The first end resets the multiplier while the second cast still runs.
                       {2.7, [] { EXPECT_FLOAT_EQ(squadSpeed(), 1.0f); }}});
  scenario.close();
}

TEST(SkillScenario, UnusableRecordsAreLoggedAndNotCast) {
  ScenarioWorld scenario;
  scenario.open("skill-bad");
  // Must exist before the battle runs, since the messages are written during the step and read
  // only afterwards.
  engine::Log::Capture log;
  playSteps(scenario, {{0.5, [] {
                          EXPECT_FALSE(UserSkillManage::Manage()->castSkill(9803, centre()));
                          EXPECT_FALSE(UserSkillManage::Manage()->castSkill(9804, centre()));
                          EXPECT_FLOAT_EQ(squadSpeed(), 1.0f);
                        }}});
  EXPECT_TRUE(log.contains("DSkill 9803: unknown type 99"));
  EXPECT_TRUE(log.contains("DSkill 9804: unknown searchType 9"));
  scenario.close();
}

// All casts happen in the step at 0.5, so their 6 s are over by 6.5, and the step at 7.0 must find
// no role invulnerable.
TEST(SkillScenario, SkillButtonPaysWithACardFirstThenWithGems) {
  ScenarioWorld scenario;
  scenario.open("skill-button");
  playSteps(scenario, {{0.5,
                        [] {
                          UserData* user = UserData::Manage();
                          user->gem(20);
                          // The argument is a change in the number of cards, so exactly one is
                          // left whatever the profile held: with 3 cards it passes -2.
                          user->saveSkillCardById(2005, 1 - user->getSkillCardById(2005));
                          UserSkillManage* skills = UserSkillManage::Manage();
                          // Item 2005 casts user skill 2005: the whole squad invulnerable for 6 s.
                          ASSERT_TRUE(skills->useSkill(2005));
                          EXPECT_EQ(user->getSkillCardById(2005), 0);
                          EXPECT_EQ(user->gem(), 20);
                          for (const auto& r : RoleManage::Manage()->roles())
                            EXPECT_TRUE(r->isFromHarm());
                          // The use paid by card has not raised the gem price.
                          EXPECT_EQ(skills->nextGemCost(2005), 5);
                          ASSERT_TRUE(skills->useSkill(2005));
                          EXPECT_EQ(user->gem(), 15);
                          EXPECT_EQ(skills->nextGemCost(2005), 10);
                          ASSERT_TRUE(skills->useSkill(2005));
                          EXPECT_EQ(user->gem(), 5);
                          EXPECT_TRUE(skills->canUseSkill(2005));  // 5 gems left: still pressable
                          user->gem(4);
                          EXPECT_FALSE(skills->canUseSkill(2005));
                          EXPECT_FALSE(skills->useSkill(2005));
                        }},
                       {7.0, [] {
                          for (const auto& r : RoleManage::Manage()->roles())
                            EXPECT_FALSE(r->isFromHarm());
                        }}});
  scenario.close();
}

TEST(SkillScenario, TenGemPaidUsesEndWithTheBattleAndTheNextStartsFromTheFirstPrice) {
  ScenarioWorld scenario;
  scenario.open("skill-prices");
  playSteps(scenario, {{0.5, [] {
                          UserData* user = UserData::Manage();
                          user->gem(1000);
                          // With no cards left, each of the ten uses has to be paid in gems.
                          user->saveSkillCardById(2006, -user->getSkillCardById(2006));
                          UserSkillManage* skills = UserSkillManage::Manage();
                          for (int i = 0; i < 10; ++i) ASSERT_TRUE(skills->useSkill(2006)) << i;
                          EXPECT_EQ(user->gem(), 1000 - 155);
                          // There are 845 gems left, so the refusal comes from the ten uses made,
                          // not from the price.
                          EXPECT_FALSE(skills->canUseSkill(2006));
                        }}});
  BattleFlow* flow = BattleFlow::Manage();
  // Going through the hub into a new battle must clear the paid uses; otherwise the price would
  // stay raised and the skill refused.
  flow->showHub();
  scenario.engine().runFrames(40);
  flow->startBattle();
  UserSkillManage* skills = UserSkillManage::Manage();
  EXPECT_EQ(skills->nextGemCost(2006), 5);
  EXPECT_TRUE(skills->canUseSkill(2006));
  scenario.close();
}

}  // namespace
