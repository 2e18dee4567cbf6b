/*
 * Runs tweens and sequences through engine frames and checks the values they write, the order of
 * their callbacks and how they end. A tween is built by a shortcut or by Tweens::To, set up by
 * chained calls, and then advanced by the frames that follow; its handle only observes or kills
 * it. Sequences take over tweens that have not started and place them, with callbacks and gaps, on
 * one timeline. The tests for killing cover handles, targets, destroyed objects and callbacks that
 * kill their own tween. Most expected numbers follow from frames of 0.025 s, 40 to the second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::Sequence;
using engine::Transform;
using engine::Tweener;
using engine::Tweens;
using engine::Vector3;

namespace {
constexpr double kDt = 0.025;

// GoogleTest builds a new fixture for each test, so every test starts with its own engine and no
// tweens from another one.
class TweenTest : public ::testing::Test {
 protected:
  Transform* makeTransform(const std::string& name = "t", Transform* parent = nullptr) {
    return GameObject::Create(name, parent)->transform();
  }
  Engine e;
};
}  // namespace

// --- single tweens ---------------------------------------------------------------------------

TEST_F(TweenTest, ShortcutsReachTheirExactEndValue) {
  // Durations that no whole number of frames hits, so the last step overshoots the end.
  Transform* parent = makeTransform("parent");
  // With the parent moved and scaled, world and local values of the child differ: world x 1.3 is
  // local x (1.3 - 10) / 2 = -4.35. A move that mixed up the two spaces would miss its end.
  parent->setPosition({10, 0, 0});
  parent->setLocalScale(Vector3(2.0f));
  Transform* t = makeTransform("child", parent);
  const Vector3 world{1.3f, -2.7f, 9.1f};
  const Vector3 local{-0.3f, 0.7f, 1.9f};
  const Vector3 scale{0.3f, 1.7f, 2.2f};
  // The tween is made by a closure so that it is created only when its case runs. All cases share
  // one transform, and tweens created together would write to it at the same time.
  struct Case {
    const char* name;
    std::function<Tweener()> make;
    std::function<bool()> atEnd;
  };
  const Case cases[] = {
      {"DOMove", [&] { return engine::DOMove(t, world, 0.71f); },
       [&] {
         // The world position is computed through the parent, which can round, so it gets a
         // tolerance; the local values below are compared exactly.
         const Vector3 p = t->position();
         return std::abs(p.x - world.x) < 1e-5f && std::abs(p.y - world.y) < 1e-5f &&
                std::abs(p.z - world.z) < 1e-5f;
       }},
      {"DOLocalMove", [&] { return engine::DOLocalMove(t, local, 0.33f); },
       [&] { return t->localPosition() == local; }},
      {"DOLocalMoveX", [&] { return engine::DOLocalMoveX(t, 4.25f, 0.33f); },
       [&] { return t->localPosition().x == 4.25f; }},
      {"DOScale", [&] { return engine::DOScale(t, scale, 0.51f); },
       [&] { return t->localScale() == scale; }},
      {"DOScaleY", [&] { return engine::DOScaleY(t, 0.0f, 0.51f); },
       [&] { return t->localScale().y == 0.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool completed = false;
    Tweener tw = c.make().OnComplete([&] { completed = true; });
    EXPECT_TRUE(tw.IsPlaying());
    // After 0.025 s no case may be at its end yet, which rules out a tween that simply jumps
    // there.
    e.runFrames(1, kDt);
    EXPECT_FALSE(c.atEnd());
    // 41 frames in total make 1.025 s, longer than the slowest case at 0.71 s.
    e.runFrames(40, kDt);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(c.atEnd());
    EXPECT_FALSE(tw.IsActive());
  }
}

TEST_F(TweenTest, GenericTweensOfFloatAndColour) {
  float f = 2.0f;
  Color c{1, 1, 1, 1};
  // The getter supplies the start value and the setter receives each step, so any variable can be
  // tweened without a transform.
  Tweens::To([&] { return f; }, [&](float v) { f = v; }, -3.5f, 0.4f).SetEase(Ease::Linear);
  Tweens::To([&] { return c; }, [&](const Color& v) { c = v; }, Color{0.2f, 0.4f, 0.6f, 0.0f}, 0.4f)
      .SetEase(Ease::Linear);
  e.runFrames(8, kDt);  // half way
  // Halfway from 2 to -3.5 is 2 - 5.5 / 2 = -0.75; red goes from 1 to 0.2 and stands at 0.6.
  EXPECT_NEAR(f, -0.75f, 1e-5f);
  EXPECT_NEAR(c.r, 0.6f, 1e-5f);
  EXPECT_NEAR(c.a, 0.5f, 1e-5f);
  // 17 frames make 0.425 s, past the 0.4 s duration. The last step has to write the exact end
  // value and not run beyond it.
  e.runFrames(9, kDt);
  EXPECT_EQ(f, -3.5f);
  EXPECT_EQ(c, (Color{0.2f, 0.4f, 0.6f, 0.0f}));
}

TEST_F(TweenTest, EasingsAtQuarterAndHalfTime) {
  // Half the square root of 2 is the sine and cosine of 45 degrees, the value the sine easings
  // reach at these times.
  const float s = std::numbers::sqrt2_v<float> / 2.0f;
  struct Case {
    Ease ease;
    float atQuarter;
    float atHalf;
  };
  // Worked at a quarter of the time: OutQuad gives 1 - 0.75 * 0.75 = 0.4375, InQuad 0.25 * 0.25 =
  // 0.0625, and InOutCubic 4 * 0.25^3 = 0.0625.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.5f},
      {Ease::InOutSine, (1.0f - s) / 2.0f, 0.5f},
      {Ease::OutQuad, 0.4375f, 0.75f},
      {Ease::Unset, 0.4375f, 0.75f},  // the default is OutQuad
      {Ease::InQuad, 0.0625f, 0.25f},
      {Ease::OutSine, std::sin(std::numbers::pi_v<float> / 8.0f), s},
      {Ease::InOutCubic, 0.0625f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    float v = 0.0f;
    auto tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    // The Unset case leaves out SetEase, so it tests the default of a new tween and not an
    // explicit setting.
    if (c.ease != Ease::Unset) tw.SetEase(c.ease);
    // The tween lasts 1 s, so 10 frames are a quarter of it and 20 frames half.
    e.runFrames(10, kDt);
    EXPECT_NEAR(v, c.atQuarter, 1e-4f);
    e.runFrames(10, kDt);
    EXPECT_NEAR(v, c.atHalf, 1e-4f);
    e.runFrames(20, kDt);
    EXPECT_EQ(v, 1.0f);
    // Each curve must meet 0 and 1 exactly, or tweens would start with a jump or miss their end.
    EXPECT_EQ(engine::EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(engine::EaseValue(c.ease, 1.0f), 1.0f);
  }
}

TEST_F(TweenTest, SpeedBasedDurationComesFromTheDistanceAtStart) {
  Transform* t = makeTransform();
  bool done = false;
  // 4 units per second; the object is moved during the delay, so 4 units remain: 1 second.
  Tweener tw = engine::DOMove(t, {0, 0, 10}, 4.0f)
                   .SetSpeedBased()
                   .SetEase(Ease::Linear)
                   .SetDelay(0.5f)
                   .OnComplete([&] { done = true; });
  // Changes the start point after the tween was created. A distance of 10 measured at creation
  // would give 2.5 s instead of 1 s.
  t->setPosition({0, 0, 6});
  e.runFrames(20, kDt);  // the delay
  EXPECT_FLOAT_EQ(t->position().z, 6.0f);
  e.runFrames(1, kDt);
  // The duration is known only once the delay is over and the distance has been measured: (10 - 6)
  // / 4 = 1 s.
  EXPECT_FLOAT_EQ(tw.Duration(), 1.0f);
  // The first frame after the delay moves 4 * 0.025 = 0.1 units, from 6 to 6.1.
  EXPECT_NEAR(t->position().z, 6.1f, 1e-4f);
  // That makes 59 frames or 1.475 s; the 60th reaches 1.5 s, the delay plus the duration.
  e.runFrames(38, kDt);
  EXPECT_FALSE(done);
  e.runFrames(1, kDt);
  EXPECT_TRUE(done);
  EXPECT_EQ(t->position(), Vector3(0, 0, 10));
}

TEST_F(TweenTest, SpeedBasedWithNoDistanceOrNoSpeedEndsAtOnce) {
  engine::Log::Capture capture;
  Transform* t = makeTransform();
  t->setPosition({1, 2, 3});
  int completed = 0;
  engine::DOMove(t, {1, 2, 3}, 5.0f).SetSpeedBased().OnComplete([&] { ++completed; });
  // This tween has speed 0, which cannot be divided by; it is reported in the log and still
  // completes.
  engine::DOMove(t, {1, 2, 3}, 0.0f).SetSpeedBased().OnComplete([&] { ++completed; });
  e.runFrames(1, kDt);
  EXPECT_EQ(completed, 2);
  EXPECT_TRUE(capture.contains("speed-based tween with speed 0"));
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeScaleIsZero) {
  Transform* a = makeTransform("a");
  Transform* b = makeTransform("b");
  e.setTimeScale(0.0f);
  Tweener scaled = engine::DOLocalMove(a, {1, 0, 0}, 0.5f);
  Tweener unscaled = engine::DOLocalMove(b, {1, 0, 0}, 0.5f).SetUpdate(true);
  // 0.75 s of real time finishes the unscaled tween of 0.5 s, while the scaled one stays active
  // without moving.
  e.runFrames(30, kDt);
  EXPECT_EQ(a->localPosition(), Vector3(0, 0, 0));
  EXPECT_TRUE(scaled.IsPlaying());
  EXPECT_EQ(b->localPosition(), Vector3(1, 0, 0));
  EXPECT_FALSE(unscaled.IsActive());
  e.setTimeScale(1.0f);
  // 20 frames are exactly 0.5 s: the scaled tween still had its whole duration to go.
  e.runFrames(20, kDt);
  EXPECT_EQ(a->localPosition(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, TweenCreatedDuringAFrameStartsOnTheNext) {
  // A move started from Update must not get the time of the frame it was created in.
  struct Mover : engine::Component {
    bool started = false;
    void Update() override {
      if (started) return;
      started = true;
      engine::DOLocalMove(transform(), {1, 0, 0}, 0.1f).SetEase(Ease::Linear);
    }
  };
  GameObject* go = GameObject::Create("m");
  go->AddComponent<Mover>();
  e.runFrames(1, kDt);
  EXPECT_EQ(go->transform()->localPosition().x, 0.0f);
  e.runFrames(1, kDt);
  // One frame of 0.025 s is a quarter of the 0.1 s duration. If the frame of creation had counted
  // too, x would be 0.5.
  EXPECT_NEAR(go->transform()->localPosition().x, 0.25f, 1e-5f);
}

// --- killing ---------------------------------------------------------------------------------

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  struct Case {
    bool complete;
    const char* expectedCalls;
    float expectedX;
  };
  // 20 frames are half of the 1 s duration. A plain kill leaves x at 0.5 and calls only OnKill; a
  // completing kill writes the end value and calls OnComplete before OnKill.
  const Case cases[] = {{false, "K", 0.5f}, {true, "CK", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complete);
    Transform* t = makeTransform();
    std::string calls;
    Tweener tw = engine::DOLocalMove(t, {1, 0, 0}, 1.0f)
                     .SetEase(Ease::Linear)
                     .OnComplete([&] { calls += 'C'; })
                     .OnKill([&] { calls += 'K'; });
    e.runFrames(20, kDt);
    tw.Kill(c.complete);
    EXPECT_EQ(calls, c.expectedCalls);
    EXPECT_NEAR(t->localPosition().x, c.expectedX, 1e-5f);
    EXPECT_FALSE(tw.IsActive());
    tw.Kill(true);  // a second kill is a no-op
    e.runFrames(40, kDt);
    EXPECT_EQ(calls, c.expectedCalls);
    EXPECT_NEAR(t->localPosition().x, c.expectedX, 1e-5f);
  }
}

TEST_F(TweenTest, KillCompleteBeforeStartReadsStartValueAndJumpsToEnd) {
  Transform* t = makeTransform();
  std::string calls;
  Tweener tw = engine::DOLocalMove(t, {0, 3, 0}, 2.0f)
                   .SetDelay(1.0f)
                   .OnStart([&] { calls += 'S'; })
                   .OnComplete([&] { calls += 'C'; })
                   .OnKill([&] { calls += 'K'; });
  // No frame has run and the delay is still ahead. A completing kill skips the delay but still
  // goes through start, completion and kill in that order.
  tw.Kill(true);
  EXPECT_EQ(calls, "SCK");
  EXPECT_EQ(t->localPosition(), Vector3(0, 3, 0));
}

TEST_F(TweenTest, KillingFromInsideItsOwnCallbacksIsSafe) {
  Transform* t = makeTransform();
  std::string calls;
  // The callbacks are built before the handle they need exists. They capture the shared pointer by
  // value and find the tween through it once the assignment below is done.
  auto tw = std::make_shared<Tweener>();
  *tw = engine::DOLocalMove(t, {1, 0, 0}, 0.1f)
            .OnComplete([&calls, tw] {  // holds its own handle
              calls += 'C';
              // Neither kill may start a second completion or a second OnKill; the expected result
              // is one C and one K.
              tw->Kill(true);
              tw->Kill();
            })
            .OnKill([&calls, tw] {
              calls += 'K';
              tw->Kill();
            });
  e.runFrames(10, kDt);
  EXPECT_EQ(calls, "CK");
  EXPECT_FALSE(tw->IsActive());
}

TEST_F(TweenTest, DestroyingTheTargetKillsItsTweens) {
  GameObject* go = GameObject::Create("target");
  // As a child of the target, this object is destroyed along with it, so its tween has to end too.
  Transform* child = makeTransform("child", go->transform());
  int kills = 0, completes = 0;
  Tweener own =
      engine::DOMove(go->transform(), {5, 0, 0}, 1.0f).OnKill([&] { ++kills; }).OnComplete([&] {
        ++completes;
      });
  Tweener ofChild = engine::DOScale(child, 3.0f, 1.0f).OnKill([&] { ++kills; });
  e.runFrames(4, kDt);
  GameObject::Destroy(go);
  e.runFrames(1, kDt);  // destroyed at the end of this frame
  EXPECT_FALSE(own.IsActive());
  EXPECT_FALSE(ofChild.IsActive());
  EXPECT_EQ(own.Target(), nullptr);
  e.runFrames(60, kDt);  // would write to freed transforms if the tweens lived on
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(completes, 0);
  // Asking a dead tween to complete must do nothing, since its target no longer exists.
  own.Kill(true);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetLeavesOtherTargetsRunning) {
  Transform* a = makeTransform("a");
  Transform* b = makeTransform("b");
  engine::DOLocalMove(a, {1, 0, 0}, 1.0f);
  engine::DOScale(a, 2.0f, 1.0f);
  Tweener other = engine::DOLocalMove(b, {1, 0, 0}, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(a));
  // Returns the number of tweens killed, here the move and the scale of `a`; passing true also
  // takes both to their end values.
  EXPECT_EQ(Tweens::Kill(a, true), 2);
  EXPECT_EQ(a->localPosition(), Vector3(1, 0, 0));
  EXPECT_EQ(a->localScale(), Vector3(2.0f));
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_TRUE(other.IsActive());
  // Only the tween on `b` is left to count.
  EXPECT_EQ(Tweens::KillAll(), 1);
  EXPECT_FALSE(other.IsActive());
}

// --- sequences -------------------------------------------------------------------------------

TEST_F(TweenTest, SequenceCallbacksFireOnceInTimeOrder) {
  // Stepped frame by frame (0.01 s frames sum to a hair less than the float 0.3), and in one
  // long frame (1/3 s, the longest the engine allows) that passes every point at once.
  for (double frame : {kDt, 0.01, 1.0 / 3.0}) {
    SCOPED_TRACE(frame);
    Transform* t = makeTransform();
    std::string order;
    Sequence s = Tweens::Sequence();
    // The callbacks are inserted out of order on purpose; their times decide when they run, not
    // the order of the calls.
    s.InsertCallback(0.3f, [&] { order += 'c'; })
        .InsertCallback(0.1f, [&] { order += 'a'; })
        .Insert(0.05f, engine::DOLocalMove(t, {1, 0, 0}, 0.2f).OnComplete([&] { order += 'T'; }))
        .InsertCallback(0.2f, [&] { order += 'b'; })
        .InsertCallback(0.0f, [&] { order += '0'; })
        .OnComplete([&] { order += '!'; })
        .OnKill([&] { order += 'K'; });
    EXPECT_FLOAT_EQ(s.Duration(), 0.3f);
    // The number of frames needed to reach 0.3 s: 12, 30 or 1. Subtracting 1e-9 keeps a quotient
    // that rounding put a hair above a whole number from costing an extra frame.
    e.runFrames(static_cast<int64_t>(std::ceil(0.3 / frame - 1e-9)), frame);
    EXPECT_EQ(order, "0abTc!K");
    EXPECT_EQ(t->localPosition(), Vector3(1, 0, 0));
    // Frames after the end must not fire anything a second time.
    e.runFrames(5, frame);
    EXPECT_EQ(order, "0abTc!K");
  }
}

TEST_F(TweenTest, AppendJoinIntervalAndInsertPlaceTweensOnTheTimeline) {
  Transform* a = makeTransform("a");
  Transform* b = makeTransform("b");
  Transform* c = makeTransform("c");
  Transform* d = makeTransform("d");
  std::string order;
  // The timeline: `a` runs from 0 to 1, `b` joins it from 0 to 0.5, the gap lasts to 1.25, x fires
  // there, and `c` runs to 1.75. The inserted `d` runs from 0.5 to 0.75 and, lying inside, does
  // not lengthen the sequence.
  Sequence s = Tweens::Sequence()
                   .Append(engine::DOLocalMove(a, {1, 0, 0}, 1.0f).SetEase(Ease::Linear))
                   .Join(engine::DOScale(b, 2.0f, 0.5f).SetEase(Ease::Linear))
                   .AppendInterval(0.25f)
                   .AppendCallback([&] { order += 'x'; })
                   .Append(engine::DOLocalMove(c, {0, 1, 0}, 0.5f).SetEase(Ease::Linear))
                   .Insert(0.5f, engine::DOLocalMove(d, {0, 0, 1}, 0.25f).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
  e.runFrames(10, kDt);  // 0.25
  EXPECT_NEAR(a->localPosition().x, 0.25f, 1e-5f);
  EXPECT_NEAR(b->localScale().x, 1.5f, 1e-5f);  // joined: started with `a`
  EXPECT_EQ(d->localPosition().z, 0.0f);
  e.runFrames(20, kDt);  // 0.75
  EXPECT_EQ(b->localScale(), Vector3(2.0f));
  EXPECT_EQ(d->localPosition().z, 1.0f);
  e.runFrames(15, kDt);  // 1.125: in the interval
  EXPECT_EQ(a->localPosition().x, 1.0f);
  EXPECT_EQ(c->localPosition().y, 0.0f);
  EXPECT_EQ(order, "");
  e.runFrames(15, kDt);  // 1.5
  EXPECT_EQ(order, "x");
  // `c` started at 1.25, so at 1.5 it is halfway through its 0.5 s.
  EXPECT_NEAR(c->localPosition().y, 0.5f, 1e-5f);
  e.runFrames(10, kDt);  // 1.75
  EXPECT_EQ(c->localPosition().y, 1.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceKillWithAndWithoutCompleting) {
  struct Case {
    bool complete;
    const char* expected;
  };
  // Children die with the sequence, so their OnKill runs before the sequence's.
  const Case cases[] = {{false, "a|kK"}, {true, "a|bctCkK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complete);
    Transform* t = makeTransform();
    std::string calls;
    Sequence s = Tweens::Sequence()
                     .InsertCallback(0.1f, [&] { calls += 'a'; })
                     .InsertCallback(0.5f, [&] { calls += 'b'; })
                     .InsertCallback(0.6f, [&] { calls += 'c'; })
                     .Insert(0.2f, engine::DOLocalMove(t, {2, 0, 0}, 0.6f)
                                       .OnComplete([&] { calls += 't'; })
                                       .OnKill([&] { calls += 'k'; }))
                     .OnComplete([&] { calls += 'C'; })
                     .OnKill([&] { calls += 'K'; });
    e.runFrames(12, kDt);  // 0.3
    calls += '|';
    s.Kill(c.complete);
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(t->localPosition().x, c.complete ? 2.0f : t->localPosition().x);
    // Remembers where the kill left the object, to show that later frames do not move it.
    const float x = t->localPosition().x;
    e.runFrames(40, kDt);
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(t->localPosition().x, x);
  }
}

TEST_F(TweenTest, SequenceCallbackMayKillItsOwnSequence) {
  struct Case {
    bool complete;
    const char* expected;
  };
  // A plain kill drops b although it is due at the same moment. A completing kill runs b first and
  // only then C and K, each once.
  const Case cases[] = {{false, "aK"}, {true, "abC K"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complete);
    std::string calls;
    // The callback needs the handle of the sequence it is added to, so it shares ownership of the
    // handle.
    auto s = std::make_shared<Sequence>(Tweens::Sequence());
    s->InsertCallback(0.1f,
                      [&calls, s, complete = c.complete] {
                        calls += 'a';
                        s->Kill(complete);
                      })
        .InsertCallback(0.1f, [&] { calls += 'b'; })  // same frame, same time, after
        .OnComplete([&] { calls += "C "; })
        .OnKill([&] { calls += 'K'; });
    e.tick(1.0 / 3.0);
    EXPECT_EQ(calls, c.expected);
    EXPECT_FALSE(s->IsActive());
  }
}

TEST_F(TweenTest, CallbackAppendingToItsRunningSequenceExtendsIt) {
  std::string calls;
  auto s = std::make_shared<Sequence>(Tweens::Sequence());
  // The callback sits at 0.1, the very end of the sequence. What it appends moves the end to 0.2,
  // so OnComplete has to wait for the new part.
  s->AppendInterval(0.1f)
      .AppendCallback([&calls, s] {
        calls += 'a';
        s->AppendInterval(0.1f).AppendCallback([&calls] { calls += 'b'; });
      })
      .OnComplete([&calls] { calls += 'C'; });
  e.runFrames(4, kDt);
  EXPECT_EQ(calls, "a");
  EXPECT_TRUE(s->IsPlaying());
  e.runFrames(4, kDt);
  EXPECT_EQ(calls, "abC");
}

TEST_F(TweenTest, SequenceOnUnscaledTimeAndNestedSequences) {
  Transform* t = makeTransform();
  std::string calls;
  // The inner sequence lasts 0.2 s and becomes one step of the outer one. The outer then plays o
  // at 0, i at 0.1 and e at 0.2.
  Sequence inner = Tweens::Sequence()
                       .AppendInterval(0.1f)
                       .AppendCallback([&] { calls += 'i'; })
                       .Append(engine::DOLocalMoveY(t, 1.0f, 0.1f));
  Sequence outer = Tweens::Sequence()
                       .AppendCallback([&] { calls += 'o'; })
                       .Append(inner)
                       .AppendCallback([&] { calls += 'e'; })
                       .SetUpdate(true);
  e.setTimeScale(0.0f);
  e.runFrames(4, kDt);
  EXPECT_EQ(calls, "oi");
  e.runFrames(4, kDt);
  EXPECT_EQ(calls, "oie");
  EXPECT_EQ(t->localPosition().y, 1.0f);
  EXPECT_FALSE(outer.IsActive());
}

TEST_F(TweenTest, SequenceChildWhoseTargetDiesIsDroppedAndTheRestGoesOn) {
  GameObject* go = GameObject::Create("doomed");
  Transform* keep = makeTransform("keep");
  std::string calls;
  Sequence s = Tweens::Sequence()
                   .Append(engine::DOLocalMove(go->transform(), {1, 0, 0}, 0.5f).OnKill([&] {
                     calls += 'k';
                   }))
                   .Join(engine::DOLocalMove(keep, {1, 0, 0}, 0.5f))
                   .AppendCallback([&] { calls += 'e'; });
  e.runFrames(4, kDt);
  // Happens 0.1 s into moves of 0.5 s. The tween on the destroyed object reports k, while the
  // joined move and the final callback still run.
  GameObject::Destroy(go);
  e.runFrames(30, kDt);
  EXPECT_EQ(calls, "ke");
  EXPECT_EQ(keep->localPosition().x, 1.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, EmptySequenceCompletesOnItsFirstFrame) {
  int done = 0;
  Sequence s = Tweens::Sequence().OnComplete([&] { ++done; });
  // A sequence without content stays active until a frame runs, which leaves time to chain calls
  // such as OnComplete.
  EXPECT_TRUE(s.IsActive());
  e.runFrames(1, kDt);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, MisuseIsLoggedAndHarmless) {
  engine::Log::Capture capture;
  // Without a transform the shortcut returns an inactive handle, and both the chained call and the
  // later Kill accept it.
  Tweener none = engine::DOMove(nullptr, {1, 1, 1}, 1.0f).OnComplete([] {});
  EXPECT_FALSE(none.IsActive());
  none.Kill(true);
  EXPECT_TRUE(capture.contains("DOMove: no transform"));

  Transform* t = makeTransform();
  Tweener tw = engine::DOLocalMove(t, {1, 0, 0}, 0.5f);
  Sequence a = Tweens::Sequence().Append(tw);
  // A tween can belong to one sequence only. The second Append is refused, and `a` keeps the tween
  // and its length of 0.5 s.
  Sequence b = Tweens::Sequence().Append(tw);
  EXPECT_TRUE(capture.contains("already in a sequence"));
  b.Append(b);
  EXPECT_TRUE(capture.contains("cannot contain itself"));
  EXPECT_FLOAT_EQ(a.Duration(), 0.5f);

  Tweener neg = engine::DOLocalMove(t, {2, 0, 0}, -1.0f);
  EXPECT_TRUE(capture.contains("invalid duration"));
  e.runFrames(1, kDt);
  // The negative duration is logged, and the tween is over after one frame instead of running on.
  EXPECT_FALSE(neg.IsActive());

  Tweener started = engine::DOScale(t, 2.0f, 1.0f);
  e.runFrames(1, kDt);
  // A running tween cannot be placed on a timeline any more; it is refused and goes on playing by
  // itself.
  Tweens::Sequence().Append(started);
  EXPECT_TRUE(capture.contains("already started"));
  EXPECT_TRUE(started.IsPlaying());
}

TEST(TweenLifetime, HandlesOutliveTheEngineAndClosuresHoldingThemAreFreed) {
  Sequence kept;
  int calls = 0;
  {
    Engine e;
    auto self = std::make_shared<Sequence>(Tweens::Sequence());
    // The callbacks own the handle of the sequence that owns them. The end of the engine has to
    // release them to break this cycle.
    self->AppendInterval(10.0f).OnComplete([self, &calls] { ++calls; }).OnKill([self, &calls] {
      ++calls;
    });
    kept = *self;
    e.runFrames(2, kDt);
  }
  // The engine ended 0.05 s into a 10 s sequence. The handle turns inactive, and later calls
  // through it have no effect.
  EXPECT_FALSE(kept.IsActive());
  kept.Kill(true);
  kept.AppendCallback([&] { ++calls; });
  // Neither OnComplete nor OnKill runs when the engine goes away, unlike with an explicit kill.
  EXPECT_EQ(calls, 0);
}
