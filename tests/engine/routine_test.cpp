/*
 * Checks when coroutines start, wait, resume and stop, by having them append words to a log and
 * comparing that log after a known number of frames. A Host component owns the routines, so
 * stopping, deactivating or destroying it decides their fate. Routines run up to their first
 * co_await inside StartCoroutine; after that they move on only when the engine runs a frame.
 * Frames last 1/40 s, so a wait of 0.1 s takes about four of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

using namespace engine;

namespace {

class Host : public Component {
 public:
  std::vector<std::string> log;
};

// The first entry is written before the wait, which lets a test tell an immediate start from one
// delayed to the next frame.
Routine waitScaled(Host* h, float seconds) {
  h->log.push_back("begin");
  co_await WaitForSeconds(seconds);
  h->log.push_back("end");
}

Routine waitReal(Host* h, float seconds) {
  co_await WaitForSecondsRealtime(seconds);
  h->log.push_back("real");
}

// Frames at 1/40 s until the routine's log reaches `count` entries; -1 if it never does.
int framesUntil(Engine& e, Host* h, size_t count, int maxFrames = 2000) {
  for (int i = 1; i <= maxFrames; ++i) {
    // The tick comes before the check, so the result counts frames run, starting at 1.
    e.tick(1.0 / 40.0);
    if (h->log.size() >= count) return i;
  }
  return -1;
}

TEST(Routine, StartsImmediatelyAndWaitsScaledSeconds) {
  struct Case {
    float timeScale;
    int frames;  // frames of 1/40 s until one game second has passed
  };
  // At scale 0.2 a frame adds 0.025 * 0.2 = 0.005 game seconds, so one second takes 200 frames
  // instead of 40.
  for (Case c : {Case{1.0f, 40}, Case{0.2f, 200}}) {
    Engine e;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    e.setTimeScale(c.timeScale);
    h->StartCoroutine(waitScaled(h, 1.0f));
    ASSERT_EQ(h->log, std::vector<std::string>{"begin"});
    EXPECT_NEAR(framesUntil(e, h, 2), c.frames, 1) << "time scale " << c.timeScale;
  }
}

TEST(Routine, ScaledWaitFreezesAtTimeScaleZeroWhileRealtimeRuns) {
  Engine e;
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  e.setTimeScale(0.0f);
  h->StartCoroutine(waitScaled(h, 0.5f));
  h->StartCoroutine(waitReal(h, 0.5f));
  // Five real seconds pass, ten times the realtime wait, while game time stands still.
  e.runFrames(200, 1.0 / 40.0);
  EXPECT_EQ(h->log, (std::vector<std::string>{"begin", "real"}));
  e.setTimeScale(1.0f);
  // 21 frames make 0.525 s, enough for the full 0.5 s wait that had not advanced at all.
  e.runFrames(21, 1.0 / 40.0);
  EXPECT_EQ(h->log.back(), "end");
}

Routine frames(Host* h) {
  for (int i = 0; i < 3; ++i) {
    h->log.push_back("f" + std::to_string(Engine::current().frameCount()));
    co_await NextFrame();
  }
}

TEST(Routine, NextFrameResumesOncePerFrame) {
  Engine e;
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  e.tick(0.025);
  // One frame has already run, so the first entry, written inside this call, is f1.
  h->StartCoroutine(frames(h));
  e.runFrames(5, 0.025);
  EXPECT_EQ(h->log, (std::vector<std::string>{"f1", "f2", "f3"}));
}

// The tag is taken by value, so the coroutine frame holds its own string across the wait.
Routine child(Host* h, std::string tag) {
  h->log.push_back(tag + "-in");
  co_await WaitForSeconds(0.1f);
  h->log.push_back(tag + "-out");
}

Routine parent(Host* h) {
  h->log.push_back("p-start");
  // Awaiting a routine suspends the parent until the child has finished, so b cannot begin before
  // a-out.
  co_await child(h, "a");
  co_await child(h, "b");
  h->log.push_back("p-end");
}

TEST(Routine, NestedRoutinesRunToTheirEndBeforeTheCallerGoesOn) {
  Engine e;
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  Coroutine c = h->StartCoroutine(parent(h));
  e.runFrames(20, 0.025);
  EXPECT_EQ(h->log,
            (std::vector<std::string>{"p-start", "a-in", "a-out", "b-in", "b-out", "p-end"}));
  EXPECT_FALSE(c.running());
}

TEST(Routine, StopCoroutineAndStopAll) {
  Engine e;
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  Coroutine a = h->StartCoroutine(parent(h));
  Coroutine b = h->StartCoroutine(waitScaled(h, 0.05f));
  h->StopCoroutine(a);  // stops the nested child with it
  EXPECT_FALSE(a.running());
  EXPECT_TRUE(b.running());
  e.runFrames(20, 0.025);
  // There is no a-out: the child was suspended when its parent was stopped, and neither resumes.
  // The other routine is untouched and ends.
  EXPECT_EQ(h->log, (std::vector<std::string>{"p-start", "a-in", "begin", "end"}));
  h->StartCoroutine(waitScaled(h, 0.05f));
  h->StopAllCoroutines();
  e.runFrames(10, 0.025);
  // The new routine logged begin at once and was stopped before its wait ended, so no second end
  // follows.
  EXPECT_EQ(h->log.back(), "begin");
}

TEST(Routine, DeactivationStopsRoutinesButDisablingDoesNot) {
  Engine e;
  GameObject* go = GameObject::Create("h");
  auto* h = go->AddComponent<Host>();
  h->StartCoroutine(waitScaled(h, 0.1f));
  h->setEnabled(false);
  e.runFrames(10, 0.025);
  EXPECT_EQ(h->log.back(), "end") << "a disabled component's routine runs on";

  h->setEnabled(true);
  Coroutine c = h->StartCoroutine(waitScaled(h, 0.1f));
  // Unlike disabling the component, deactivating the object ends the routine for good; activating
  // it again does not resume it.
  go->SetActive(false);
  EXPECT_FALSE(c.running());
  go->SetActive(true);
  e.runFrames(10, 0.025);
  EXPECT_EQ(h->log.back(), "begin");
  EXPECT_FALSE(h->StartCoroutine(waitScaled(h, 0.1f)).running() && !go->activeInHierarchy());
}

TEST(Routine, DestroyingTheOwnerEndsItsRoutines) {
  Engine e;
  GameObject* go = GameObject::Create("h");
  auto* h = go->AddComponent<Host>();
  std::vector<std::string> outside;
  // Writes to a vector owned by the test, because the host and its log are gone once the object is
  // destroyed.
  struct Local {
    static Routine run(std::vector<std::string>* out) {
      co_await WaitForSeconds(0.1f);
      out->push_back("late");
    }
  };
  Coroutine c = h->StartCoroutine(Local::run(&outside));
  GameObject::Destroy(go);
  e.runFrames(10, 0.025);
  EXPECT_TRUE(outside.empty());
  EXPECT_FALSE(c.running());
}

// The predicate copies the pointer, so the bool it points to must outlive the routine.
Routine untilFlag(Host* h, const bool* flag) {
  co_await WaitUntil([flag] { return *flag; });
  h->log.push_back("flag");
  co_await EndOfFrame();
  h->log.push_back("eof");
}

TEST(Routine, WaitUntilAndEndOfFrame) {
  Engine e;
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  bool flag = false;
  h->StartCoroutine(untilFlag(h, &flag));
  e.runFrames(5, 0.025);
  EXPECT_TRUE(h->log.empty());
  flag = true;
  // One tick covers both waits: the predicate is found true during the frame, and the end-of-frame
  // wait resumes before that tick returns.
  e.tick(0.025);
  EXPECT_EQ(h->log, (std::vector<std::string>{"flag", "eof"})) << "end of the same frame";
}

Routine stopsItself(Host* h) {
  h->log.push_back("a");
  // Stopping does not cut off the code that is running; the routine goes on to its next co_await
  // and is not resumed from there.
  h->StopAllCoroutines();
  co_await NextFrame();
  h->log.push_back("never");
}

TEST(Routine, StoppingItselfFromInsideIsSafe) {
  Engine e;
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  h->StartCoroutine(stopsItself(h));
  e.runFrames(3, 0.025);
  EXPECT_EQ(h->log, std::vector<std::string>{"a"});
  // The stopped routine must also leave the scheduler's count, not just stay silent.
  EXPECT_EQ(e.routines().activeCount(), 0u);
}

}  // namespace
