#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/UITexture.h"

namespace engine {

// A whole texture (or the part `uvRect` names) stretched over the rectangle: the picture of a
// camera that draws into a RenderTexture, for instance. Without a texture it draws its colour.
class RawImage : public Graphic {
 public:
  const char* typeName() const override { return "RawImage"; }
  static void bindFields(FieldBinder& b);

  const std::shared_ptr<UITexture>& texture() const { return texture_; }
  void setTexture(std::shared_ptr<UITexture> t) { texture_ = std::move(t); }
  // x, y, width, height in uv units; v = 0 is the texture's first (top) row.
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  void populateMesh(UIMesh& mesh, float pixelsPerUnit) override;
  const UITexture* mainTexture() const override;

 private:
  std::shared_ptr<UITexture> texture_;
};

}  // namespace engine
