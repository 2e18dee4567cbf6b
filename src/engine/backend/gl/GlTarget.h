#pragma once
#include <cstdint>
#include <vector>

#include "engine/backend/gl/Gl.h"

namespace engine::gl {

// A framebuffer with a colour and a depth renderbuffer, multisampled or not.
class GlTarget {
 public:
  GlTarget() = default;
  ~GlTarget();
  GlTarget(const GlTarget&) = delete;
  GlTarget& operator=(const GlTarget&) = delete;

  // (Re)creates the buffers when the size or sample count changed; false if incomplete.
  bool ensure(int width, int height, int samples);
  GLuint framebuffer() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }

  // Copies (and resolves) the colour into another framebuffer of the given size.
  void blitTo(GLuint target, int targetWidth, int targetHeight) const;
  // The colour as RGBA8, top row first. Only for targets without samples.
  void read(std::vector<uint8_t>& rgba) const;

 private:
  void release();

  GLuint fbo_ = 0;
  GLuint color_ = 0;
  GLuint depth_ = 0;
  int width_ = 0;
  int height_ = 0;
  int samples_ = -1;
};

}  // namespace engine::gl
