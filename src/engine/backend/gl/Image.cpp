/*
 * Reads single pixels from an RGBA8 buffer and saves it as a PNG. Both rely on rgba holding width
 * * height * 4 bytes.
 */
#include "engine/backend/gl/Image.h"

#include <stb_image_write.h>

#include "engine/core/FileWrite.h"

namespace engine::gl {

Color Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Image::writePng(const std::string& path, std::string* why) const {
  // Encoded in memory first: the encoder's own file writing does not check its writes.
  std::string png;
  // Captures nothing, so it converts to the encoder's plain function pointer; the string arrives
  // through context.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  if (width <= 0 || height <= 0 ||
      !stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) ||
      png.empty()) {
    if (why) *why = "the image could not be encoded";
    return false;
  }
  return writeWholeFile(path, png, why);
}

}  // namespace engine::gl
