#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A box that feeds the navigation mesh build: floor to walk on or an obstacle to go round.
// `center` and `size` are in the object's local space, like a box collider's.
class NavMeshSource : public Component {
 public:
  enum class Kind { Floor, Obstacle };

  const char* typeName() const override { return "NavMeshSource"; }

  Kind kind = Kind::Obstacle;
  Vector3 center{0.0f};
  Vector3 size{1.0f};
};

}  // namespace engine
