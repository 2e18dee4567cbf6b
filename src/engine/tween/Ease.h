#pragma once

namespace engine {

// Easing curves. Unset stands for the library default, OutQuad (fast start, gentle stop):
// every tween that chooses no easing gets it.
enum class Ease {
  Unset,
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for a time fraction t in [0, 1]; 0 maps to 0 and 1 to 1.
float EaseValue(Ease ease, float t);

}  // namespace engine
