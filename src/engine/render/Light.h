#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

// A light as state for the backend; a directional light shines along its transform's
// forward, a point light from its position out to `range`.
class Light : public Component {
 public:
  const char* typeName() const override { return "Light"; }
  void Awake() override;
  void OnDestroy() override;

  LightType type = LightType::Directional;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;  // degrees, full cone
  bool shadows = false;
  // The layers it lights. A camera takes as its sun the directional light that covers every
  // layer the camera draws with the fewest other layers: a light kept for one layer (a display
  // stage) wins there and never lights the rest of the world.
  int cullingMask = -1;
};

}  // namespace engine
