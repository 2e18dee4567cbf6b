/*
 * Steps an Engine by hand and checks when Timer callbacks run, in which order, and what their
 * handles report afterwards. Timers are registered through static calls while a local Engine
 * exists, and they fire only while that engine runs frames. The tests therefore count frames of a
 * fixed length, or use one long tick to make several timers due at once. Callbacks write to locals
 * of the test, which have to stay alive as long as a timer may still fire.
 */
#include "engine/timer/Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::Engine;
using engine::GameObject;
using engine::Timer;
using engine::TimerHandle;

namespace {
constexpr double kDt = 0.025;

// Adds no behaviour; it only gives a timer a component as its owner.
class Marker : public engine::Component {};
}  // namespace

TEST(Timer, FiresOnceOnTheFrameItsDelayIsReached) {
  Engine e;
  int fired = 0;
  int64_t firedFrame = -1;
  TimerHandle h = Timer::Register(0.1f, [&] {
    ++fired;
    firedFrame = e.frameCount();
  });
  EXPECT_TRUE(h.isPending());
  e.runFrames(3, kDt);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(h.isDone());
  e.runFrames(1, kDt);  // 4 x 0.025 = 0.1
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(firedFrame, 4);
  EXPECT_TRUE(h.isDone());
  EXPECT_FALSE(h.isCancelled());
  // Half a second more shows that the timer does not repeat.
  e.runFrames(20, kDt);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(e.system<engine::TimerSystem>().pendingCount(), 0u);
}

TEST(Timer, DueTimersOfOneFrameFireInDeadlineOrder) {
  Engine e;
  std::string order;
  Timer::Register(0.3f, [&] { order += 'c'; });
  Timer::Register(0.1f, [&] { order += 'a'; });
  Timer::Register(0.2f, [&] { order += 'b'; });
  Timer::Register(0.2f, [&] { order += 'B'; });  // same deadline: registration order
  e.tick(1.0 / 3.0);                             // one long frame passes all of them
  EXPECT_EQ(order, "abBc");
}

TEST(Timer, CancelledBeforeFiringNeverRuns) {
  Engine e;
  int fired = 0;
  TimerHandle h = Timer::Register(0.1f, [&] { ++fired; });
  e.runFrames(2, kDt);
  h.Cancel();
  EXPECT_TRUE(h.isCancelled());
  EXPECT_FALSE(h.isPending());
  e.runFrames(10, kDt);
  EXPECT_EQ(fired, 0);
  // Done and cancelled exclude each other: a cancelled timer never reports done, and one that
  // fired never reports cancelled.
  EXPECT_FALSE(h.isDone());
  // Cancelling after firing changes nothing.
  TimerHandle g = Timer::Register(0.0f, [&] { ++fired; });
  e.runFrames(1, kDt);
  g.Cancel();
  EXPECT_TRUE(g.isDone());
  EXPECT_FALSE(g.isCancelled());
  EXPECT_EQ(fired, 1);
}

TEST(Timer, CancelAllStopsEveryPendingTimer) {
  Engine e;
  int fired = 0;
  TimerHandle a = Timer::Register(0.05f, [&] { ++fired; });
  TimerHandle b = Timer::Register(
      0.5f, [&] { ++fired; }, true);
  e.runFrames(1, kDt);
  // Registered between frames, so even this zero-delay timer is still pending when CancelAll runs.
  TimerHandle c = Timer::Register(0.0f, [&] { ++fired; });
  Timer::CancelAll();
  // 40 x 0.025 = 1 s, well past the longest delay of 0.5 s.
  e.runFrames(40, kDt);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(a.isCancelled() && b.isCancelled() && c.isCancelled());
}

TEST(Timer, ScaledTimersStandStillAtTimeScaleZeroWhileUnscaledOnesFire) {
  Engine e;
  int scaled = 0, unscaled = 0;
  TimerHandle s = Timer::Register(0.1f, [&] { ++scaled; });
  TimerHandle u = Timer::Register(
      0.1f, [&] { ++unscaled; }, true);
  e.setTimeScale(0.0f);
  // One second of real time but no game time, so only the unscaled timer gets past its 0.1 s.
  e.runFrames(40, kDt);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  EXPECT_FLOAT_EQ(s.remaining(), 0.1f);
  e.setTimeScale(0.5f);  // half speed: 0.1 s of game time takes 8 frames of 0.025
  e.runFrames(7, kDt);
  EXPECT_EQ(scaled, 0);
  e.runFrames(1, kDt);
  EXPECT_EQ(scaled, 1);
}

TEST(Timer, CallbacksMayRegisterAndCancelTimers) {
  Engine e;
  std::vector<std::string> log;
  TimerHandle victim;
  TimerHandle chained;
  // Due in the same frame as `victim`, and earlier: cancelling it must stop it.
  Timer::Register(0.05f, [&] {
    log.push_back("first");
    victim.Cancel();
    // A zero-delay timer registered from a callback waits for the next frame.
    chained =
        Timer::Register(0.0f, [&] { log.push_back("chained@" + std::to_string(e.frameCount())); });
  });
  // The first callback captures `victim` by reference, so it sees the handle assigned here
  // although it was registered earlier.
  victim = Timer::Register(0.06f, [&] { log.push_back("victim"); });
  // One 0.1 s frame passes both 0.05 and 0.06, so `victim` is already due when the first callback
  // cancels it.
  e.tick(0.1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "first");
  EXPECT_TRUE(victim.isCancelled());
  e.tick(0.1);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "chained@2");
}

TEST(Timer, SelfRenewingZeroDelayTimerRunsOncePerFrame) {
  Engine e;
  int runs = 0;
  // The lambda needs a named std::function to register itself again. It refers to that variable by
  // reference, so `again` must outlive every timer that can still fire.
  std::function<void()> again = [&] {
    ++runs;
    Timer::Register(0.0f, again);
  };
  Timer::Register(0.0f, again);
  e.runFrames(5, kDt);
  // Each run registers the next one, which waits for the following frame: 5 frames give 5 runs,
  // not an endless loop inside the first.
  EXPECT_EQ(runs, 5);
  // One renewed timer is still pending here; it is dropped while the locals it refers to still
  // exist.
  Timer::CancelAll();
}

TEST(Timer, CallbackMayCancelAllIncludingTimersDueInTheSameFrame) {
  Engine e;
  int later = 0;
  // Both timers are due in the first 0.1 s tick, and the earlier one has to stop the later one
  // within that tick.
  Timer::Register(0.01f, [] { Timer::CancelAll(); });
  Timer::Register(0.02f, [&] { ++later; });
  e.tick(0.1);
  e.tick(0.1);
  EXPECT_EQ(later, 0);
}

TEST(Timer, TimerOfADestroyedOwnerIsCancelled) {
  Engine e;
  GameObject* go = GameObject::Create("owner");
  auto* owner = go->AddComponent<Marker>();
  int fired = 0;
  TimerHandle h = Timer::Register(
      0.1f, [&] { ++fired; }, false, owner);
  // Adds 10 rather than 1, so a total of exactly 10 proves that this timer ran once and the owned
  // one did not run.
  TimerHandle free = Timer::Register(0.1f, [&] { fired += 10; });
  e.runFrames(1, kDt);
  GameObject::Destroy(go);
  // Destruction is deferred, but the timer counts as cancelled from the Destroy call on.
  EXPECT_TRUE(h.isCancelled());
  e.runFrames(10, kDt);
  EXPECT_EQ(fired, 10);
  EXPECT_FALSE(h.isDone());
}

TEST(Timer, TimerRegisteredDuringAFrameDoesNotCountThatFrame) {
  // A component registering in Update gets its full delay, as a routine's wait does.
  struct Starter : engine::Component {
    std::vector<std::string>* log = nullptr;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      // The longer delay is registered first, so the expected log also shows that the order of
      // firing follows the deadlines.
      for (float delay : {0.05f, 0.0f}) {
        Timer::Register(delay, [this, delay] {
          // std::to_string gives six decimals; the first four characters turn "0.050000" into
          // "0.05".
          log->push_back(std::to_string(delay).substr(0, 4) + "@" +
                         std::to_string(Engine::current().frameCount()));
        });
      }
    }
  };
  Engine e;
  std::vector<std::string> log;
  // The log pointer is set before the first frame, because the callbacks use it without a null
  // check.
  GameObject::Create("s")->AddComponent<Starter>()->log = &log;
  e.runFrames(10, kDt);
  // Registered in frame 1: the zero delay waits for frame 2, the other 2 x 0.025 s.
  EXPECT_EQ(log, (std::vector<std::string>{"0.00@2", "0.05@3"}));
}

TEST(Timer, BadInputIsLoggedAndHandled) {
  Engine e;
  engine::Log::Capture capture;
  int fired = 0;
  TimerHandle neg = Timer::Register(-1.0f, [&] { ++fired; });
  TimerHandle nan = Timer::Register(std::nanf(""), [&] { ++fired; });
  TimerHandle none = Timer::Register(1.0f, nullptr);
  EXPECT_TRUE(capture.contains("invalid delay"));
  EXPECT_TRUE(capture.contains("without a callback"));
  EXPECT_TRUE(none.isCancelled());
  e.runFrames(1, kDt);
  // Both timers with an invalid delay fired within a single 0.025 s frame: the callback is kept
  // and the delay acts like zero.
  EXPECT_EQ(fired, 2);
  // An empty handle is safe to use.
  TimerHandle empty;
  empty.Cancel();
  EXPECT_FALSE(empty.isCancelled());
  EXPECT_FALSE(empty.isPending());
}

TEST(Timer, HandlesOutliveTheirEngine) {
  TimerHandle h;
  int fired = 0;
  {
    Engine e;
    // The callback owns a handle to its own timer: the engine's end must break that cycle.
    auto self = std::make_shared<TimerHandle>();
    *self = Timer::Register(5.0f, [self, &fired] { ++fired; });
    // A copy of the handle leaves the block, so it can be queried after the engine is gone.
    h = *self;
  }
  EXPECT_TRUE(h.isCancelled());
  h.Cancel();
  EXPECT_EQ(fired, 0);
}
