/*
 * Turns floor boxes, floor meshes and obstacle boxes into one Detour tile by way of Recast, then
 * answers nearest-point, path, raycast and triangulation queries on it. Build checks its input,
 * collects the floor in a TriangleSoup, rasterizes it into a heightfield, cuts the obstacles out
 * as solid columns and refines the rest into polygons that Detour packs into its own data block.
 * The Recast stages live only during Build; the mesh and the query object stay in impl_ and are
 * shared by the const queries. Until a Build succeeds, and again after Clear, queries return false
 * or an empty result.
 */
#include "engine/nav/NavMesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/nav/detail/NavMeshImpl.h"

namespace engine {

namespace {

// Largest grid side in cells; bigger maps get a coarser cell so one tile still holds them.
constexpr int kMaxGridCells = 1500;
// Serves both as the size of the polygon corridor in CalculatePath and as the node pool of the
// query object set up in Build, so changing it alters memory use and how far a search can spread.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxStraightPath = 256;
// Half sizes of the box in which CalculatePath and Raycast look for a polygon near an endpoint: a
// point may be up to 2 units off sideways and 4 vertically and still snap to the mesh.
const float kQueryExtents[3] = {2.0f, 4.0f, 2.0f};

// Box faces as corner indices (corner bit 0 = +x, bit 1 = +y, bit 2 = +z), each a quad.
constexpr int kBoxFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};

// Floor geometry in the flat arrays Recast reads: three floats per vertex, three vertex indices
// per triangle. Both arrays only grow, so an index returned by addVertex stays valid while more
// boxes and meshes are added.
struct TriangleSoup {
  std::vector<float> verts;
  std::vector<int> tris;

  int addVertex(const Vector3& v) {
    verts.push_back(v.x);
    verts.push_back(v.y);
    verts.push_back(v.z);
    return static_cast<int>(verts.size() / 3 - 1);
  }
  Vector3 vertex(int i) const { return {verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]}; }
  // Adds a triangle wound so that its normal points along `outward` (Recast takes the
  // winding as the side that is walked on).
  void addTriangle(int a, int b, int c, const Vector3& outward) {
    // The cross product is the normal for the order a, b, c; a negative dot product means it faces
    // away from `outward`, and swapping two corners flips it. For the top face {2, 3, 7, 6} of a
    // box with half extents 1, the first triangle has normal (0, -4, 0) against outward (0, 1, 0),
    // so b and c are swapped.
    const Vector3 n = glm::cross(vertex(b) - vertex(a), vertex(c) - vertex(a));
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    tris.push_back(a);
    tris.push_back(b);
    tris.push_back(c);
  }
  void addBox(const NavBox& box) {
    const auto corners = box.corners();
    int base = -1;
    for (const auto& c : corners) {
      const int i = addVertex(c);
      // Corners are appended in one run, so the index of the first is the offset that turns the
      // corner numbers of kBoxFaces into soup indices.
      if (base < 0) base = i;
    }
    for (const auto& f : kBoxFaces) {
      Vector3 faceCenter{0.0f};
      for (int k : f) faceCenter += corners[k];
      // The mean of a face's four corners minus the box centre points out of that face, which also
      // holds for a rotated box.
      const Vector3 outward = faceCenter * 0.25f - box.center;
      addTriangle(base + f[0], base + f[1], base + f[2], outward);
      addTriangle(base + f[0], base + f[2], base + f[3], outward);
    }
  }
};

// Deliberate: a box is also refused when it reaches beyond a million units from the origin
// (a map is some tens of units across): Recast's grid arithmetic overflows on sizes like 1e30.
constexpr float kMaxCoordinate = 1e6f;

// A zero height is allowed, so a flat plate can serve as floor, but zero width or depth is refused
// because it has no area to stand on. A quaternion of nearly zero length describes no rotation and
// is refused before the code below normalizes it.
bool validBox(const NavBox& b) {
  auto finite = [](const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
           std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate &&
           std::fabs(v.z) <= kMaxCoordinate;
  };
  return finite(b.center) && finite(b.halfExtents) && b.halfExtents.x > 0 && b.halfExtents.y >= 0 &&
         b.halfExtents.z > 0 && std::isfinite(b.rotation.w) && glm::length(b.rotation) > 1e-6f;
}

// Where the vertical line through (x, z) enters and leaves the box; false if it misses.
bool verticalSpan(const NavBox& box, float x, float z, float& y0, float& y1) {
  const Quaternion inv = glm::inverse(glm::normalize(box.rotation));
  // Slab test in the box's own frame. The line starts at world height 0 and its direction is a
  // unit vector, so the parameter t is the world height itself. An unrotated box centred at y = 3
  // with half height 1 gives o.y = -3 and d.y = 1, hence a span from 2 to 4.
  const Vector3 o = inv * (Vector3{x, 0.0f, z} - box.center);
  const Vector3 d = inv * kUp;
  float tmin = -std::numeric_limits<float>::max();
  float tmax = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    const float h = box.halfExtents[i];
    // The line runs parallel to this pair of faces: dividing would blow up, and the axis either
    // rules the line out or puts no limit on it.
    if (std::fabs(d[i]) < 1e-6f) {
      if (std::fabs(o[i]) > h) return false;
      continue;
    }
    float t0 = (-h - o[i]) / d[i];
    float t1 = (h - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    tmin = std::max(tmin, t0);
    tmax = std::min(tmax, t1);
    // The spans of the axes checked so far no longer overlap, so the line passes beside the box.
    if (tmin > tmax) return false;
  }
  y0 = tmin;
  y1 = tmax;
  return true;
}

// 2D convex hull (x, z) of the box's corners, counter-clockwise, as Recast's polygon input.
std::vector<float> footprint(const NavBox& box) {
  // Monotone chain: sort by x then z, build the lower chain from left to right, then the upper one
  // back. Popping on a cross product <= 0 also removes duplicate and collinear points, so the
  // eight corners of an upright box, which fall on four places, give four hull points.
  auto pts = box.corners();
  std::sort(pts.begin(), pts.end(), [](const Vector3& a, const Vector3& b) {
    return a.x < b.x || (a.x == b.x && a.z < b.z);
  });
  auto cross = [](const Vector3& o, const Vector3& a, const Vector3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  std::vector<Vector3> hull(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // t keeps the second pass from popping points of the finished lower chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The last point repeats the first one, so it is cut off.
  hull.resize(k > 0 ? k - 1 : 0);
  std::vector<float> out;
  for (const auto& p : hull) {
    out.push_back(p.x);
    out.push_back(0.0f);
    out.push_back(p.z);
  }
  return out;
}

// Owns the intermediate Recast objects, so that each early return in Build releases what was
// allocated so far. The pointers start as null because a later stage may not have been reached.
struct RecastObjects {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastObjects() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

Vector3 toVec(const float* p) {
  return {p[0], p[1], p[2]};
}

}  // namespace

// Bit 0 of the index picks the sign of x, bit 1 of y and bit 2 of z: corner 5 (binary 101) is +x,
// -y, +z. kBoxFaces relies on this order. The rotation is normalized first so that a quaternion of
// another length does not scale the box.
std::vector<Vector3> NavBox::corners() const {
  std::vector<Vector3> out(8);
  const Quaternion q = glm::normalize(rotation);
  for (int i = 0; i < 8; ++i) {
    const Vector3 local{(i & 1) ? halfExtents.x : -halfExtents.x,
                        (i & 2) ? halfExtents.y : -halfExtents.y,
                        (i & 4) ? halfExtents.z : -halfExtents.z};
    out[i] = center + q * local;
  }
  return out;
}

// Moves the point into the box's frame and compares each axis there, so `margin` widens the box
// along its own axes. A negative margin shrinks it.
bool NavBox::contains(const Vector3& p, float margin) const {
  const Vector3 local = glm::inverse(glm::normalize(rotation)) * (p - center);
  return std::fabs(local.x) <= halfExtents.x + margin &&
         std::fabs(local.y) <= halfExtents.y + margin &&
         std::fabs(local.z) <= halfExtents.z + margin;
}

// Sums the straight pieces between neighbouring corners; a path with no corner or a single one has
// length 0.
float NavMeshPath::length() const {
  float sum = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
  return sum;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs that to delete it.
NavMesh::~NavMesh() = default;

void NavMesh::Clear() {
  impl_->reset();
  buildTimeMs_ = 0.0;
}

// Both objects are required because Build allocates the mesh before the query, and the queries use
// the two together.
bool NavMesh::isValid() const {
  return impl_->mesh != nullptr && impl_->query != nullptr;
}

int NavMesh::polygonCount() const {
  if (!impl_->mesh) return 0;
  int count = 0;
  const dtNavMesh* mesh = impl_->mesh;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    // A tile slot without a header holds no data and is passed over.
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

// Clears the old mesh first, so a failed build leaves the object empty instead of answering from
// outdated geometry. Bad single boxes, meshes and triangles are skipped with a warning; false is
// returned when no floor remains or a Recast or Detour stage fails.
bool NavMesh::Build(const NavMeshBuildInput& input) {
  const auto started = std::chrono::steady_clock::now();
  Clear();

  NavAgentSettings agent = input.agent;
  {
    const NavAgentSettings defaults;
    // Replaces an unusable setting by its default instead of failing the build. The lower limits
    // for height and cell sizes are above zero because the cell sizes are divisors further down.
    auto fix = [](float& value, float fallback, float lo, const char* name) {
      if (!std::isfinite(value) || value < lo) {
        Log::Warning("NavMesh: bad agent ", name, " ", value, ", using ", fallback);
        value = fallback;
      }
    };
    fix(agent.radius, defaults.radius, 0.0f, "radius");
    fix(agent.height, defaults.height, 0.01f, "height");
    fix(agent.maxClimb, defaults.maxClimb, 0.0f, "maxClimb");
    fix(agent.maxSlope, defaults.maxSlope, 0.0f, "maxSlope");
    fix(agent.cellSize, defaults.cellSize, 0.01f, "cellSize");
    fix(agent.cellHeight, defaults.cellHeight, 0.01f, "cellHeight");
    // At 90 degrees the slope test would compare against a cosine of about 0 and begin to accept
    // nearly vertical walls as floor.
    agent.maxSlope = std::min(agent.maxSlope, 89.0f);
  }
  // Keeps the corrected settings. The cell size in it remains the requested one even if a large
  // map gets a coarser grid below.
  agent_ = agent;

  // Walkable geometry as one soup.
  TriangleSoup soup;
  for (const auto& box : input.floorBoxes) {
    if (!validBox(box)) {
      Log::Warning("NavMesh: skipping a floor box with bad centre, size or rotation");
      continue;
    }
    soup.addBox(box);
  }
  for (const auto& mesh : input.floorMeshes) {
    const bool inRange =
        std::all_of(mesh.vertices.begin(), mesh.vertices.end(), [](const Vector3& v) {
          // Borrows the coordinate checks of validBox by wrapping the vertex in a dummy box of
          // valid size. One bad vertex drops the whole mesh.
          return validBox(NavBox{v, Vector3(0.5f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f)});
        });
    if (!inRange) {
      Log::Warning("NavMesh: skipping a floor mesh with a vertex out of range");
      continue;
    }
    const int n = static_cast<int>(mesh.vertices.size());
    int base = -1;
    for (const auto& v : mesh.vertices) {
      const int i = soup.addVertex(v);
      if (base < 0) base = i;
    }
    size_t skipped = 0;
    // The bound t + 2 leaves out an incomplete last triple; the warning below is then given even
    // if `skipped` is 0.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      const int a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
      // Indices are local to this mesh and are checked against its own vertex count before `base`
      // shifts them; otherwise a bad one could silently pick a vertex of another floor piece.
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
        ++skipped;
        continue;
      }
      // A floor mesh has no underside: face every triangle up, whatever its winding.
      soup.addTriangle(base + a, base + b, base + c, kUp);
    }
    if (skipped > 0 || mesh.indices.size() % 3 != 0)
      Log::Warning("NavMesh: floor mesh has ", skipped, " triangles with bad indices (skipped)");
  }
  const int ntris = static_cast<int>(soup.tris.size() / 3);
  const int nverts = static_cast<int>(soup.verts.size() / 3);
  if (ntris == 0) {
    Log::Error("NavMesh: no walkable floor geometry; the mesh is empty");
    return false;
  }

  std::vector<NavBox> obstacles;
  for (const auto& box : input.obstacles) {
    if (validBox(box))
      obstacles.push_back(box);
    else
      Log::Warning("NavMesh: skipping an obstacle box with bad centre, size or rotation");
  }

  float bmin[3], bmax[3];
  // The floor alone sets the extent in x and z, since there is nothing to walk on beyond it.
  // Obstacles stretch only the vertical range, so that their columns fit in the heightfield.
  rcCalcBounds(soup.verts.data(), nverts, bmin, bmax);
  for (const auto& box : obstacles)
    for (const auto& c : box.corners()) {
      bmin[1] = std::min(bmin[1], c.y);
      bmax[1] = std::max(bmax[1], c.y);
    }
  bmin[1] -= agent.cellHeight * 2;
  // Leaves room for an agent standing on the highest surface.
  bmax[1] += agent.height + agent.cellHeight * 2;
  for (int i : {0, 2}) {
    bmin[i] -= agent.cellSize * 2;
    bmax[i] += agent.cellSize * 2;
  }

  float cs = agent.cellSize;
  const float ch = agent.cellHeight;
  int width = 0, height = 0;
  rcCalcGridSize(bmin, bmax, cs, &width, &height);
  if (width > kMaxGridCells || height > kMaxGridCells) {
    // Stretches the cell so the longer side fits the limit: a padded map 600 units wide with cell
    // size 0.2 would need 3000 cells, so cs becomes 600 / 1500 = 0.4. Everything after this must
    // use cs rather than agent.cellSize.
    cs = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]) / static_cast<float>(kMaxGridCells);
    Log::Warning("NavMesh: map too large for cell size ", agent.cellSize, ", using ", cs);
    rcCalcGridSize(bmin, bmax, cs, &width, &height);
  }
  // Recast stores span heights in a limited number of bits, so the vertical range must stay under
  // that many cells.
  if ((bmax[1] - bmin[1]) / ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
    Log::Error("NavMesh: geometry too tall for cell height ", ch);
    return false;
  }

  // Rounded to the cautious side: headroom and radius up, climb down. With ch = 0.25, a height of
  // 1.8 needs 8 cells (7.2 rounded up), and a climb of 0.4 allows 1 (1.6 rounded down).
  const int walkableHeight = static_cast<int>(std::ceil(agent.height / ch));
  const int walkableClimb = static_cast<int>(std::floor(agent.maxClimb / ch));
  const int walkableRadius = static_cast<int>(std::ceil(agent.radius / cs));

  rcContext ctx(false);
  RecastObjects rc;
  rc.solid = rcAllocHeightfield();
  if (!rc.solid || !rcCreateHeightfield(&ctx, *rc.solid, width, height, bmin, bmax, cs, ch)) {
    Log::Error("NavMesh: could not create the heightfield (", width, "x", height, ")");
    return false;
  }
  // Triangles start as not walkable, and the call below marks those that face up within the slope
  // limit. The others are still rasterized, so steep faces block without carrying anyone.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, agent.maxSlope, soup.verts.data(), nverts, soup.tris.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(), ntris,
                            *rc.solid, walkableClimb)) {
    Log::Error("NavMesh: rasterizing the floor failed");
    return false;
  }

  // Obstacles go in as solid columns, not as their surface triangles: a rasterized closed box
  // is hollow, and Recast would find a room inside it. A merge threshold of -1 lets the
  // obstacle's null area win over the floor it stands on.
  for (const auto& box : obstacles) {
    float lo[3] = {std::numeric_limits<float>::max(), 0, std::numeric_limits<float>::max()};
    float hi[3] = {-std::numeric_limits<float>::max(), 0, -std::numeric_limits<float>::max()};
    for (const auto& c : box.corners()) {
      lo[0] = std::min(lo[0], c.x);
      lo[2] = std::min(lo[2], c.z);
      hi[0] = std::max(hi[0], c.x);
      hi[2] = std::max(hi[2], c.z);
    }
    // The cell range is the box's bounding rectangle clipped to the grid. For a box wholly outside
    // the grid the first index exceeds the last and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - bmin[0]) / cs)));
    const int x1 = std::min(width - 1, static_cast<int>(std::floor((hi[0] - bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo[2] - bmin[2]) / cs)));
    const int z1 = std::min(height - 1, static_cast<int>(std::floor((hi[2] - bmin[2]) / cs)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        float y0 = 0, y1 = 0;
        // Cells are sampled at their centre, so a rotated box fills just the columns whose centre
        // it covers.
        const float wx = bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
        const float wz = bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
        if (!verticalSpan(box, wx, wz, y0, y1)) continue;
        // Rounds outward and keeps at least one cell of height, so a flat obstacle still yields a
        // span. With bmin[1] = 0 and ch = 0.2, heights 0.5 to 1.1 become cells 2 to 6. Capping
        // smin one below the maximum keeps smin + 1 a valid lower bound for the next clamp.
        const float smin = std::clamp(std::floor((y0 - bmin[1]) / ch), 0.0f,
                                      static_cast<float>(RC_SPAN_MAX_HEIGHT - 1));
        const float smax = std::clamp(std::ceil((y1 - bmin[1]) / ch), smin + 1.0f,
                                      static_cast<float>(RC_SPAN_MAX_HEIGHT));
        rcAddSpan(&ctx, *rc.solid, x, z, static_cast<unsigned short>(smin),
                  static_cast<unsigned short>(smax), RC_NULL_AREA, -1);
      }
  }

  // The order matters: the first filter can make spans walkable again, while the next two remove
  // ledges and places without headroom. Run last, it would undo part of their work.
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *rc.solid);
  rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *rc.solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *rc.solid);

  rc.chf = rcAllocCompactHeightfield();
  if (!rc.chf ||
      !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *rc.solid, *rc.chf)) {
    Log::Error("NavMesh: building the compact heightfield failed");
    return false;
  }
  // The filters above may have turned a low obstacle top walkable again; anything standing
  // inside or on a footprint up to a step above the top is out.
  for (const auto& box : obstacles) {
    const auto poly = footprint(box);
    float ylo = std::numeric_limits<float>::max(), yhi = -std::numeric_limits<float>::max();
    for (const auto& c : box.corners()) {
      ylo = std::min(ylo, c.y);
      yhi = std::max(yhi, c.y);
    }
    // A polygon needs three points, which is nine floats.
    if (poly.size() >= 9)
      rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(poly.size() / 3), ylo - ch,
                           yhi + agent.maxClimb + ch, RC_NULL_AREA, *rc.chf);
  }
  // Runs after the obstacles are marked, so the margin of one agent radius surrounds them as well
  // as the floor's edge. Paths can then treat the agent as a point.
  if (walkableRadius > 0 && !rcErodeWalkableArea(&ctx, walkableRadius, *rc.chf)) {
    Log::Error("NavMesh: eroding the walkable area failed");
    return false;
  }
  if (!rcBuildDistanceField(&ctx, *rc.chf)) {
    Log::Error("NavMesh: building the distance field failed");
    return false;
  }
  // Both sizes count cells. At cs = 0.25, isolated regions under 64 cells (4 square units) are
  // dropped, and those under 400 cells (25 square units) are merged into a neighbour where
  // possible.
  const int minRegionArea = 8 * 8;
  const int mergeRegionArea = 20 * 20;
  if (!rcBuildRegions(&ctx, *rc.chf, 0, minRegionArea, mergeRegionArea)) {
    Log::Error("NavMesh: building regions failed");
    return false;
  }
  rc.cset = rcAllocContourSet();
  // Deliberate: contour edges are at most 12 units, but never under a sixteenth of the grid: on
  // a map stretched to the grid's limit, short edges gave contours of thousands of vertices
  // whose triangulation took minutes.
  const int maxEdgeLen = std::max(static_cast<int>(12.0f / cs), std::max(width, height) / 16);
  if (!rc.cset || !rcBuildContours(&ctx, *rc.chf, 1.3f, maxEdgeLen, *rc.cset)) {
    Log::Error("NavMesh: building contours failed");
    return false;
  }
  rc.pmesh = rcAllocPolyMesh();
  // Uses Detour's own limit of vertices per polygon, since the result is handed to Detour below.
  if (!rc.pmesh || !rcBuildPolyMesh(&ctx, *rc.cset, DT_VERTS_PER_POLYGON, *rc.pmesh)) {
    Log::Error("NavMesh: building the polygon mesh failed");
    return false;
  }
  rc.dmesh = rcAllocPolyMeshDetail();
  if (!rc.dmesh || !rcBuildPolyMeshDetail(&ctx, *rc.pmesh, *rc.chf, cs * 6.0f, ch, *rc.dmesh)) {
    Log::Error("NavMesh: building the detail mesh failed");
    return false;
  }
  if (rc.pmesh->npolys == 0) {
    Log::Error("NavMesh: nothing walkable left after obstacles and erosion");
    return false;
  }
  // Detour's default filters skip polygons without flags: give every walkable one a flag.
  for (int i = 0; i < rc.pmesh->npolys; ++i) {
    // Detour looks up travel cost by area id, so putting the walkable polygons under id 0 gives
    // them one common cost.
    if (rc.pmesh->areas[i] == RC_WALKABLE_AREA) rc.pmesh->areas[i] = 0;
    rc.pmesh->flags[i] = kNavPolyFlagWalk;
  }
  // Detour refers to a tile's vertices by 16-bit indices.
  if (rc.pmesh->nverts >= 0xffff) {
    Log::Error("NavMesh: too many vertices for one tile (", rc.pmesh->nverts, ")");
    return false;
  }

  dtNavMeshCreateParams params;
  // Fields not set below stay zero, which means no off-mesh connections and a tile at grid
  // position 0, 0.
  std::memset(&params, 0, sizeof(params));
  params.verts = rc.pmesh->verts;
  params.vertCount = rc.pmesh->nverts;
  params.polys = rc.pmesh->polys;
  params.polyAreas = rc.pmesh->areas;
  params.polyFlags = rc.pmesh->flags;
  params.polyCount = rc.pmesh->npolys;
  params.nvp = rc.pmesh->nvp;
  params.detailMeshes = rc.dmesh->meshes;
  params.detailVerts = rc.dmesh->verts;
  params.detailVertsCount = rc.dmesh->nverts;
  params.detailTris = rc.dmesh->tris;
  params.detailTriCount = rc.dmesh->ntris;
  // These three are in world units, unlike the cell counts of the same names passed to Recast
  // above.
  params.walkableHeight = agent.height;
  params.walkableRadius = agent.radius;
  params.walkableClimb = agent.maxClimb;
  rcVcopy(params.bmin, rc.pmesh->bmin);
  rcVcopy(params.bmax, rc.pmesh->bmax);
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  // On success the polygons are copied into one block that this function owns until the mesh takes
  // it over, so the Recast objects may be freed on return.
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    Log::Error("NavMesh: Detour could not create the mesh data");
    return false;
  }
  impl_->mesh = dtAllocNavMesh();
  if (!impl_->mesh) {
    dtFree(data);
    Clear();
    return false;
  }
  // DT_TILE_FREE_DATA hands the block to the mesh, which frees it along with the tile. That
  // happens only if init succeeds, hence the explicit dtFree on failure.
  if (dtStatusFailed(impl_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    Log::Error("NavMesh: Detour could not initialise the mesh");
    Clear();
    return false;
  }
  impl_->query = dtAllocNavMeshQuery();
  if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, kMaxPathPolys))) {
    Log::Error("NavMesh: Detour could not initialise the query");
    Clear();
    return false;
  }
  // These are the padded grid bounds, somewhat larger than the floor itself.
  boundsMin_ = toVec(bmin);
  boundsMax_ = toVec(bmax);
  buildTimeMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  Log::Info("NavMesh: built ", polygonCount(), " polygons in ", buildTimeMs_, " ms");
  return true;
}

// Searches a box of half size `extents` around p. The sign of an extent does not matter, and
// nullopt means that no polygon was found in the box.
std::optional<Vector3> NavMesh::FindNearestPoint(const Vector3& p, const Vector3& extents) const {
  if (!isValid()) return std::nullopt;
  const float center[3] = {p.x, p.y, p.z};
  const float ext[3] = {std::fabs(extents.x), std::fabs(extents.y), std::fabs(extents.z)};
  float nearest[3];
  if (!impl_->nearest(center, ext, nearest)) return std::nullopt;
  return toVec(nearest);
}

bool NavMesh::SamplePosition(const Vector3& p, float maxDistance, NavMeshHit& out) const {
  out = NavMeshHit{};
  // Written as a negated comparison so that NaN is refused together with zero and negative
  // distances.
  if (!(maxDistance > 0)) return false;
  auto nearest = FindNearestPoint(p, Vector3{maxDistance});
  if (!nearest) return false;
  const float d = glm::distance(*nearest, p);
  // The search volume is a cube, whose corners lie beyond maxDistance: with a limit of 2, a point
  // offset by (1.5, 0, 1.5) is inside the cube but 2.12 away, so it is rejected here.
  if (d > maxDistance) return false;
  out.hit = true;
  out.position = *nearest;
  out.distance = d;
  return true;
}

// Works in two steps: findPath gives a corridor of polygons between the snapped endpoints, and
// findStraightPath pulls a line tight through it to get the corners. If the target cannot be
// reached, the result is still true, with a path that ends as near as the search got and the
// status PathPartial.
bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& out) const {
  out = NavMeshPath{};
  if (!isValid()) return false;
  const float a[3] = {from.x, from.y, from.z};
  const float b[3] = {to.x, to.y, to.z};
  float spos[3], epos[3];
  const dtPolyRef startRef = impl_->nearest(a, kQueryExtents, spos);
  const dtPolyRef endRef = impl_->nearest(b, kQueryExtents, epos);
  if (!startRef || !endRef) return false;

  std::vector<dtPolyRef> path(kMaxPathPolys);
  int npath = 0;
  const dtStatus status = impl_->query->findPath(startRef, endRef, spos, epos, &impl_->filter,
                                                 path.data(), &npath, kMaxPathPolys);
  if (dtStatusFailed(status) || npath == 0) return false;
  bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || path[npath - 1] != endRef;
  // The corridor stops short of the target polygon, so the end point is moved onto the last
  // polygon reached; otherwise the straight path would aim at a place outside its corridor.
  if (path[npath - 1] != endRef) {
    float closest[3];
    if (dtStatusSucceed(impl_->query->closestPointOnPoly(path[npath - 1], epos, closest, nullptr)))
      dtVcopy(epos, closest);
  }
  std::vector<float> straight(kMaxStraightPath * 3);
  std::vector<unsigned char> flags(kMaxStraightPath);
  std::vector<dtPolyRef> refs(kMaxStraightPath);
  int nstraight = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(spos, epos, path.data(), npath, straight.data(),
                                                    flags.data(), refs.data(), &nstraight,
                                                    kMaxStraightPath)))
    return false;
  for (int i = 0; i < nstraight; ++i) out.corners.push_back(toVec(&straight[i * 3]));
  out.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return !out.corners.empty();
}

// Drops the success flag, so callers must judge the result by its status and corners.
NavMeshPath NavMesh::CalculatePath(const Vector3& from, const Vector3& to) const {
  NavMeshPath path;
  CalculatePath(from, to, path);
  return path;
}

// A partial path counts as unreachable. Both endpoints are snapped first, so a target slightly off
// the mesh can still be reachable.
bool NavMesh::IsReachable(const Vector3& from, const Vector3& to) const {
  NavMeshPath path;
  return CalculatePath(from, to, path) && path.status == NavMeshPathStatus::PathComplete;
}

// Returns true when the way is blocked and false when it is clear, but also false when there is no
// mesh or the query fails. The ray runs along the mesh surface and stops at its border edges.
bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& out) const {
  out = NavMeshHit{};
  if (!isValid()) return false;
  const float a[3] = {from.x, from.y, from.z};
  float spos[3];
  const dtPolyRef startRef = impl_->nearest(a, kQueryExtents, spos);
  if (!startRef) {
    // Starting off the mesh counts as blocked where we stand.
    out.hit = true;
    out.position = from;
    return true;
  }
  const float epos[3] = {to.x, to.y, to.z};
  float t = 0, normal[3];
  dtPolyRef path[64];
  int npath = 0;
  if (dtStatusFailed(impl_->query->raycast(startRef, spos, epos, &impl_->filter, &t, normal, path,
                                           &npath, 64)))
    return false;
  // Detour reports a t far above 1 when the ray reaches its end without meeting a wall.
  if (t > 1.0f) return false;
  out.hit = true;
  // t is a fraction of the way from the snapped start, not from `from`: starting at (0, 0, 0)
  // towards (8, 0, 0), t = 0.25 gives (2, 0, 0) and a distance of 2.
  out.position = toVec(spos) + (to - toVec(spos)) * t;
  out.distance = glm::distance(toVec(spos), out.position);
  return true;
}

// Lists the detail triangles, which follow the floor's height more closely than the flat polygons.
// Vertices are not shared: each triangle adds three of its own, so the indices simply count up.
NavMeshTriangulation NavMesh::CalculateTriangulation() const {
  NavMeshTriangulation out;
  if (!impl_->mesh) return out;
  const dtNavMesh* mesh = impl_->mesh;
  for (int ti = 0; ti < mesh->getMaxTiles(); ++ti) {
    const dtMeshTile* tile = mesh->getTile(ti);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& pd = tile->detailMeshes[i];
      for (int j = 0; j < pd.triCount; ++j) {
        // A detail triangle takes four bytes: three corner indices and one of edge flags, which is
        // not needed here.
        const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
        for (int k = 0; k < 3; ++k) {
          // Indices below vertCount mean the polygon's own corners, higher ones its extra detail
          // vertices. In a polygon with 5 corners, index 6 is the detail vertex at vertBase + 1.
          const float* v = t[k] < poly.vertCount
                               ? &tile->verts[poly.verts[t[k]] * 3]
                               : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
          out.indices.push_back(static_cast<int>(out.vertices.size()));
          out.vertices.push_back(toVec(v));
        }
      }
    }
  }
  return out;
}

}  // namespace engine
