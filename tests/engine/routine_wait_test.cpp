#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace {

using Shared = std::shared_ptr<int>;

// A temporary closure that owns something cannot be awaited (the compiler would free it
// twice); references, `this` and named predicates can.
static_assert(!requires(Shared p) { engine::WaitUntil([p] { return *p > 0; }); });
static_assert(!requires(std::string s) { engine::WaitWhile([s] { return s.empty(); }); });
static_assert(requires(Shared p) { engine::WaitUntil([&p] { return *p > 0; }); });
static_assert(requires(std::function<bool()> named) { engine::WaitUntil(named); });

class Waiter : public engine::Component {
 public:
  Shared counter = std::make_shared<int>(0);
  long useCountAfter = 0;
  bool finished = false;
  void Start() override { StartCoroutine(run()); }

 private:
  engine::Routine run() {
    auto local = counter;
    auto named = [local] { return ++*local >= 3; };
    co_await engine::WaitUntil(named);
    co_await engine::WaitWhile([&local] { return *local < 5 && ++*local < 5; });
    useCountAfter = local.use_count();
    finished = true;
  }
};

TEST(RoutineWait, NamedPredicateOwningStateWaitsAndKeepsOwnershipRight) {
  engine::Engine engine;
  auto* waiter = engine::GameObject::Create("Waiter")->AddComponent<Waiter>();
  ASSERT_TRUE(engine.runUntil(20, [&] { return waiter->finished; }));
  EXPECT_EQ(*waiter->counter, 5);
  // counter, local and the named predicate's copy.
  EXPECT_EQ(waiter->useCountAfter, 3);
}

}  // namespace
