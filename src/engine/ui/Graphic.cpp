/*
 * Ties graphics and mesh effects to the RectTransform of their object and rewrites finished meshes
 * for shadows and outlines. Awake registers, OnDestroy unregisters, and the effects work on the
 * mesh they are handed, in place.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/assets/FieldBinder.h"

namespace engine {

void Graphic::Awake() {
  rect_ = RectTransform::Of(gameObject());
  rect_->graphic = this;
}

void Graphic::OnDestroy() {
  // Clears the link only if it is still this graphic's, so a newer one that took the slot stays
  // registered.
  if (rect_ && rect_->graphic == this) rect_->graphic = nullptr;
}

void Graphic::bindFields(FieldBinder& b) {
  b.field("color", &Graphic::color_);
  b.field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() {
  // Lets callers ask before Awake has run.
  if (!rect_) rect_ = RectTransform::Of(gameObject());
  return rect_;
}

// Edges count as inside on all four sides.
bool Graphic::raycastLocal(const Vector2& local) const {
  const Rect r = rect_ ? rect_->rect() : Rect{};
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

void MeshEffect::Awake() {
  auto* rt = RectTransform::Of(gameObject());
  if (std::find(rt->effects.begin(), rt->effects.end(), this) == rt->effects.end())
    rt->effects.push_back(this);
}

void MeshEffect::OnDestroy() {
  if (auto* rt = GetComponent<RectTransform>()) std::erase(rt->effects, this);
}

void Shadow::bindFields(FieldBinder& b) {
  b.field("effectColor", &Shadow::effectColor);
  b.field("effectDistance", &Shadow::effectDistance);
  b.field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

void Shadow::append(UIMesh& out, const UIMesh& src, const Vector2& offset, bool tint) const {
  // Source indices start at 0, so they are shifted past the vertices already in out.
  const auto base = static_cast<uint32_t>(out.vertices.size());
  for (UIVertex v : src.vertices) {
    if (tint) {
      v.position += offset;
      Color c = effectColor;
      // A half-transparent vertex under the default 0.5 effect alpha gives a shadow alpha of 0.25.
      if (useGraphicAlpha) c.a *= unpackColor(v.color).a;
      v.color = packColor(c);
    }
    out.vertices.push_back(v);
  }
  for (uint32_t i : src.indices) out.indices.push_back(base + i);
}

void Shadow::modifyMesh(UIMesh& mesh) {
  if (!isActiveAndEnabled() || mesh.empty()) return;
  // Copied because mesh is cleared and refilled: shadow first, original last, so the original
  // draws on top.
  const UIMesh src = mesh;
  mesh.clear();
  append(mesh, src, effectDistance, true);
  append(mesh, src, {}, false);
}

// Four diagonal copies plus the original: a quad of 4 vertices becomes 20.
void Outline::modifyMesh(UIMesh& mesh) {
  if (!isActiveAndEnabled() || mesh.empty()) return;
  const UIMesh src = mesh;
  const Vector2 d = effectDistance;
  mesh.clear();
  for (const Vector2& off :
       {Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}})
    append(mesh, src, off, true);
  append(mesh, src, {}, false);
}

}  // namespace engine
