#pragma once
#include <memory>
#include <string>

#include "engine/backend/egl/EglContext.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/backend/gl/GlTarget.h"
#include "engine/backend/gl/Image.h"

namespace engine::egl {

// The GL renderer drawing into an offscreen picture of a fixed size, on a surfaceless
// context: screenshots without a display.
class OffscreenView {
 public:
  // nullptr (reason in *error) when there is no GL here.
  static std::unique_ptr<OffscreenView> create(int width, int height, std::string* error = nullptr,
                                               gl::RendererOptions options = {},
                                               bool gles3 = false);
  ~OffscreenView();

  gl::GlRenderer& renderer() { return *renderer_; }
  // Installs the renderer as the engine's backend: RenderSystem::render draws into the view.
  // Hands out a forwarding backend; the view must outlive the engine's use of it.
  void attach(RenderSystem& scene);
  // The last frame drawn.
  gl::Image read() const;
  const EglContext& context() const { return *context_; }

 private:
  OffscreenView() = default;
  std::unique_ptr<EglContext> context_;
  std::unique_ptr<gl::GlRenderer> renderer_;
  gl::GlTarget output_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine::egl
