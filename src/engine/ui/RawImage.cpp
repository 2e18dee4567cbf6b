/*
 * Draws one quad over the rectangle with the uvRect part of the texture mapped onto it; with no
 * texture set, plain white is used under color_.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/FieldBinder.h"

namespace engine {

void RawImage::bindFields(FieldBinder& b) {
  Graphic::bindFields(b);
}

void RawImage::populateMesh(UIMesh& mesh, float) {
  const Rect r = rect_ ? rect_->rect() : Rect{};
  mesh.addRect(r.x, r.y, r.x + r.width, r.y + r.height, {uvRect.x, uvRect.y},
               {uvRect.x + uvRect.width, uvRect.y + uvRect.height}, packColor(color_));
}

const UITexture* RawImage::mainTexture() const {
  return texture_ ? texture_.get() : UITexture::white().get();
}

}  // namespace engine
