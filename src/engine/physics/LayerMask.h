#pragma once
#include <initializer_list>
#include <string>

namespace engine {

// Named physics layers. An object's layer is the index (0–31) stored on the GameObject; masks
// are bit sets of layers (bit i = layer i).
class LayerMask {
 public:
  static constexpr int kLayerCount = 32;

  // -1 for a name no layer carries.
  static int NameToLayer(const std::string& name);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names are logged and left out.
  static int GetMask(std::initializer_list<std::string> names);
};

}  // namespace engine
