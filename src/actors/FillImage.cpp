/*
 * Turns a fill amount, clamped to 0..1, into the local x scale and x position of the object,
 * leaving y and z as they were.
 */
#include "actors/FillImage.h"

#include <algorithm>

#include "engine/core/Transform.h"

void FillImage::Awake() {
  setFillAmount(fillAmount_);
}

void FillImage::setFillAmount(float value) {
  fillAmount_ = std::clamp(value, 0.0f, 1.0f);
  engine::Vector3 scale = transform()->localScale();
  engine::Vector3 pos = transform()->localPosition();
  scale.x = width * fillAmount_;
  // Offsets the shrinking about the centre: for a unit-wide, centred mesh, width 2 at fill 0.25
  // gives scale 0.5 and x -0.75, so the left edge stays at -1.
  pos.x = -0.5f * width * (1.0f - fillAmount_);
  transform()->setLocalScale(scale);
  transform()->setLocalPosition(pos);
}

void FillImage::bindFields(engine::FieldBinder& b) {
  b.field("width", &FillImage::width);
}
