/*
 * Owns an offscreen framebuffer whose contents can be copied to another framebuffer or read back
 * into memory. ensure() has to succeed before either, since it creates the buffers and records the
 * size that both copies use. Creating, copying and reading all leave framebuffer 0 bound, so a
 * caller must bind the target again before drawing into it. The GL context must be current for
 * every step, destruction included.
 */
#include "engine/backend/gl/GlTarget.h"

#include <cstring>

#include "engine/core/Log.h"

namespace engine::gl {

GlTarget::~GlTarget() {
  release();
}

// Zeroed names make a second call harmless and force the next ensure() to build everything again.
void GlTarget::release() {
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
  samples_ = -1;
}

bool GlTarget::ensure(int width, int height, int samples) {
  // The cheap path for calls with nothing changed; it leaves the framebuffer binding as it was.
  if (fbo_ && width == width_ && height == height_ && samples == samples_) return true;
  release();
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Both buffers take the same sample count, because a framebuffer with mixed counts is
  // incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("GL: framebuffer ", width, "x", height, " with ", samples,
               " samples is incomplete (", status, ")");
    // Drops the half-built target, so the next call tries again instead of taking the early
    // return.
    release();
    return false;
  }
  width_ = width;
  height_ = height;
  samples_ = samples;
  return true;
}

void GlTarget::blitTo(GLuint target, int targetWidth, int targetHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  // A multisampled source must be copied at its own size; the window matches it.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, targetWidth, targetHeight, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlTarget::read(std::vector<uint8_t>& rgba) const {
  const size_t row = static_cast<size_t>(width_) * 4;
  rgba.resize(row * static_cast<size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // Rows must land exactly width * 4 bytes apart; an alignment of 8 would pad a 3-pixel row from
  // 12 to 16 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL rows start at the bottom; images start at the top.
  std::vector<uint8_t> tmp(row);
  // Swaps rows in pairs from the outside in. With height 5, rows 0 and 4 then 1 and 3 trade
  // places, and row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(height_ - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace engine::gl
