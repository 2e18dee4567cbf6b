#pragma once
#include "engine/core/Component.h"

namespace engine {

class FieldBinder;

// Alpha, interactability and input blocking for a whole subtree.
//  alpha           multiplies the colour of every graphic below;
//  interactable    false: elements below still catch the pointer (nothing behind them gets
//                  it) but receive no events;
//  blocksRaycasts  false: elements below are transparent to the pointer;
//  ignoreParentGroups  stops the groups above from applying.
class CanvasGroup : public Component {
 public:
  const char* typeName() const override { return "CanvasGroup"; }
  void Awake() override;
  void OnDestroy() override;
  static void bindFields(FieldBinder& b);

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether the groups above `object` (itself included) let it be interacted with.
  static bool AllowsInteraction(const GameObject* object);
};

// Clips everything below to this rectangle (on screen, its bounding box). Mask also draws its
// own graphic unless showMaskGraphic is false; RectMask2D has none of its own.
class UIClipper : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  virtual bool drawsOwnGraphic() const { return true; }
};

class Mask : public UIClipper {
 public:
  const char* typeName() const override { return "Mask"; }
  static void bindFields(FieldBinder& b);
  bool showMaskGraphic = true;
  bool drawsOwnGraphic() const override { return showMaskGraphic; }
};

class RectMask2D : public UIClipper {
 public:
  const char* typeName() const override { return "RectMask2D"; }
};

// Fits its rectangle to the screen's safe area (notches, rounded corners) by its anchors.
class SafeArea : public Component {
 public:
  const char* typeName() const override { return "SafeArea"; }
  void Awake() override;
  void OnDestroy() override;
  void apply(const struct Rect& safePixels, int screenWidth, int screenHeight);
};

}  // namespace engine
