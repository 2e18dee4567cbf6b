/*
 * Holds a texture's size and its pixels at four bytes each, and records changes as a span of dirty
 * rows and a growing version number. Pixels that come from a decoder are made on first need; a
 * render target has a size and a version but gets no pixels here.
 */
#include "engine/ui/UITexture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine {
namespace {
std::atomic<TextureId> nextId{1};
}

UITexture::UITexture(std::string name, int width, int height)
    : id_(nextId.fetch_add(1)), name_(std::move(name)) {
  resize(width, height);
}

UITexture::UITexture(std::string name, int width, int height, Decoder decode)
    : id_(nextId.fetch_add(1)), name_(std::move(name)), decode_(std::move(decode)) {
  // As resize would: the whole texture dirty and one version on.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  dirtyTop_ = 0;
  dirtyBottom_ = height_;
  ++version_;
}

void UITexture::decodeNow() const {
  // The decoder is taken out and cleared before it runs, so later decode_ tests are false and it
  // runs once.
  Decoder decode = std::move(decode_);
  decode_ = nullptr;
  pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
  decode(pixels_);
}

UITexture::UITexture(RenderTargetTag, std::string name, int width, int height)
    : id_(nextId.fetch_add(1)), name_(std::move(name)), renderTarget_(true) {
  setTargetSize(width, height);
}

void UITexture::setTargetSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  ++version_;
}

UITexture::UITexture(WhiteTag) : id_(kWhiteTexture), name_("white") {
  resize(1, 1);
  fill(255, 255, 255, 255);
}

const std::shared_ptr<UITexture>& UITexture::white() {
  static const std::shared_ptr<UITexture> texture(new UITexture(WhiteTag{}));
  return texture;
}

void UITexture::markDirty(int top, int bottom) {
  top = std::clamp(top, 0, height_);
  bottom = std::clamp(bottom, 0, height_);
  // An empty span changes neither the dirty rows nor the version.
  if (top >= bottom) return;
  if (dirtyTop_ >= dirtyBottom_) {
    dirtyTop_ = top;
    dirtyBottom_ = bottom;
  } else {
    // One span covers all changes: rows 10 to 20 and 40 to 50 become 10 to 50.
    dirtyTop_ = std::min(dirtyTop_, top);
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
  }
  ++version_;
}

void UITexture::resize(int width, int height) {
  if (renderTarget_) {
    if (width != width_ || height != height_) setTargetSize(width, height);
    return;
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  // The old pixels must exist before they are copied below.
  if (decode_) decodeNow();
  std::vector<uint8_t> next(size_t(width) * size_t(height) * 4, 0);
  const int rows = std::min(height, height_);
  const int cols = std::min(width, width_);
  // Copied row by row because the row length changes: from width 4 to 6, row 1 moves from byte 16
  // to byte 24.
  for (int y = 0; y < rows; ++y)
    std::memcpy(&next[size_t(y) * width * 4], &pixels_[size_t(y) * width_ * 4], size_t(cols) * 4);
  pixels_ = std::move(next);
  width_ = width;
  height_ = height;
  dirtyTop_ = 0;
  dirtyBottom_ = height_;
  ++version_;
}

void UITexture::fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Decoding first gives pixels_ its size and keeps a later decode from overwriting the fill.
  if (decode_) decodeNow();
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = r;
    pixels_[i + 1] = g;
    pixels_[i + 2] = b;
    pixels_[i + 3] = a;
  }
  markDirty(0, height_);
}

}  // namespace engine
