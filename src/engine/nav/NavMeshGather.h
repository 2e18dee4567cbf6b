#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildInput.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

// The world-space box of a local box (centre and full size in `transform`'s space).
NavBox worldBox(const Transform& transform, const Vector3& localCenter, const Vector3& localSize);

// Adds the nav sources of `roots` and everything under them (active objects only) to `input`.
// An object tagged "Floor" adds walkable boxes, one tagged "Build" adds obstacles; other objects
// go by each NavMeshSource's kind. With `obstacleOwners`, the object behind each added obstacle
// is appended there, index for index with `input.obstacles`.
void AppendNavMeshSources(const std::vector<GameObject*>& roots, NavMeshBuildInput& input,
                          std::vector<const GameObject*>* obstacleOwners = nullptr);

// The build input of a scene's floors and "Build" obstacles.
NavMeshBuildInput GatherNavMeshInput(const Scene& scene, const NavAgentSettings& agent = {},
                                     std::vector<const GameObject*>* obstacleOwners = nullptr);

}  // namespace engine
