/*
 * Keeps a list of reset functions and runs them in the order they were added.
 */
#include "frame/BaseManage.h"

std::vector<void (*)()>& BaseManageRegistry::resets() {
  static std::vector<void (*)()> list;
  return list;
}

void BaseManageRegistry::add(void (*reset)()) {
  resets().push_back(reset);
}

void BaseManageRegistry::resetAllForTests() {
  for (auto* reset : resets()) reset();
}
