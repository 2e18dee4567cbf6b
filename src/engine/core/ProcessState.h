#pragma once

namespace engine {

// State that lives for the process rather than in an Engine (the game's managers, its
// config and event bus, resource lists, the profile, static sources) registers how to return
// to its start, once, when its module first runs:
//   [[maybe_unused]] static const bool kReset = engine::ProcessState::add(&GameConfig::reset);
// ProcessState::reset() then puts all of it back at once; every test starts from it. The
// game itself never calls it.
class ProcessState {
 public:
  using ResetFn = void (*)();
  // Adds a reset (a second add of the same function is ignored); returns true.
  static bool add(ResetFn reset);
  // Runs every registered reset, in registration order.
  static void reset();
};

}  // namespace engine
