#pragma once
#include <functional>
#include <string>

namespace engine {

// Turns a layer name of a template ("Default", "UI") into a layer index. The physics module
// installs its layer table here; until then a small built-in table answers.
class LayerNames {
 public:
  // Returns the index, or -1 for an unknown name.
  using Resolver = std::function<int(const std::string&)>;
  static void setResolver(Resolver resolver);  // an empty resolver restores the built-in table
  static bool hasResolver();
  static int resolve(const std::string& name);
  static int builtIn(const std::string& name);
};

}  // namespace engine
