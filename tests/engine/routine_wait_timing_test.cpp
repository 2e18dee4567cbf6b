#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace {
struct Waiter : engine::Component {
  float seconds = 0;
  bool realtime = false;
  int64_t resumedAt = -1;
  void Start() override { StartCoroutine(run()); }
  engine::Routine run() {
    if (realtime)
      co_await engine::WaitForSecondsRealtime(seconds);
    else
      co_await engine::WaitForSeconds(seconds);
    resumedAt = engine::Engine::current().frameCount();
  }
};
}  // namespace

// Float wait times are a hair above the double sum of the frame times that reach them
// (0.1f > 4 x 0.025): the wait must still end on the frame that reaches it.
TEST(RoutineWaitTiming, WaitEndsOnTheFrameThatReachesIt) {
  for (bool realtime : {false, true}) {
    SCOPED_TRACE(realtime);
    engine::Engine e;
    auto* w = engine::GameObject::Create("w")->AddComponent<Waiter>();
    w->seconds = 0.1f;
    w->realtime = realtime;
    e.runFrames(1, 0.025);  // Start runs here, at time 0.025
    e.runFrames(3, 0.025);
    EXPECT_EQ(w->resumedAt, -1);
    e.runFrames(1, 0.025);  // 0.125 = 0.025 + 0.1
    EXPECT_EQ(w->resumedAt, 5);
  }
}
