#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A box in world space: centre, half extents along its own axes, and its rotation.
struct NavBox {
  Vector3 center{0.0f};
  Vector3 halfExtents{0.5f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};

  // The eight corners in world space.
  std::vector<Vector3> corners() const;
  // Whether a world point lies inside (or on) the box.
  bool contains(const Vector3& p, float margin = 0.0f) const;
};

// A triangle soup in world space: three indices per triangle.
struct NavTriangles {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
};

// The agent the mesh is built for. Walkable area is eroded by `radius`.
struct NavAgentSettings {
  float radius = 0.4f;
  float height = 1.8f;
  float maxClimb = 0.4f;
  float maxSlope = 45.0f;  // degrees
  float cellSize = 0.25f;
  float cellHeight = 0.1f;
};

// Everything Recast needs for one map: what can be walked on, what blocks, and for whom.
struct NavMeshBuildInput {
  std::vector<NavBox> floorBoxes;         // tops are walkable
  std::vector<NavTriangles> floorMeshes;  // walkable where the slope allows
  std::vector<NavBox> obstacles;          // solid; nothing inside or on top is walkable
  NavAgentSettings agent;
};

}  // namespace engine
