/*
 * Rebuilds UI layout in two walks over a tree of RectTransforms. The first goes children before
 * parents and leaves a minimum, preferred and flexible size for each axis on the rectangles whose
 * sizes will be read. The second goes parents before children, and turns those numbers into
 * anchors, sizes and positions. The components don't call each other: each stores itself in a slot
 * on its RectTransform in Awake, and the walks read the slots. The setLayout of a row or column
 * uses the totals its calculate stored, so the walks can't be swapped.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldBinder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

using Edge = RectTransform::Edge;

// A disabled LayoutElement has no say here: its ignoreLayout counts only while the component is
// active and enabled.
bool takesPart(const RectTransform* rt) {
  if (!rt->gameObject()->activeSelf()) return false;
  const LayoutElement* le = rt->layoutElement;
  return !(le && le->isActiveAndEnabled() && le->ignoreLayout);
}

// An edge absent from the object keeps its current value, so {"left": 8} changes the left padding
// alone. Edges are read in the order of the table below, not in that of the JSON.
FieldBinder::Setter paddingSetter() {
  return [](Component& comp, const nlohmann::json& j, FieldContext& ctx) {
    auto* g = dynamic_cast<LayoutGroup*>(&comp);
    if (!g) return false;
    if (!j.is_object()) {
      ctx.error("padding expects {\"left\", \"right\", \"top\", \"bottom\"}");
      return false;
    }
    for (auto [key, member] : {std::pair{"left", &RectOffset::left},
                               {"right", &RectOffset::right},
                               {"top", &RectOffset::top},
                               {"bottom", &RectOffset::bottom}}) {
      auto it = j.find(key);
      if (it == j.end()) continue;
      if (!it->is_number()) {
        ctx.error(std::string("padding.") + key + " is not a number");
        return false;
      }
      g->padding.*member = it->get<float>();
    }
    return true;
  };
}

// Sizes bottom-up.
// A rectangle's sizes are read only by its parent's layout group and its own size fitter:
// `read` says whether either will (true at the root, whose parent this pass does not see). The
// sizes of one nobody reads are left as they were; the graphics' own (text shaping) is most of
// the walk.
void calculateTree(RectTransform* rt, bool read) {
  // A disabled group counts as no group, both here and as a reader of the children's sizes.
  const bool grouped = rt->layoutGroup && rt->layoutGroup->isActiveAndEnabled();
  // Children go first, and before the early return below: an unread rectangle may still have
  // groups or fitters beneath it that need their sizes.
  for (RectTransform* crt : rt->childRects())
    if (crt && crt->gameObject()->activeSelf()) calculateTree(crt, grouped);
  if (!grouped && !read) {
    const ContentSizeFitter* f = rt->sizeFitter;
    if (!f || !f->isActiveAndEnabled()) return;
  }
  for (int axis = 0; axis < 2; ++axis) {
    float min = 0, pref = 0, flex = 0;
    // An active group replaces the graphic as the source of sizes, so a background image on a
    // group's rectangle doesn't affect the result.
    if (grouped) {
      rt->layoutGroup->calculate(rt, axis);
      min = rt->layoutMin[axis];
      pref = rt->layoutPreferred[axis];
      flex = rt->layoutFlexible[axis];
    } else if (rt->graphic && rt->graphic->isActiveAndEnabled()) {
      float gMin = 0, gPref = 0;
      if (rt->graphic->layoutSize(axis, gMin, gPref)) {
        min = gMin;
        pref = gPref;
      }
    }
    // The element comes last so that it overrides the group or graphic. Zero is a real override;
    // only negative values leave the computed size alone.
    if (const LayoutElement* le = rt->layoutElement; le && le->isActiveAndEnabled()) {
      const float m = axis == 0 ? le->minWidth : le->minHeight;
      const float p = axis == 0 ? le->preferredWidth : le->preferredHeight;
      const float f = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
      if (m >= 0) min = m;
      if (p >= 0) pref = p;
      if (f >= 0) flex = f;
    }
    rt->layoutMin[axis] = min;
    // Preferred never drops below minimum, which later interpolation and clamping rely on: an
    // element with minWidth 80 over a text preferring 50 gives 80 for both.
    rt->layoutPreferred[axis] = std::max(min, pref);
    rt->layoutFlexible[axis] = flex;
  }
}

// Rectangles top-down. `parent` (null at the top) is the rectangle whose pass called this one,
// with its size as that pass left it: no rectangle works its size out from the root again.
void setTree(RectTransform* rt, const RectTransform* parent, const Vector2& parentSize) {
  // The size handed down is usable only if `parent` really is the rectangle this one measures
  // against. At the root there is none, and the reference is looked up through the hierarchy
  // instead.
  const bool known = parent && rt->parentRect() == parent;
  if (known)
    rt->refreshAnchorOffset(parent->rectOfSize(parentSize));
  else
    rt->refreshAnchorOffset();
  // The parent's group has already placed this rectangle, so on an axis with a fit mode the fitter
  // has the last word on its size.
  if (const ContentSizeFitter* f = rt->sizeFitter; f && f->isActiveAndEnabled()) {
    for (int axis = 0; axis < 2; ++axis) {
      const auto mode = axis == 0 ? f->horizontalFit : f->verticalFit;
      if (mode == ContentSizeFitter::FitMode::Unconstrained) continue;
      const float size = mode == ContentSizeFitter::FitMode::MinSize ? rt->layoutMin[axis]
                                                                     : rt->layoutPreferred[axis];
      rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
    }
  }
  // This must follow the fitter: setLayout reads the rectangle's current size to share out the
  // space, and would otherwise use the size before fitting.
  if (rt->layoutGroup && rt->layoutGroup->isActiveAndEnabled()) {
    rt->layoutGroup->setLayout(rt, 0);
    rt->layoutGroup->setLayout(rt, 1);
  }
  // Its own fitter is done and its group sizes only the children: this is its size for them.
  const Vector2 size = known ? rt->sizeWithin(parentSize) : rt->size();
  // The group has set the children's anchors and sizes by now, so each child starts its own pass
  // from its final slot.
  for (RectTransform* crt : rt->childRects())
    if (crt && crt->gameObject()->activeSelf()) setTree(crt, rt, size);
}

}  // namespace

// Of adds a RectTransform if the object has none, so there is a slot to register in. With two
// elements on one object, the one that woke last holds it.
void LayoutElement::Awake() {
  RectTransform::Of(gameObject())->layoutElement = this;
}
void LayoutElement::OnDestroy() {
  // The slot is cleared only if it still points here; otherwise destroying a replaced element
  // would unregister its successor.
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->layoutElement == this)
    rt->layoutElement = nullptr;
}
void LayoutElement::bindFields(FieldBinder& b) {
  b.field("ignoreLayout", &LayoutElement::ignoreLayout);
  b.field("minWidth", &LayoutElement::minWidth);
  b.field("minHeight", &LayoutElement::minHeight);
  b.field("preferredWidth", &LayoutElement::preferredWidth);
  b.field("preferredHeight", &LayoutElement::preferredHeight);
  b.field("flexibleWidth", &LayoutElement::flexibleWidth);
  b.field("flexibleHeight", &LayoutElement::flexibleHeight);
}

// Every kind of group shares this one slot, so a rectangle is laid out by a single group: the last
// to wake.
void LayoutGroup::Awake() {
  RectTransform::Of(gameObject())->layoutGroup = this;
}
void LayoutGroup::OnDestroy() {
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->layoutGroup == this)
    rt->layoutGroup = nullptr;
}
void LayoutGroup::bindFields(FieldBinder& b) {
  b.custom("padding", paddingSetter());
  b.field("childAlignment", &LayoutGroup::childAlignment);
}

// Keeps hierarchy order, which is the order of placement. childRects can hold null for a child
// without a rectangle, hence the check.
void LayoutGroup::children(RectTransform* self, std::vector<RectTransform*>& out) {
  out.clear();
  for (RectTransform* crt : self->childRects())
    if (crt && takesPart(crt)) out.push_back(crt);
}

// The anchors are numbered row by row in threes, so the remainder by 3 gives the column and the
// quotient the row, each scaled to 0, 0.5 or 1. MiddleRight is 5: 1 across, 0.5 down. In a width
// of 200 with 10 of padding on both sides, a block of 100 leaves a surplus of 80 and starts at 10
// + 80 = 90. A block too large gives a negative surplus, so a centred one overflows both ends.
float LayoutGroup::startOffset(RectTransform* self, int axis, float required) const {
  const float withPadding = required + (axis == 0 ? padding.horizontal() : padding.vertical());
  const float available = self->rect().width * (axis == 0) + self->rect().height * (axis == 1);
  const float surplus = available - withPadding;
  const int a = static_cast<int>(childAlignment);
  const float alignment = axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
  return (axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

// Positions on the vertical axis grow downwards from the top edge. The child's own anchors on this
// axis are overwritten.
void LayoutGroup::place(RectTransform* child, int axis, float pos, float size) {
  child->SetInsetAndSizeFromParentEdge(axis == 0 ? Edge::Left : Edge::Top, pos, size);
}

void HorizontalOrVerticalLayoutGroup::bindFields(FieldBinder& b) {
  LayoutGroup::bindFields(b);
  b.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
  b.field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
  b.field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
  b.field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
  b.field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
  b.field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

// calcAlong and setAlong both take a child's sizes from here, so the totals and the shares agree.
// An uncontrolled child reports its current size as both minimum and preferred, which keeps it
// from being squeezed; forced expansion can still give it a larger slot.
void HorizontalOrVerticalLayoutGroup::childSizes(RectTransform* child, int axis, bool control,
                                                 bool expand, float& min, float& pref,
                                                 float& flex) const {
  if (!control) {
    min = pref = axis == 0 ? child->size().x : child->size().y;
    flex = 0;
  } else {
    min = child->layoutMin[axis];
    pref = child->layoutPreferred[axis];
    flex = child->layoutFlexible[axis];
  }
  // Forced expansion gives a weight of at least 1, so a child with a flexible size of 3 keeps its
  // 3.
  if (expand) flex = std::max(flex, 1.0f);
}

// Along the group's direction the children add up; across it the largest one decides. With 5 of
// padding at each end, spacing 10 and minimums of 30 and 50, the first gives 10 + 30 + 10 + 50 =
// 100 and the second 50 + 10 = 60. Without children only the padding remains.
void HorizontalOrVerticalLayoutGroup::calcAlong(RectTransform* self, int axis, bool vertical) {
  std::vector<RectTransform*> kids;
  children(self, kids);
  const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const bool alongMain = (axis == 1) == vertical;
  float totalMin = pad, totalPref = pad, totalFlex = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    float min, pref, flex;
    childSizes(kids[i], axis, control, expand, min, pref, flex);
    if (alongMain) {
      // The gap goes before each child but the first, so n children have n - 1 gaps.
      const float gap = i > 0 ? spacing : 0.0f;
      totalMin += min + gap;
      totalPref += pref + gap;
      totalFlex += flex;
    } else {
      totalMin = std::max(totalMin, min + pad);
      totalPref = std::max(totalPref, pref + pad);
      totalFlex = std::max(totalFlex, flex);
    }
  }
  self->layoutMin[axis] = totalMin;
  self->layoutPreferred[axis] = std::max(totalMin, totalPref);
  self->layoutFlexible[axis] = totalFlex;
}

void HorizontalOrVerticalLayoutGroup::setAlong(RectTransform* self, int axis, bool vertical) {
  std::vector<RectTransform*> kids;
  children(self, kids);
  // Reversing matters only here: the sums and maximums in calcAlong don't depend on order.
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const Rect r = self->rect();
  const float size = axis == 0 ? r.width : r.height;
  const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const int a = static_cast<int>(childAlignment);
  const float alignment = axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
  const bool alongMain = (axis == 1) == vertical;

  // Across the direction each child is fitted on its own and shares nothing with its siblings.
  if (!alongMain) {
    const float inner = size - pad;
    for (RectTransform* kid : kids) {
      float min, pref, flex;
      childSizes(kid, axis, control, expand, min, pref, flex);
      // With size 200 and padding 20, a child with minimum 20 and preferred 60 gets 60, or the
      // whole inner 180 if it is flexible.
      const float required = std::clamp(inner, min, flex > 0 ? size : pref);
      if (control) {
        place(kid, axis, startOffset(self, axis, required), required);
      } else {
        // place pins the anchors to an edge and writes a size, so an uncontrolled child has its
        // current size passed back to keep it.
        const float actual = axis == 0 ? kid->size().x : kid->size().y;
        place(kid, axis, startOffset(self, axis, actual), actual);
      }
    }
    return;
  }

  float pos = axis == 0 ? padding.left : padding.top;
  const float totalMin = self->layoutMin[axis];
  const float totalPref = self->layoutPreferred[axis];
  const float totalFlex = self->layoutFlexible[axis];
  // The block is aligned as a whole only when space is left over and no child can absorb it. The
  // stored total includes the padding, which startOffset adds again, so it is taken off first.
  if (totalFlex == 0 && totalPref < size) pos = startOffset(self, axis, totalPref - pad);
  float lerp = 0;
  // Between the two totals every child grows from minimum to preferred by the same fraction: size
  // 150 with totals 100 and 200 gives 0.5, and a child of 20 to 60 gets 40. Below the minimum the
  // fraction stays 0 and the children overflow. Equal totals are skipped to avoid dividing by
  // zero.
  if (totalMin != totalPref)
    lerp = std::clamp((size - totalMin) / (totalPref - totalMin), 0.0f, 1.0f);
  float flexMultiplier = 0;
  // Space beyond preferred is split by weight: 300 against a total of 200 with weights 1 and 3
  // gives 25 per unit, so 25 and 75 extra.
  if (size > totalPref && totalFlex > 0) flexMultiplier = (size - totalPref) / totalFlex;
  for (RectTransform* kid : kids) {
    float min, pref, flex;
    childSizes(kid, axis, control, expand, min, pref, flex);
    const float childSize = min + (pref - min) * lerp + flex * flexMultiplier;
    if (control) {
      place(kid, axis, pos, childSize);
    } else {
      // An uncontrolled child keeps its size and is aligned inside its slot: 40 wide in a slot of
      // 100, centred, it starts 30 in.
      const float actual = axis == 0 ? kid->size().x : kid->size().y;
      place(kid, axis, pos + (childSize - actual) * alignment, actual);
    }
    // Advances by the slot, not by the child's actual size, so the next child can't land in space
    // already given out.
    pos += childSize + spacing;
  }
}

void GridLayoutGroup::bindFields(FieldBinder& b) {
  LayoutGroup::bindFields(b);
  b.field("cellSize", &GridLayoutGroup::cellSize);
  b.field("spacing", &GridLayoutGroup::spacing);
  b.field("startCorner", &GridLayoutGroup::startCorner);
  b.field("startAxis", &GridLayoutGroup::startAxis);
  b.field("constraint", &GridLayoutGroup::constraint);
  b.field("constraintCount", &GridLayoutGroup::constraintCount);
}

// The divisions round up, so a part-filled line gets a full one: 7 children in 3 columns need (7 +
// 2) / 3 = 3 rows.
void GridLayoutGroup::counts(RectTransform* self, int n, int& columns, int& rows) const {
  const int fixed = std::max(constraintCount, 1);
  if (constraint == Constraint::FixedColumnCount) {
    columns = fixed;
    rows = (n + columns - 1) / columns;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = fixed;
    columns = (n + rows - 1) / rows;
  } else {
    const Rect r = self->rect();
    // One spacing is added because n cells have only n - 1 gaps: 320 wide with cells of 100 and
    // spacing 10 gives 330 / 110 = 3 columns, where 320 / 110 would give 2.
    const float innerW = r.width - padding.horizontal() + spacing.x;
    const float innerH = r.height - padding.vertical() + spacing.y;
    // The lower bound on the divisor avoids dividing by zero for an empty cell, and at least one
    // cell is kept even in a rectangle too small for it.
    const int fitX = std::max(1, int(std::floor(innerW / std::max(cellSize.x + spacing.x, 1e-3f))));
    const int fitY = std::max(1, int(std::floor(innerH / std::max(cellSize.y + spacing.y, 1e-3f))));
    if (startAxis == Axis::Horizontal) {
      columns = std::min(fitX, std::max(n, 1));
      rows = (n + columns - 1) / columns;
    } else {
      rows = std::min(fitY, std::max(n, 1));
      columns = (n + rows - 1) / rows;
    }
  }
  // With no children the rounded division gives 0, while setLayout uses these counts as divisors.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
}

void GridLayoutGroup::calculate(RectTransform* self, int axis) {
  std::vector<RectTransform*> kids;
  children(self, kids);
  const int n = static_cast<int>(kids.size());
  int columns = 1, rows = 1;
  if (axis == 0) {
    if (constraint == Constraint::FixedColumnCount) {
      columns = std::max(constraintCount, 1);
    } else if (constraint == Constraint::FixedRowCount) {
      columns = (n + std::max(constraintCount, 1) - 1) / std::max(constraintCount, 1);
    } else {
      // Width is worked out without reading the rectangle: a flexible grid asks for a roughly
      // square block, so 7 children ask for 3 columns.
      columns = std::max(1, int(std::ceil(std::sqrt(double(n)))));
    }
    self->layoutMin[0] = padding.horizontal() + cellSize.x * float(columns) +
                         spacing.x * float(std::max(columns - 1, 0));
    self->layoutPreferred[0] = self->layoutMin[0];
  } else {
    // In the flexible mode this reads the rectangle's size as it stands now, before the top-down
    // walk has touched it.
    counts(self, n, columns, rows);
    self->layoutMin[1] =
        padding.vertical() + cellSize.y * float(rows) + spacing.y * float(std::max(rows - 1, 0));
    self->layoutPreferred[1] = self->layoutMin[1];
  }
  // A grid has equal minimum and preferred sizes and no weight of its own, so it neither shrinks
  // nor stretches inside another group.
  self->layoutFlexible[axis] = 0;
}

void GridLayoutGroup::setLayout(RectTransform* self, int axis) {
  std::vector<RectTransform*> kids;
  children(self, kids);
  const int n = static_cast<int>(kids.size());
  int columns = 1, rows = 1;
  counts(self, n, columns, rows);
  const bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool bottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  // Across the filling order only occupied lines count towards the aligned block: 3 children with
  // 5 fixed rows, filled horizontally, make one column and 3 rows, not 5.
  const int cellsX = startAxis == Axis::Horizontal ? columns : std::min(columns, n);
  const int cellsY = startAxis == Axis::Horizontal ? std::min(rows, n) : rows;
  const float requiredX = float(cellsX) * cellSize.x + float(cellsX - 1) * spacing.x;
  const float requiredY = float(cellsY) * cellSize.y + float(cellsY - 1) * spacing.y;
  const float startX = startOffset(self, 0, requiredX);
  const float startY = startOffset(self, 1, requiredY);
  for (int i = 0; i < n; ++i) {
    int col, row;
    if (startAxis == Axis::Horizontal) {
      col = i % columns;
      row = i / columns;
    } else {
      row = i % rows;
      col = i / rows;
    }
    // Mirrors the index within the block, so with 3 columns the first child goes to column 2 and
    // filling runs leftwards.
    if (right) col = cellsX - 1 - col;
    if (bottom) row = cellsY - 1 - row;
    if (axis == 0)
      place(kids[size_t(i)], 0, startX + (cellSize.x + spacing.x) * float(col), cellSize.x);
    else
      place(kids[size_t(i)], 1, startY + (cellSize.y + spacing.y) * float(row), cellSize.y);
  }
}

void ContentSizeFitter::Awake() {
  RectTransform::Of(gameObject())->sizeFitter = this;
}
void ContentSizeFitter::OnDestroy() {
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->sizeFitter == this)
    rt->sizeFitter = nullptr;
}
void ContentSizeFitter::bindFields(FieldBinder& b) {
  b.field("horizontalFit", &ContentSizeFitter::horizontalFit);
  b.field("verticalFit", &ContentSizeFitter::verticalFit);
}

// The root's sizes are computed even if nothing here reads them, as a group above it might. The
// zero size passed on is not used, since without a parent setTree looks the reference up.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root) return;
  calculateTree(root, true);
  setTree(root, nullptr, Vector2{0.0f});
}

}  // namespace engine
