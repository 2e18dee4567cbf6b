#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Id of a UI texture in draw commands. Ids are never reused within a process, so a renderer
// may key its GPU textures by them. 0 is the built-in 1x1 white texture (solid quads).
using TextureId = uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

// Pixels a renderer uploads for the UI: sprite atlases, glyph atlases, the white texture.
// RGBA8, straight (not premultiplied) alpha, rows top to bottom: pixel (x, y) is at
// pixels[(y * width + x) * 4], and uv (0, 0) is the first row's first pixel, so the rows go to
// the GPU as they are. Glyph coverage is stored as white with alpha, so one shader
// (texture × vertex colour) draws sprites, text and colour emoji.
//
// `version` grows whenever pixels or size change (a glyph atlas adding glyphs or growing); a
// renderer re-uploads when its copy is older. `dirty` is the union of rows changed since the
// last `clearDirty()` for renderers that upload partially; version alone is always enough.
class UITexture {
 public:
  UITexture(std::string name, int width, int height);
  // A texture of a known size whose pixels `decode` writes (zeroed, width × height × 4) the
  // first time anyone asks for them: headless nothing does.
  using Decoder = std::function<void(std::vector<uint8_t>& pixels)>;
  UITexture(std::string name, int width, int height, Decoder decode);
  UITexture(const UITexture&) = delete;
  UITexture& operator=(const UITexture&) = delete;

  TextureId id() const { return id_; }
  // A texture a renderer draws into (a camera's target): it has a size and no pixels here,
  // and is never uploaded.
  bool isRenderTarget() const { return renderTarget_; }
  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const {
    if (decode_) decodeNow();
    return pixels_;
  }
  uint64_t version() const { return version_; }

  // Rows [dirtyTop, dirtyBottom) changed since clearDirty; empty when dirtyTop >= dirtyBottom.
  int dirtyTop() const { return dirtyTop_; }
  int dirtyBottom() const { return dirtyBottom_; }
  void clearDirty() { dirtyTop_ = dirtyBottom_ = 0; }

  // Writers: the atlases. Pixel data outside the texture is ignored.
  std::vector<uint8_t>& mutablePixels() {
    if (decode_) decodeNow();
    return pixels_;
  }
  void markDirty(int top, int bottom);
  // Grows (or shrinks) the texture; existing rows keep their place, new pixels are clear.
  void resize(int width, int height);
  void fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  // The shared 1x1 white texture with id kWhiteTexture.
  static const std::shared_ptr<UITexture>& white();

 protected:
  struct RenderTargetTag {};
  UITexture(RenderTargetTag, std::string name, int width, int height);
  // A render target's new size (no pixels kept); bumps the version.
  void setTargetSize(int width, int height);

 private:
  struct WhiteTag {};
  UITexture(WhiteTag);
  void decodeNow() const;
  TextureId id_;
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  mutable std::vector<uint8_t> pixels_;
  mutable Decoder decode_;
  uint64_t version_ = 1;
  int dirtyTop_ = 0;
  int dirtyBottom_ = 0;
  bool renderTarget_ = false;
};

}  // namespace engine
