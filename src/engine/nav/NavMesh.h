#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildInput.h"

namespace engine {

// Result of a nearest-point or raycast query.
struct NavMeshHit {
  bool hit = false;
  Vector3 position{0.0f};
  float distance = 0.0f;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A straight path over the mesh: the corners to walk through, start and end included.
struct NavMeshPath {
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  std::vector<Vector3> corners;
  float length() const;
};

// Triangles of the built mesh (for debug drawing and checks).
struct NavMeshTriangulation {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
};

// A navigation mesh built by Recast and queried through Detour, one tile covering the map.
// The Detour objects stay behind the pointer; NavSystem hands the mesh to its crowd.
class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Builds from scratch, replacing any previous mesh. False (with a log line) if the input
  // holds no walkable geometry or a build step fails; the mesh is then empty.
  bool Build(const NavMeshBuildInput& input);
  void Clear();

  bool isValid() const;
  int polygonCount() const;
  double buildTimeMs() const { return buildTimeMs_; }
  const NavAgentSettings& agentSettings() const { return agent_; }
  Vector3 boundsMin() const { return boundsMin_; }
  Vector3 boundsMax() const { return boundsMax_; }

  // The closest point on the mesh inside the box `p ± extents`.
  std::optional<Vector3> FindNearestPoint(const Vector3& p, const Vector3& extents) const;
  // The closest point on the mesh within `maxDistance` of `p` (true if found).
  bool SamplePosition(const Vector3& p, float maxDistance, NavMeshHit& out) const;
  // Finds a path between the mesh points nearest to `from` and `to`. PathPartial when the
  // target cannot be reached (the path ends at the closest reachable point).
  bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& out) const;
  NavMeshPath CalculatePath(const Vector3& from, const Vector3& to) const;
  bool IsReachable(const Vector3& from, const Vector3& to) const;
  // Walks the mesh surface from `from` towards `to`; true if an edge blocks the way, with the
  // blocking point in `out`.
  bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& out) const;
  NavMeshTriangulation CalculateTriangulation() const;

  // Used by NavSystem: the Detour mesh and query behind an opaque pointer.
  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
  NavAgentSettings agent_;
  double buildTimeMs_ = 0.0;
  Vector3 boundsMin_{0.0f};
  Vector3 boundsMax_{0.0f};
};

}  // namespace engine
