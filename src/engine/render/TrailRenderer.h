#pragma once
#include <deque>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// A trail left behind a moving object: while emitting, the object's position is recorded each
// frame it has moved at least minVertexDistance; points older than `time` seconds fade out
// and are dropped; at most maxPositions are kept (the oldest go first).
class TrailRenderer : public Renderer {
 public:
  struct Point {
    Vector3 position{0.0f};
    float age = 0.0f;  // seconds since recorded
  };

  const char* typeName() const override { return "TrailRenderer"; }
  void Awake() override;
  void OnDestroy() override;

  float time = 5.0f;
  bool emitting = true;
  float minVertexDistance = 0.1f;
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  Color startColor{};
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  int maxPositions = 256;

  void Clear() { points_.clear(); }
  void AddPosition(const Vector3& position);
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const;  // 0 is the oldest
  const std::deque<Point>& points() const { return points_; }

  Bounds bounds() const override;
  void advance(float deltaSeconds);

 private:
  std::deque<Point> points_;
};

}  // namespace engine
