#include "engine/backend/gl/Image.h"

#include <stb_image_write.h>

#include "engine/core/Log.h"

namespace engine::gl {

Color Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Image::writePng(const std::string& path) const {
  if (width <= 0 || height <= 0 ||
      !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("screenshot: cannot write ", path);
    return false;
  }
  return true;
}

}  // namespace engine::gl
