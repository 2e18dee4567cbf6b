/*
 * Builds an OpenGL or OpenGL ES context that has no surface, by way of EGL's surfaceless platform.
 * Both public factories go through make(), which opens the display, binds the API, creates the
 * context and makes it current on the calling thread, in that order. GL calls can follow as soon
 * as it returns an object.
 */
#include "engine/backend/egl/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/backend/gl/Gl.h"

namespace engine::egl {

std::unique_ptr<EglContext> EglContext::create(std::string* error) {
  return make(false, error);
}

std::unique_ptr<EglContext> EglContext::createGles3(std::string* error) {
  return make(true, error);
}

std::unique_ptr<EglContext> EglContext::make(bool gles, std::string* error) {
  auto fail = [&](const char* why) -> std::unique_ptr<EglContext> {
    if (error) *error = std::string(why) + " (EGL error 0x" + std::to_string(eglGetError()) + ")";
    return nullptr;
  };
  // An extension function has to be looked up at run time.
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return fail("eglGetPlatformDisplayEXT is missing");
  EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return fail("no surfaceless EGL display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return fail("eglInitialize failed");
  // eglCreateContext makes a context of whichever API is bound on this thread, so this has to come
  // first.
  if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
    return fail("EGL cannot bind the API");
  const EGLint glAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                              3,
                              EGL_CONTEXT_MINOR_VERSION,
                              3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                              EGL_NONE};
  const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  // With no surface to match, the context needs no framebuffer configuration.
  EGLContext context =
      eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, gles ? esAttribs : glAttribs);
  if (context == EGL_NO_CONTEXT)
    return fail(gles ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context");
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    // No object owns the context yet, so it is destroyed here by hand.
    eglDestroyContext(display, context);
    return fail("eglMakeCurrent failed");
  }
  std::unique_ptr<EglContext> out(new EglContext());
  out->display_ = display;
  out->context_ = context;
  return out;
}

// The display stays initialised for the rest of the process: the next context reuses it, and
// the driver is not unloaded under what it still holds (which leak checkers would report).
EglContext::~EglContext() {
  // A context that is still current is only marked for deletion, so it is released first.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
}

std::string EglContext::renderer() const {
  // glGetString gives null without a current context; that becomes an empty string.
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return text ? text : "";
}

}  // namespace engine::egl
