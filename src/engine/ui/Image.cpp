/*
 * Generates the geometry of a sprite or plain coloured rectangle. populateMesh first fits the
 * rectangle to the sprite's aspect if asked, then hands it to one of four builders: stretched,
 * nine-slice, tiled or partly filled. The builders share one uv convention: v runs downwards in
 * the texture while y runs upwards on screen, so the rectangle's bottom edge takes the sprite's
 * largest v. The sprite-dependent sizes elsewhere use a scale of 100 divided by the sprite's
 * pixels per unit.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldBinder.h"
#include "engine/assets/Resources.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Null clears the sprite and any other non-string is an error. A path that does not load still
// counts as success, with a warning and the placeholder in its place.
bool spriteSetter(Component& comp, const nlohmann::json& j, FieldContext& ctx) {
  auto* image = dynamic_cast<Image*>(&comp);
  if (!image) return false;
  if (j.is_null()) {
    image->setSprite(nullptr);
    return true;
  }
  if (!j.is_string()) {
    ctx.error(std::string("expects a sprite path, got ") + j.type_name());
    return false;
  }
  const std::string path = j.get<std::string>();
  auto sprite = Resources::Load<Sprite>(path);
  if (!sprite) {
    ctx.warning("no sprite '" + path + "'; the placeholder is drawn");
    sprite = Sprite::placeholder();
  }
  image->setSprite(std::move(sprite));
  return true;
}

// The point where a ray from `c` at `angle` leaves the rectangle (c inside or on it).
Vector2 rayExit(const Vector2& c, float angle, const Rect& r) {
  // Takes the smallest distance at which the ray meets a side it is heading for. From (0.5, 0.5)
  // at angle 0 in the unit square, only the right side applies: t = 0.5 and the exit is (1, 0.5).
  // Components near zero are skipped to avoid dividing by them.
  const Vector2 d{std::cos(angle), std::sin(angle)};
  float t = 1e30f;
  if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
  if (t > 1e29f) t = 0;
  return c + d * std::max(t, 0.0f);
}

}  // namespace

void Image::bindFields(FieldBinder& b) {
  Graphic::bindFields(b);
  b.custom("sprite", spriteSetter);
  b.field("imageType", &Image::type);  // "type" names the component itself
  b.field("fillMethod", &Image::fillMethod);
  b.field("fillOrigin", &Image::fillOrigin);
  b.field("fillClockwise", &Image::fillClockwise);
  b.field("fillCenter", &Image::fillCenter);
  b.field("preserveAspect", &Image::preserveAspect);
  b.field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
  b.field("fillAmount", &Image::fillAmount_);
}

void Image::setFillAmount(float v) {
  fillAmount_ = std::clamp(v, 0.0f, 1.0f);
}

const UITexture* Image::mainTexture() const {
  // Without a sprite the white texture lets the vertex colour show unchanged.
  return sprite_ ? sprite_->texture().get() : UITexture::white().get();
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  auto* rt = rectTransform();
  // A sprite 200 pixels wide at 50 pixels per unit becomes 400 units wide.
  const float scale = 100.0f / sprite_->pixelsPerUnit();
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite_->rect().width * scale);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite_->rect().height * scale);
}

// A sliced sprite cannot go below its two borders along the axis, hence the minimum. Tiled images
// and those without a sprite report zeros but still return true.
bool Image::layoutSize(int axis, float& min, float& preferred) {
  min = 0;
  preferred = 0;
  if (sprite_ && (type == Type::Simple || type == Type::Filled)) {
    const float scale = 100.0f / sprite_->pixelsPerUnit();
    preferred = (axis == 0 ? sprite_->rect().width : sprite_->rect().height) * scale;
  } else if (sprite_ && type == Type::Sliced) {
    const Vector4 b = sprite_->border();
    min = axis == 0 ? b.x + b.z : b.y + b.w;
    preferred = (axis == 0 ? sprite_->rect().width : sprite_->rect().height);
  }
  return true;
}

void Image::populateMesh(UIMesh& mesh, float) {
  Rect r = rect_ ? rect_->rect() : Rect{};
  const uint32_t color = packColor(color_);
  if (preserveAspect && sprite_ && sprite_->rect().height > 0 && r.height > 0 &&
      type != Type::Sliced) {
    // The longer side is kept and the other shrunk, with the spare space split by the pivot. A 2:1
    // sprite in a 100 x 100 rectangle becomes 100 x 50, raised by 25 when pivot.y is 0.5.
    const float spriteAspect = sprite_->rect().width / sprite_->rect().height;
    const float rectAspect = r.width / r.height;
    if (spriteAspect > rectAspect) {
      const float h = r.width / spriteAspect;
      r.y += (r.height - h) * (rect_ ? rect_->pivot().y : 0.5f);
      r.height = h;
    } else {
      const float w = r.height * spriteAspect;
      r.x += (r.width - w) * (rect_ ? rect_->pivot().x : 0.5f);
      r.width = w;
    }
  }
  // A sliced image whose sprite has no borders matches none of the special cases and ends up in
  // simple().
  if (type == Type::Sliced && sprite_ && sprite_->border() != Vector4{0.0f})
    sliced(mesh, r, color);
  else if (type == Type::Tiled && sprite_ && sprite_->border() == Vector4{0.0f})
    tiled(mesh, r, color);
  else if (type == Type::Tiled && sprite_)
    sliced(mesh, r, color);  // a bordered sprite tiles as a sliced one
  else if (type == Type::Filled)
    filled(mesh, r, color);
  else
    simple(mesh, r, color);
}

void Image::simple(UIMesh& mesh, const Rect& r, uint32_t color) const {
  const Vector2 uv0 = sprite_ ? sprite_->uvMin() : Vector2{0, 0};
  const Vector2 uv1 = sprite_ ? sprite_->uvMax() : Vector2{1, 1};
  mesh.addRect(r.x, r.y, r.x + r.width, r.y + r.height, uv0, uv1, color);
}

// Copies of the sprite at its own size from the bottom-left corner; the last row and column
// are cut with their uv.
void Image::tiled(UIMesh& mesh, const Rect& r, uint32_t color) const {
  // A larger multiplier means smaller tiles: 2 halves them. The lower bound keeps a zero
  // multiplier from dividing by zero.
  const float unitsPerPixel =
      100.0f / (sprite_->pixelsPerUnit() * std::max(pixelsPerUnitMultiplier, 1e-3f));
  const float tw = sprite_->rect().width * unitsPerPixel;
  const float th = sprite_->rect().height * unitsPerPixel;
  // The loops below step by tw and th and would not end with a zero step.
  if (tw <= 0 || th <= 0) return;
  const Vector2 uv0 = sprite_->uvMin(), uv1 = sprite_->uvMax();
  constexpr int kMaxTiles = 10000;  // a tiny sprite over a huge rectangle stays bounded
  if ((r.width / tw) * (r.height / th) > float(kMaxTiles)) {
    simple(mesh, r, color);
    return;
  }
  // The small margin stops rounding in the running sum from adding a sliver of a tile at the far
  // edge.
  for (float y = r.y; y < r.y + r.height - 1e-4f; y += th) {
    const float y1 = std::min(y + th, r.y + r.height);
    const float fy = (y1 - y) / th;
    for (float x = r.x; x < r.x + r.width - 1e-4f; x += tw) {
      const float x1 = std::min(x + tw, r.x + r.width);
      // The share of the tile that fits, which also cuts its uv. A width of 250 with 100-unit
      // tiles gives 1, 1 and 0.5.
      const float fx = (x1 - x) / tw;
      // The tile's bottom-left is the sprite's bottom-left (uv1.y); cut tiles keep that corner.
      mesh.addRect(x, y, x1, y1, {uv0.x, uv1.y - (uv1.y - uv0.y) * fy},
                   {uv0.x + (uv1.x - uv0.x) * fx, uv1.y}, color);
    }
  }
}

// Cuts the rectangle and the sprite at matching border lines into a 3 x 3 grid, so corners keep
// their size while edges and centre stretch.
void Image::sliced(UIMesh& mesh, const Rect& r, uint32_t color) const {
  const Vector4 bpx = sprite_->border();  // l, b, r, t in pixels
  const float unitsPerPixel =
      100.0f / (sprite_->pixelsPerUnit() * std::max(pixelsPerUnitMultiplier, 1e-3f));
  Vector4 b = bpx * unitsPerPixel;
  // Borders wider than the rectangle shrink in proportion.
  const float sx = (b.x + b.z) > r.width ? r.width / (b.x + b.z) : 1.0f;
  // Left and right, like bottom and top, share one factor so they meet exactly. Two borders of 30
  // on a side of 40 are scaled by 2/3 to 20 each.
  const float sy = (b.y + b.w) > r.height ? r.height / (b.y + b.w) : 1.0f;
  b.x *= sx;
  b.z *= sx;
  b.y *= sy;
  b.w *= sy;
  const float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
  const float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
  const Vector2 uv0 = sprite_->uvMin(), uv1 = sprite_->uvMax();
  const float tw = float(sprite_->texture()->width()), th = float(sprite_->texture()->height());
  // Uses the unscaled pixel borders, so a shrunken border still shows its whole part of the
  // sprite.
  const float us[4] = {uv0.x, uv0.x + bpx.x / tw, uv1.x - bpx.z / tw, uv1.x};
  // v grows downwards in the texture: the bottom of the rectangle is uv1.y.
  const float vs[4] = {uv1.y, uv1.y - bpx.y / th, uv0.y + bpx.w / th, uv0.y};
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      if (ix == 1 && iy == 1 && !fillCenter) continue;
      // Drops cells without area, as left by a zero border or by borders that use up the whole
      // side.
      if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
      mesh.addRect(xs[ix], ys[iy], xs[ix + 1], ys[iy + 1], {us[ix], vs[iy + 1]},
                   {us[ix + 1], vs[iy]}, color);
    }
}

// Draws only the filled part. Each uv comes from the point's place in the full rectangle, so a
// lower amount hides part of the picture rather than squeezing it.
void Image::filled(UIMesh& mesh, const Rect& r, uint32_t color) const {
  if (fillAmount_ <= 0.0f) return;
  const Vector2 uv0 = sprite_ ? sprite_->uvMin() : Vector2{0, 0};
  const Vector2 uv1 = sprite_ ? sprite_->uvMax() : Vector2{1, 1};
  auto uvAt = [&](const Vector2& p) {
    const float fx = r.width > 0 ? (p.x - r.x) / r.width : 0;
    const float fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
    return Vector2{uv0.x + (uv1.x - uv0.x) * fx, uv1.y + (uv0.y - uv1.y) * fy};
  };
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    if (fillMethod == FillMethod::Horizontal) {
      // With a width of 200 and an amount of 0.25, origin 1 covers x from 150 to 200 and any other
      // origin covers 0 to 50, relative to the left edge.
      const float w = r.width * fillAmount_;
      if (fillOrigin == 1)
        x0 = x1 - w;
      else
        x1 = x0 + w;
    } else {
      const float h = r.height * fillAmount_;
      if (fillOrigin == 1)
        y0 = y1 - h;
      else
        y1 = y0 + h;
    }
    // addRect takes the uv of the top-left corner first, then that of the bottom-right, hence the
    // crossed y values.
    const Vector2 a = uvAt({x0, y1}), b = uvAt({x1, y0});
    mesh.addRect(x0, y0, x1, y1, a, b, color);
    return;
  }
  // A full circle would start and end at the same boundary point; a plain rectangle covers the
  // same area.
  if (fillAmount_ >= 1.0f && fillMethod == FillMethod::Radial360) {
    mesh.addRect(r.x, r.y, r.x + r.width, r.y + r.height, uv0, uv1, color);
    return;
  }
  // Radial: a wedge from a centre point, starting at an edge direction, sweeping clockwise
  // (negative angles) or counter-clockwise.
  Vector2 centre;
  float start = 0, sweep = 2 * kPi;
  // In the unit square, so the wedge's angles are the picture's, whatever the aspect.
  const Rect unit{0, 0, 1, 1};
  const float cx = 0.5f, cy = 0.5f, x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  // Wraps any integer into 0..3, negatives included: 5 becomes 1 and -1 becomes 3.
  const int o = ((fillOrigin % 4) + 4) % 4;
  if (fillMethod == FillMethod::Radial360) {
    centre = {cx, cy};
    const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
    start = starts[o];
  } else if (fillMethod == FillMethod::Radial180) {
    sweep = kPi;
    const Vector2 centres[4] = {{cx, y0}, {x0, cy}, {cx, y1}, {x1, cy}};
    centre = centres[o];
    // Clockwise from the left of the edge's centre as seen from inside.
    const float cw[4] = {kPi, kPi / 2, 0, -kPi / 2};
    // Both directions cover the same half turn from opposite ends. For origin 0, clockwise runs
    // from pi down to 0 and counter-clockwise from 0 up to pi.
    start = fillClockwise ? cw[o] : cw[o] - kPi;
  } else {
    sweep = kPi / 2;
    // The centre is the corner itself, and the quarter turn spans the two edges that meet there.
    const Vector2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    centre = corners[o];
    const float cw[4] = {kPi / 2, 0, -kPi / 2, kPi};
    start = fillClockwise ? cw[o] : cw[o] - kPi / 2;
  }
  const float dir = fillClockwise ? -1.0f : 1.0f;
  // Example: Radial360 from the bottom, clockwise, amount 0.5 gives start -pi/2 and total pi. The
  // left corners lie at pi/4 and 3pi/4 of sweep and are kept, the right ones at 5pi/4 and 7pi/4
  // are dropped, leaving the left half.
  const float total = sweep * fillAmount_;
  // The wedge's outline: where it starts and ends on the boundary and every corner between,
  // in sweep order. The boundary between corners is straight, so this is exact.
  std::vector<std::pair<float, Vector2>> points{
      {0.0f, rayExit(centre, start, unit)}, {total, rayExit(centre, start + dir * total, unit)}};
  for (const Vector2& corner :
       {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x1, y1}, Vector2{x0, y1}}) {
    const Vector2 d = corner - centre;
    // For Radial90 one corner is the centre itself and has no direction.
    if (glm::dot(d, d) < 1e-8f) continue;
    float t = (std::atan2(d.y, d.x) - start) * dir;
    // Brings the sweep distance into 0 to 2pi, whichever way the wedge turns, so it can be
    // compared with total. Corners that fall on either end are left out below, since the end
    // points are already listed.
    t = std::fmod(t, 2 * kPi);
    if (t < 0) t += 2 * kPi;
    if (t > 1e-5f && t < total - 1e-5f) points.push_back({t, corner});
  }
  // Corners were appended after both end points; the fan needs its rim in sweep order or its
  // triangles would overlap.
  std::sort(points.begin(), points.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  auto toRect = [&](const Vector2& u) {
    return Vector2{r.x + u.x * r.width, r.y + u.y * r.height};
  };
  // The centre comes first as the fan's hub. Points leave the unit square only here, so the wedge
  // stretches with the rectangle's aspect.
  std::vector<UIVertex> fan;
  fan.push_back(UIVertex{toRect(centre), uvAt(toRect(centre)), color});
  for (const auto& [t, p] : points) fan.push_back(UIVertex{toRect(p), uvAt(toRect(p)), color});
  mesh.addFan(fan);
}

}  // namespace engine
