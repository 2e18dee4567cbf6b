#pragma once
#include <memory>
#include <string>

namespace engine::egl {

// An OpenGL 3.3 core context with no window and no display server (EGL's surfaceless
// platform on Mesa, software rendering where there is no GPU). Frames go to framebuffer
// objects. Used for screenshots and the rendering tests.
class EglContext {
 public:
  // nullptr (with the reason in *error) when no such context can be made here.
  static std::unique_ptr<EglContext> create(std::string* error = nullptr);
  // The same with an OpenGL ES 3.0 context, the API of the phone backends: proves the renderer
  // and its shaders run there.
  static std::unique_ptr<EglContext> createGles3(std::string* error = nullptr);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // The GL implementation, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string renderer() const;

 private:
  EglContext() = default;
  static std::unique_ptr<EglContext> make(bool gles, std::string* error);
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine::egl
