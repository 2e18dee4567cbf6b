#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class FieldBinder;

// Base of everything a canvas draws: a colour, a raycast-target flag and the geometry of the
// rectangle it sits on. Registers itself with its RectTransform (added if missing) on Awake.
class Graphic : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  static void bindFields(FieldBinder& b);

  const Color& color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  bool raycastTarget = true;

  RectTransform* rectTransform();
  // Geometry in local coordinates. `pixelsPerUnit`: screen pixels per UI unit, for texts
  // rasterised at their drawn size.
  virtual void populateMesh(UIMesh& mesh, float pixelsPerUnit) = 0;
  virtual const UITexture* mainTexture() const { return nullptr; }
  // Whether a local point of the rectangle hits this graphic (rectangle by default).
  virtual bool raycastLocal(const Vector2& local) const;
  // The sizes a layout group or fitter reads along an axis (0 x, 1 y); false if it has none.
  virtual bool layoutSize(int /*axis*/, float& /*min*/, float& /*preferred*/) { return false; }

 protected:
  Color color_{1, 1, 1, 1};
  RectTransform* rect_ = nullptr;
};

// Changes a graphic's geometry after it is built: shadows and outlines. Sits on the graphic's
// object.
class MeshEffect : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  virtual void modifyMesh(UIMesh& mesh) = 0;
};

// A copy of the geometry behind it, offset and tinted.
class Shadow : public MeshEffect {
 public:
  const char* typeName() const override { return "Shadow"; }
  static void bindFields(FieldBinder& b);
  void modifyMesh(UIMesh& mesh) override;

  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 effectDistance{1.0f, -1.0f};
  bool useGraphicAlpha = true;

 protected:
  // Appends `src` to `out`, offset and in the effect colour when `tint`.
  void append(UIMesh& out, const UIMesh& src, const Vector2& offset, bool tint) const;
};

// Four shadows around the geometry.
class Outline : public Shadow {
 public:
  const char* typeName() const override { return "Outline"; }
  void modifyMesh(UIMesh& mesh) override;
};

}  // namespace engine
