#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class FieldBinder;
class RectTransform;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

// Overrides the sizes a layout group reads for this element; values below 0 are unset.
class LayoutElement : public Component {
 public:
  const char* typeName() const override { return "LayoutElement"; }
  void Awake() override;
  void OnDestroy() override;
  static void bindFields(FieldBinder& b);

  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

// Places and sizes the active children of its rectangle.
class LayoutGroup : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  static void bindFields(FieldBinder& b);

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Fills the group's own layoutMin/Preferred/Flexible for `axis` from its children's.
  virtual void calculate(RectTransform* self, int axis) = 0;
  // Sizes and places the children along `axis` inside the group's rectangle.
  virtual void setLayout(RectTransform* self, int axis) = 0;

 protected:
  // The children taking part (active, not ignoring layout).
  static void children(RectTransform* self, std::vector<RectTransform*>& out);
  // Offset of the content from the start edge (left, or top) for a block of `required` size.
  float startOffset(RectTransform* self, int axis, float required) const;
  // Positions a child from the start edge (left, or top) along an axis, with a size.
  static void place(RectTransform* child, int axis, float pos, float size);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  static void bindFields(FieldBinder& b);
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool reverseArrangement = false;

 protected:
  void calcAlong(RectTransform* self, int axis, bool vertical);
  void setAlong(RectTransform* self, int axis, bool vertical);
  void childSizes(RectTransform* child, int axis, bool control, bool expand, float& min,
                  float& pref, float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  const char* typeName() const override { return "HorizontalLayoutGroup"; }
  void calculate(RectTransform* self, int axis) override { calcAlong(self, axis, false); }
  void setLayout(RectTransform* self, int axis) override { setAlong(self, axis, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  const char* typeName() const override { return "VerticalLayoutGroup"; }
  void calculate(RectTransform* self, int axis) override { calcAlong(self, axis, true); }
  void setLayout(RectTransform* self, int axis) override { setAlong(self, axis, true); }
};

// Cells of one size, row by row (or column by column) from a corner.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  const char* typeName() const override { return "GridLayoutGroup"; }
  static void bindFields(FieldBinder& b);
  void calculate(RectTransform* self, int axis) override;
  void setLayout(RectTransform* self, int axis) override;

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

 private:
  void counts(RectTransform* self, int childCount, int& columns, int& rows) const;
};

// Sizes its own rectangle to its content's minimum or preferred size.
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  const char* typeName() const override { return "ContentSizeFitter"; }
  void Awake() override;
  void OnDestroy() override;
  static void bindFields(FieldBinder& b);

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

// Runs layout over a tree: sizes bottom-up (texts, images, groups, element overrides), then
// rectangles top-down (anchors follow parent sizes, fitters, groups).
class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace engine
