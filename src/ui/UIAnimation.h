/*
 * A panel component whose show() and close() share one tween sequence, so a new call replaces the
 * one still running.
 */
#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/CallbackList.h"
#include "engine/tween/Tween.h"

// The scale-in / scale-out of a window's panel.
class UIAnimation : public engine::Component {
 public:
  const char* typeName() const override { return "UIAnimation"; }

  // Raised after the object is switched off.
  engine::CallbackList<> OnClose;

  void Awake() override;
  void show();
  void close();
  bool isRunning() const { return sequence.IsActive(); }

 private:
  engine::Sequence sequence;
  engine::Vector3 normalScale{1.0f};
  engine::Vector3 smallScale{0.7f};
};
