/*
 * Records an object's path as a queue of ageing points, oldest at the front, so both expiry and
 * the size cap trim from there.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void TrailRenderer::Awake() {
  Renderer::Awake();
  // The pointer's type picks the list: the base call joins the renderers, this one the trails.
  RenderSystem::get().add(this);
}

void TrailRenderer::OnDestroy() {
  if (RenderSystem* s = RenderSystem::find()) s->remove(this);
  Renderer::OnDestroy();
}

void TrailRenderer::AddPosition(const Vector3& position) {
  points_.push_back({position, 0.0f});
  // At least one point is kept, even when maxPositions is zero or negative.
  const size_t cap = static_cast<size_t>(std::max(maxPositions, 1));
  while (points_.size() > cap) points_.pop_front();
}

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3(0.0f);
  return points_[static_cast<size_t>(index)].position;
}

Bounds TrailRenderer::bounds() const {
  if (points_.empty()) return Renderer::bounds();
  Bounds b{points_.front().position, Vector3(0.0f)};
  for (const Point& p : points_) b.Encapsulate(p.position);
  b.extents += Vector3(std::max(startWidth, endWidth) * 0.5f);
  return b;
}

void TrailRenderer::advance(float dt) {
  if (!(dt > 0.0f)) return;
  for (Point& p : points_) p.age += dt;
  while (!points_.empty() && points_.front().age > time) points_.pop_front();
  if (!emitting) return;
  // Distance is measured from the last recorded point, so slow movement adds up: at 0.04 a frame
  // and a minimum of 0.1, the third frame records.
  const Vector3 here = transform()->position();
  if (points_.empty() ||
      glm::distance(points_.back().position, here) >= std::max(minVertexDistance, 0.0f))
    AddPosition(here);
}

}  // namespace engine
