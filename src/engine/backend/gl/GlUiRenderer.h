#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/backend/gl/GlProgram.h"
#include "engine/ui/DrawList.h"

namespace engine::gl {

// Draws the UI toolkit's draw list over the 3D scene: one indexed upload per frame, one draw
// per command, textures uploaded when their version changes and dropped when unused for a
// while. State as the draw list asks: alpha blending, no depth, no culling, scissor per
// clipped command.
class GlUiRenderer {
 public:
  GlUiRenderer() = default;
  ~GlUiRenderer();
  GlUiRenderer(const GlUiRenderer&) = delete;
  GlUiRenderer& operator=(const GlUiRenderer&) = delete;

  bool init();
  // Into the bound framebuffer of the given size in pixels.
  void draw(const DrawList& list, int width, int height);
  int drawCalls() const { return drawCalls_; }
  // The GL texture a render-target texture's commands sample (0: none, they are skipped).
  void setRenderTarget(TextureId id, GLuint texture);
  void clearRenderTargets() { renderTargets_.clear(); }
  size_t textureCount() const { return textures_.size(); }

 private:
  struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    int64_t lastUsed = 0;
  };
  void upload(const UITexture& texture);

  GlProgram program_;
  GLint projection_ = -1;
  GLint sampler_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::unordered_map<TextureId, GpuTexture> textures_;
  std::unordered_map<TextureId, GLuint> renderTargets_;
  int64_t frame_ = 0;
  int drawCalls_ = 0;
};

}  // namespace engine::gl
