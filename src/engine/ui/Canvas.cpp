/*
 * Lays out a UI tree, places it on the screen and turns it into triangles and pointer hits.
 * updateLayout sizes the root, rebuilds the layout and walks the tree with visit, which stores a
 * screen map, clip, alpha and blocking flag on each rectangle it reaches and collects the graphics
 * in drawOrder_. emit and raycast work from those stored results, emit forwards and raycast
 * backwards, so updateLayout must run before either of them. A change to the tree shows up in them
 * only after the next updateLayout.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldBinder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

using ScreenMap = RectTransform::ScreenMap;

// Chains a child's local placement onto its parent's map. (a, b) is the screen step for one unit
// along local x and (c, d) for one along y; depth is dropped. With a parent scaled by 2 and offset
// by (100, 50), an unrotated child at (10, 0) gets the origin (120, 50).
ScreenMap compose(const ScreenMap& p, const Transform* t) {
  const Vector3 pos = t->localPosition();
  const Vector3 s = t->localScale();
  const glm::mat3 r = glm::mat3_cast(t->localRotation());
  const float la = r[0].x * s.x, lb = r[0].y * s.x, lc = r[1].x * s.y, ld = r[1].y * s.y;
  ScreenMap m;
  m.a = p.a * la + p.c * lb;
  m.b = p.b * la + p.d * lb;
  m.c = p.a * lc + p.c * ld;
  m.d = p.b * lc + p.d * ld;
  const Vector2 tt = p.apply({pos.x, pos.y});
  m.tx = tt.x;
  m.ty = tt.y;
  m.valid = p.valid;
  return m;
}

// Takes all four corners because a rotated or mirrored rectangle can have any of them as its
// extreme; the result is its axis-aligned bounding box.
UIClipRect screenBounds(const ScreenMap& m, const Rect& r) {
  const Vector2 c[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}),
                        m.apply({r.x + r.width, r.y + r.height}), m.apply({r.x, r.y + r.height})};
  UIClipRect b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const Vector2& p : c) {
    b.xMin = std::min(b.xMin, p.x);
    b.yMin = std::min(b.yMin, p.y);
    b.xMax = std::max(b.xMax, p.x);
    b.yMax = std::max(b.yMax, p.y);
  }
  return b;
}

UIClipRect intersect(const UIClipRect& a, const UIClipRect& b) {
  UIClipRect r{std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
               std::min(a.yMax, b.yMax)};
  // Disjoint inputs would give a maximum below the minimum; collapse that axis to zero size
  // instead. 0..10 with 20..30 becomes 20..20.
  if (r.xMax < r.xMin) r.xMax = r.xMin;
  if (r.yMax < r.yMin) r.yMax = r.yMin;
  return r;
}

bool overlaps(const UIClipRect& a, const UIClipRect& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

}  // namespace

// What an element passes down to its children. visit copies it for each element, so changes made
// in one branch don't reach its siblings.
struct Canvas::Visit {
  const RectTransform* root = nullptr;
  ScreenMap map;
  bool clipped = false;
  UIClipRect clip;
  float alpha = 1.0f;
  bool blocks = true;
};

void Canvas::Awake() {
  RectTransform::Of(gameObject())->canvas = this;
  UISystem::get().addCanvas(this);
}

void Canvas::OnDestroy() {
  // The link is cleared only if it still points here, so another canvas registered on the same
  // rectangle keeps its own.
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->canvas == this) rt->canvas = nullptr;
  if (auto* ui = UISystem::find()) ui->removeCanvas(this);
}

void Canvas::bindFields(FieldBinder& b) {
  b.field("renderMode", &Canvas::renderMode);
  b.field("sortingOrder", &Canvas::sortingOrder);
  b.field("faceCamera", &Canvas::faceCamera);
  b.field("worldCamera", &Canvas::worldCamera);
  b.field("scaleMode", &Canvas::scaleMode);
  b.field("referenceResolution", &Canvas::referenceResolution);
  b.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  b.field("constantScaleFactor", &Canvas::constantScaleFactor);
}

RectTransform* Canvas::rectTransform() {
  return RectTransform::Of(gameObject());
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, since the object's own rectangle links to this canvas and would make the
  // answer false.
  for (const GameObject* go = gameObject()->parentObject(); go; go = go->parentObject()) {
    if (const auto* rt = go->GetComponent<RectTransform>(); rt && rt->canvas) return false;
  }
  return true;
}

Camera* Canvas::eventCamera() const {
  if (renderMode != RenderMode::WorldSpace) return nullptr;
  if (Camera* c = worldCamera.get()) return c;
  return Camera::main();
}

float Canvas::scaleFactorFor(int w, int h) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(constantScaleFactor, 1e-4f);
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
  // Blend in log space so that matching halfway treats doubling and halving alike.
  const float lw = std::log2(float(w) / referenceResolution.x);
  // With the 720 × 1280 reference and a 1440 × 640 screen, lw is 1 and lh is -1: matching width
  // gives 2, height 0.5 and halfway exactly 1.
  const float lh = std::log2(float(h) / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::pow(2.0f, lw + (lh - lw) * m);
}

void Canvas::updateLayout(int screenWidth, int screenHeight) {
  RectTransform* root = rectTransform();
  Transform* t = transform();
  ScreenMap rootMap;
  if (renderMode == RenderMode::ScreenSpaceOverlay) {
    // On a 1440 × 2560 screen with the default settings the scale is 2, the root measures 720 ×
    // 1280 units and its centre sits at pixel (720, 1280).
    scaleFactor_ = scaleFactorFor(screenWidth, screenHeight);
    root->setRootSize({float(screenWidth) / scaleFactor_, float(screenHeight) / scaleFactor_});
    root->setPivot({0.5f, 0.5f});
    t->setLocalPosition({float(screenWidth) * 0.5f, float(screenHeight) * 0.5f, 0.0f});
    t->setLocalRotation(Quaternion(1, 0, 0, 0));
    t->setLocalScale({scaleFactor_, scaleFactor_, 1.0f});
    rootMap = ScreenMap{
        scaleFactor_, 0, 0, scaleFactor_, float(screenWidth) * 0.5f, float(screenHeight) * 0.5f,
        true};
  } else {
    root->setRootSize(root->sizeDelta());
    scaleFactor_ = 1.0f;
    const Camera* cam = eventCamera();
    if (cam) {
      const Vector3 origin = t->position();
      const Vector3 s = t->lossyScale();
      Vector3 right = faceCamera ? cam->transform()->right() : t->right();
      Vector3 up = faceCamera ? cam->transform()->up() : t->up();
      right *= s.x;
      up *= s.y;
      // Projects the origin and one unit along each axis; the differences become the columns of
      // the map. This is an affine fit at the origin, so perspective across the canvas is not
      // reproduced. If any of the three points is not in front of the camera, the map is marked
      // invalid and visit collects no graphics.
      const Vector3 p0 = cam->WorldToScreenPoint(origin);
      const Vector3 px = cam->WorldToScreenPoint(origin + right);
      const Vector3 py = cam->WorldToScreenPoint(origin + up);
      rootMap = ScreenMap{px.x - p0.x,
                          px.y - p0.y,
                          py.x - p0.x,
                          py.y - p0.y,
                          p0.x,
                          p0.y,
                          p0.z > 0 && px.z > 0 && py.z > 0};
      scaleFactor_ = std::sqrt(std::abs(rootMap.a * rootMap.d - rootMap.b * rootMap.c));
    }
  }
  // Must precede the walk, because visit reads the final rectangles and positions to compute maps
  // and clips.
  LayoutRebuilder::ForceRebuildLayoutImmediate(root);
  root->setScreenMap(rootMap);
  drawOrder_.clear();
  Visit state;
  state.root = root;
  state.map = rootMap;
  visit(root, state);
}

void Canvas::visit(RectTransform* rt, Visit& parent) {
  Visit here = parent;
  if (rt != parent.root) here.map = compose(parent.map, rt->transform());
  rt->setScreenMap(here.map);
  if (const CanvasGroup* g = rt->canvasGroup; g && g->isActiveAndEnabled()) {
    // Alpha multiplies down the tree: 0.5 under 0.5 gives 0.25, or 0.5 if the inner group ignores
    // its parents. Such a group can also turn blocking back on below a group that had it off.
    here.alpha = (g->ignoreParentGroups ? 1.0f : parent.alpha) * g->alpha;
    if (!g->blocksRaycasts) here.blocks = false;
    if (g->ignoreParentGroups && g->blocksRaycasts) here.blocks = true;
  }
  // Stores the parent's clip, not this element's own: a clipper limits its descendants, while its
  // own graphic is cut only by clippers above it.
  rt->frame.clipped = parent.clipped;
  rt->frame.clip = {parent.clip.xMin, parent.clip.yMin, parent.clip.xMax, parent.clip.yMax};
  rt->frame.alpha = here.alpha;
  rt->frame.blocksRaycasts = here.blocks;

  const UIClipper* clipper =
      rt->clipper && rt->clipper->isActiveAndEnabled() ? rt->clipper : nullptr;
  Graphic* g = rt->graphic;
  // Added before the children are visited, so a parent is drawn behind them.
  if (g && g->isActiveAndEnabled() && here.map.valid && (!clipper || clipper->drawsOwnGraphic()))
    drawOrder_.push_back(g);
  if (clipper) {
    const UIClipRect own = screenBounds(here.map, rt->rect());
    here.clip = here.clipped ? intersect(here.clip, own) : own;
    here.clipped = true;
  }
  for (RectTransform* crt : rt->childRects())
    if (crt && crt->gameObject()->activeSelf()) visit(crt, here);
}

void Canvas::emit(DrawList& out) {
  UIMesh mesh;
  for (Graphic* g : drawOrder_) {
    RectTransform* rt = g->rectTransform();
    const ScreenMap& m = rt->screenMap();
    const auto& f = rt->frame;
    const UIClipRect clip{f.clip.xMin, f.clip.yMin, f.clip.xMax, f.clip.yMax};
    if (f.clipped && !overlaps(clip, screenBounds(m, rt->rect()))) continue;
    if (f.alpha <= 0.0f) continue;
    mesh.clear();
    // Square root of the map's area scale, that is, pixels per UI unit: a map scaling by 2 on both
    // axes has determinant 4 and gives 2.
    const float ppu = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    g->populateMesh(mesh, ppu);
    for (MeshEffect* e : rt->effects) e->modifyMesh(mesh);
    if (mesh.empty()) continue;
    scratch_.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      UIVertex v = mesh.vertices[i];
      v.position = m.apply(v.position);
      if (f.alpha < 1.0f) {
        // Only the top byte, alpha, is scaled: 255 at 0.5 gives 127.5, rounded to 128.
        const uint32_t a = uint32_t(std::lround(float(v.color >> 24) * f.alpha));
        v.color = (v.color & 0x00ffffffu) | (a << 24);
      }
      scratch_[i] = v;
    }
    out.setState(g->mainTexture(), f.clipped ? &clip : nullptr);
    out.addTriangles(scratch_.data(), static_cast<int>(scratch_.size()), mesh.indices.data(),
                     static_cast<int>(mesh.indices.size()));
  }
}

void Canvas::raycast(const Vector2& screen, std::vector<Graphic*>& hits) const {
  // Walks backwards so the graphic drawn last comes first. Hits are appended; the list is not
  // cleared here.
  for (auto it = drawOrder_.rbegin(); it != drawOrder_.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
    RectTransform* rt = g->rectTransform();
    const auto& f = rt->frame;
    if (!f.blocksRaycasts) continue;
    if (f.clipped && (screen.x < f.clip.xMin || screen.x > f.clip.xMax || screen.y < f.clip.yMin ||
                      screen.y > f.clip.yMax))
      continue;
    Vector2 local;
    if (!rt->screenMap().invert(screen, local)) continue;
    if (g->raycastLocal(local)) hits.push_back(g);
  }
}

}  // namespace engine
