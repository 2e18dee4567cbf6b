/*
 * Keeps a map from window name to opener, which add fills and open calls. A failed open logs
 * whether the name had no opener or the opener gave no window.
 */
#include "ui/WindowOpeners.h"

#include <map>

#include "engine/core/Log.h"
#include "ui/UIWindow.h"

namespace WindowOpeners {
namespace {

std::map<std::string, Opener>& openers() {
  // Created on first use, so add works however early it is called.
  static std::map<std::string, Opener> all;
  return all;
}

}  // namespace

void add(const std::string& name, Opener opener) {
  openers()[name] = std::move(opener);
}

bool has(const std::string& name) {
  return openers().count(name) > 0;
}

UIWindow* open(const std::string& name) {
  auto it = openers().find(name);
  if (it == openers().end() || !it->second) {
    engine::Log::Warning("no window '", name, "' to open");
    return nullptr;
  }
  UIWindow* window = it->second();
  if (!window) engine::Log::Warning("window '", name, "' could not be opened");
  return window;
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  // The map is ordered by key, which gives the sorted list.
  for (const auto& [name, opener] : openers()) out.push_back(name);
  return out;
}

}  // namespace WindowOpeners
