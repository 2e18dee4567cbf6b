#pragma once
#include <cstdint>

namespace engine {

// A count of the rare edits that change what a scene draws other than by moving or by one
// renderer's own settings: the parents of watched transforms, layers, renderers going, a
// component queued for destruction, a material's shader or queue. What a renderer gathered from the
// scene holds while the count stays the same.
class SceneEdits {
 public:
  static uint64_t count() { return count_; }
  static void note() { ++count_; }

 private:
  static inline uint64_t count_ = 0;
};

}  // namespace engine
