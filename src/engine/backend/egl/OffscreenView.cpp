#include "engine/backend/egl/OffscreenView.h"

namespace engine::egl {
namespace {

// Lets the engine own a backend while the view keeps the renderer.
class Forward : public RenderBackend {
 public:
  explicit Forward(gl::GlRenderer& r) : r_(r) {}
  void renderFrame(RenderSystem& scene) override { r_.renderFrame(scene); }

 private:
  gl::GlRenderer& r_;
};

}  // namespace

std::unique_ptr<OffscreenView> OffscreenView::create(int width, int height, std::string* error,
                                                     gl::RendererOptions options, bool gles3) {
  std::unique_ptr<OffscreenView> view(new OffscreenView());
  view->context_ = gles3 ? EglContext::createGles3(error) : EglContext::create(error);
  if (!view->context_) return nullptr;
  view->renderer_ = std::make_unique<gl::GlRenderer>(options);
  if (!view->renderer_->init() || !view->output_.ensure(width, height, 0)) {
    if (error) *error = "the GL renderer cannot start on " + view->context_->renderer();
    return nullptr;
  }
  view->width_ = width;
  view->height_ = height;
  view->renderer_->setOutput(view->output_.framebuffer(), width, height);
  return view;
}

// Members go in reverse order: the GL objects before the context they live in.
OffscreenView::~OffscreenView() = default;

void OffscreenView::attach(RenderSystem& scene) {
  scene.setScreenSize(width_, height_);
  scene.setBackend(std::make_unique<Forward>(*renderer_));
}

gl::Image OffscreenView::read() const {
  gl::Image image;
  image.width = width_;
  image.height = height_;
  output_.read(image.rgba);
  return image;
}

}  // namespace engine::egl
