/*
 * Collects the boxes of NavMeshSource components as input for a mesh build. The gather starts at
 * the scene's roots, the append walks their subtrees and sorts boxes into floors and obstacles,
 * and worldBox brings each one into world space.
 */
#include "engine/nav/NavMeshGather.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

NavBox worldBox(const Transform& transform, const Vector3& localCenter, const Vector3& localSize) {
  const Matrix4 m = transform.localToWorldMatrix();
  NavBox box;
  box.center = Vector3(m * Vector4(localCenter, 1.0f));
  // Scale shows up as the length of each local axis in world space.
  for (int i = 0; i < 3; ++i) {
    const float axis = glm::length(Vector3(m[i]));
    // A local size of 3 on an axis scaled by 2 gives 3 * 0.5 * 2 = 3. A negative size gives the
    // same box as its positive.
    box.halfExtents[i] = std::fabs(localSize[i]) * 0.5f * axis;
  }
  box.rotation = transform.rotation();
  return box;
}

void AppendNavMeshSources(const std::vector<GameObject*>& roots, NavMeshBuildInput& input,
                          std::vector<const GameObject*>* obstacleOwners) {
  for (GameObject* root : roots) {
    if (!root) continue;
    for (const GameObject* go : root->subtree(false)) {
      for (NavMeshSource* source : go->GetComponents<NavMeshSource>()) {
        if (!source->enabled()) continue;
        NavMeshSource::Kind kind = source->kind;
        // The tag is the object's own, so it overrides the kind of its sources but not of its
        // children's.
        if (go->CompareTag("Floor"))
          kind = NavMeshSource::Kind::Floor;
        else if (go->CompareTag("Build"))
          kind = NavMeshSource::Kind::Obstacle;
        const Vector3& s = source->size;
        if (!(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z))) {
          Log::Warning("NavMeshSource on '", go->name(), "' has a bad size; ignored");
          continue;
        }
        NavBox box = worldBox(*go->transform(), source->center, source->size);
        if (kind == NavMeshSource::Kind::Floor) {
          input.floorBoxes.push_back(box);
        } else {
          input.obstacles.push_back(box);
          // Pushed together with the obstacle, so the indices match only if both lists had equal
          // lengths before the call.
          if (obstacleOwners) obstacleOwners->push_back(go);
        }
      }
    }
  }
}

NavMeshBuildInput GatherNavMeshInput(const Scene& scene, const NavAgentSettings& agent,
                                     std::vector<const GameObject*>* obstacleOwners) {
  NavMeshBuildInput input;
  input.agent = agent;
  // The input starts empty here, so obstacleOwners must be empty too for its indices to match.
  AppendNavMeshSources(scene.GetRootGameObjects(), input, obstacleOwners);
  return input;
}

}  // namespace engine
