#pragma once
// Internal to the nav module: the Detour objects behind NavMesh. Only nav .cpp files include
// this; game code never does.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/NavMesh.h"

namespace engine {

// Every walkable polygon carries this flag; Detour's filters skip polygons with no flags.
inline constexpr unsigned short kNavPolyFlagWalk = 0x01;

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;

  Impl() {
    filter.setIncludeFlags(kNavPolyFlagWalk);
    filter.setExcludeFlags(0);
  }
  ~Impl() { reset(); }
  void reset() {
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
  }
  // Nearest polygon and point inside `center ± ext`; 0 if none.
  dtPolyRef nearest(const float* center, const float* ext, float* outPoint) const {
    dtPolyRef ref = 0;
    if (!query) return 0;
    if (dtStatusFailed(query->findNearestPoly(center, ext, &filter, &ref, outPoint))) return 0;
    return ref;
  }
};

}  // namespace engine
