#include "engine/core/ProcessState.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<ProcessState::ResetFn>& resets() {
  static std::vector<ProcessState::ResetFn> list;
  return list;
}
}  // namespace

bool ProcessState::add(ResetFn reset) {
  auto& list = resets();
  if (reset && std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
  return true;
}

void ProcessState::reset() {
  // A reset may touch a module that registers on first use: walk by index.
  auto& list = resets();
  for (size_t i = 0; i < list.size(); ++i) list[i]();
}

}  // namespace engine
