#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::gl {

// An RGBA8 picture, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  // Colour at (x, y) from the top-left; black outside.
  Color at(int x, int y) const;
  // The whole PNG or no file (see engine::writeWholeFile); false with the reason in `why`.
  bool writePng(const std::string& path, std::string* why = nullptr) const;
};

}  // namespace engine::gl
