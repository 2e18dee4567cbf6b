#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A sprite (or a plain colour without one) over the rectangle. Types: Simple (stretched, or
// fitted with preserveAspect), Sliced (nine-slice by the sprite's borders), Tiled (copies at
// the sprite's size; a bordered sprite is sliced instead), Filled (a part of it by fillAmount:
// horizontal, vertical or radial from fillOrigin).
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0..3 the
  // corners bottom-left, top-left, top-right, bottom-right; Radial180 0 bottom, 1 left, 2 top,
  // 3 right; Radial360 0 bottom, 1 right, 2 top, 3 left.

  const char* typeName() const override { return "Image"; }
  static void bindFields(FieldBinder& b);

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool fillCenter = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1.0f;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);

  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  void populateMesh(UIMesh& mesh, float pixelsPerUnit) override;
  const UITexture* mainTexture() const override;
  bool layoutSize(int axis, float& min, float& preferred) override;

 private:
  void simple(UIMesh& mesh, const Rect& r, uint32_t color) const;
  void sliced(UIMesh& mesh, const Rect& r, uint32_t color) const;
  void tiled(UIMesh& mesh, const Rect& r, uint32_t color) const;
  void filled(UIMesh& mesh, const Rect& r, uint32_t color) const;
  std::shared_ptr<Sprite> sprite_;
  float fillAmount_ = 1.0f;
};

}  // namespace engine
