/*
 * Turns a UI draw list into GL draws in list order, so later commands cover earlier ones. init()
 * must succeed once before draw(), which first brings changed textures up to date, then sends all
 * vertices and indices, then walks the commands. A command's texture id is looked up among the
 * render targets first and the uploaded pictures second. The frame counter, raised on each draw(),
 * dates every use of a picture so that old ones can be dropped.
 */
#include "engine/backend/gl/GlUiRenderer.h"

#include <cmath>
#include <cstddef>

namespace engine::gl {
namespace {

// Maps 0..uScreen to -1..1 without flipping y, so y = 0 is the bottom edge, the same origin
// glScissor uses. On a 1920 wide screen, x = 960 gives 0, the centre.
const char* const kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Counted in draw() calls. The sweep runs on every 240th, so a picture last used in frame 100
// survives frame 480 and goes at 720.
constexpr int64_t kKeepUnusedFrames = 600;

}  // namespace

// Deletes only the textures made by upload(); those given to setRenderTarget() are left to their
// owner. The GL context must still be current.
GlUiRenderer::~GlUiRenderer() {
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlUiRenderer::init() {
  if (!program_.build("ui", kVertex, kFragment)) return false;
  projection_ = program_.uniform("uScreen");
  sampler_ = program_.uniform("uTexture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array records this binding, so it has to happen while vao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(UIVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UIVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UIVertex, uv)));
  glEnableVertexAttribArray(2);
  // Colour bytes are normalised: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(UIVertex, color)));
  glBindVertexArray(0);
  return true;
}

void GlUiRenderer::upload(const UITexture& texture) {
  GpuTexture& t = textures_[texture.id()];
  // Stamped before the early return, so an unchanged picture still counts as used.
  t.lastUsed = frame_;
  if (t.id && t.version == texture.version()) return;
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool sameSize = t.width == texture.width() && t.height == texture.height();
  // Updating in place needs storage of the same size from an earlier upload; a new entry has none
  // and starts at version 0.
  if (sameSize && t.version != 0) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, texture.pixels().data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.pixels().data());
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  t.width = texture.width();
  t.height = texture.height();
  t.version = texture.version();
}

void GlUiRenderer::setRenderTarget(TextureId id, GLuint texture) {
  if (texture)
    renderTargets_[id] = texture;
  else
    renderTargets_.erase(id);
}

void GlUiRenderer::draw(const DrawList& list, int width, int height) {
  // Counted before the early return, so pictures age during empty frames too.
  ++frame_;
  drawCalls_ = 0;
  if (list.empty() || list.vertices.empty()) return;
  for (const UITexture* t : list.textures)
    if (t && !t->isRenderTarget() && t->width() > 0 && t->height() > 0) upload(*t);

  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1.0 leaves 0.5
  // + 1.0 * 0.5 = 1.0, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id());
  const float sw = list.screenWidth > 0 ? static_cast<float>(list.screenWidth) : width;
  const float sh = list.screenHeight > 0 ? static_cast<float>(list.screenHeight) : height;
  glUniform2f(projection_, sw, sh);
  glUniform1i(sampler_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)), list.indices.data(),
               GL_STREAM_DRAW);
  // Pixels of the list's screen onto the framebuffer (they match unless the window resized
  // between the UI's build and this draw).
  const float kx = width / sw, ky = height / sh;
  for (const UIDrawCommand& cmd : list.commands) {
    if (cmd.indexCount == 0) continue;
    GLuint texture = 0;
    if (auto rt = renderTargets_.find(cmd.texture); rt != renderTargets_.end())
      texture = rt->second;
    else if (auto it = textures_.find(cmd.texture); it != textures_.end())
      texture = it->second.id;
    if (!texture) continue;  // a picture no camera drew this frame
    glBindTexture(GL_TEXTURE_2D, texture);
    if (cmd.clipped) {
      // Rounds outwards so that partly covered pixels are kept: at scale 1.5, a clip from 5 to 11
      // becomes 7.5 to 16.5, then 7 to 17.
      const int x0 = static_cast<int>(std::floor(cmd.clip.xMin * kx));
      const int y0 = static_cast<int>(std::floor(cmd.clip.yMin * ky));
      const int x1 = static_cast<int>(std::ceil(cmd.clip.xMax * kx));
      const int y1 = static_cast<int>(std::ceil(cmd.clip.yMax * ky));
      // An empty clip shows nothing, and glScissor rejects negative sizes.
      if (x1 <= x0 || y1 <= y0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(x0, y0, x1 - x0, y1 - y0);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // indexOffset counts indices while GL wants bytes: offset 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.indexOffset) * 4));
    ++drawCalls_;
  }
  // The scissor and the depth mask also govern glClear, so both must be reset before the next
  // frame clears.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);

  // A dropped picture that comes back gets a new entry and a full upload.
  if (frame_ % 240 == 0) {
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (frame_ - it->second.lastUsed > kKeepUnusedFrames) {
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace engine::gl
