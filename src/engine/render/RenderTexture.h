#pragma once
#include <memory>
#include <string>

#include "engine/ui/UITexture.h"

namespace engine {

// A picture a camera draws into instead of the screen (Camera::targetTexture), shown by a UI
// RawImage. It is a UI texture without pixels: the renderer keeps the pixels on the GPU, rows
// top to bottom like every UI texture. Headless runs draw nothing into it.
class RenderTexture : public UITexture {
 public:
  RenderTexture(std::string name, int width, int height)
      : UITexture(RenderTargetTag{}, std::move(name), width, height) {}
  static std::shared_ptr<RenderTexture> create(const std::string& name, int width, int height) {
    return std::make_shared<RenderTexture>(name, width, height);
  }
  // A new size in pixels (at least 1 × 1).
  void setSize(int width, int height) { resize(width, height); }
};

}  // namespace engine
