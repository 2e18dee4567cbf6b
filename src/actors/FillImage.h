#pragma once
#include "engine/assets/FieldBinder.h"
#include "engine/core/Component.h"

// A horizontal fill bar in the world (a unit's life bar): the object's x scale follows the
// fill amount, from its left edge. Units only read and write fillAmount.
class FillImage : public engine::Component {
 public:
  const char* typeName() const override { return "FillImage"; }
  void Awake() override;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float value);

  // Width of the full bar in local units.
  float width = 1.0f;
  static void bindFields(engine::FieldBinder& b);

 private:
  float fillAmount_ = 1.0f;
};
