#pragma once
// What the navigation system asks of DetourCrowd, seen from outside: a benchmark records it and
// replays it through DetourCrowd alone. Called only while a recorder is set (never in the game).
#include <recastnavigation/DetourCrowd.h>

namespace engine {

class NavRecorder {
 public:
  virtual ~NavRecorder() = default;
  // The system's frame update starts / ends.
  virtual void updateBegin() = 0;
  virtual void updateEnd() = 0;
  // A crowd was made and set up (filter, avoidance) on this mesh.
  virtual void crowdCreated(const dtCrowd& crowd, int capacity, float cellRadius,
                            const dtNavMesh* mesh) = 0;
  virtual void agentAdded(int index, const float* position, const dtCrowdAgentParams& params) = 0;
  virtual void agentRemoved(int index) = 0;
  virtual void paramsUpdated(int index, const dtCrowdAgentParams& params) = 0;
  virtual void moveTarget(int index, dtPolyRef ref, const float* position) = 0;
  virtual void moveVelocity(int index, const float* velocity) = 0;
  virtual void beforeCrowdUpdate(float dt) = 0;
  virtual void afterCrowdUpdate(const dtCrowd& crowd) = 0;
};

}  // namespace engine
