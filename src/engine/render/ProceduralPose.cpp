/*
 * Turns an animation state's name and times into a matrix that moves a whole model. The name is
 * tested against groups of words in a fixed order and the first match wins, so "RunAttack"
 * attacks; names without a match breathe. One-shot motions follow the clamped clip time, while
 * running and breathing follow seconds in the state and so repeat without end.
 */
#include "engine/render/ProceduralPose.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"

namespace engine {
namespace {

constexpr float kTau = 6.2831853f;

// Only name is lowered, so word must be given in lower case.
bool has(std::string_view name, std::string_view word) {
  // State names are ASCII; the locale's tolower is a call per letter, for every animated model
  // in every frame.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (word.size() > name.size()) return false;
  for (size_t i = 0; i + word.size() <= name.size(); ++i) {
    size_t k = 0;
    while (k < word.size() && lower(name[i + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// Scale applies first, then rotation, then the offset, so stretching follows the model's own axes.
Matrix4 compose(Vector3 offset, Vector3 eulerDegrees, Vector3 scale) {
  return glm::translate(Matrix4(1.0f), offset) * glm::mat4_cast(quatFromEuler(eulerDegrees)) *
         glm::scale(Matrix4(1.0f), scale);
}

}  // namespace

Matrix4 proceduralPose(std::string_view state, float time, float clipTime) {
  // Past the clip's end the last pose holds, which keeps a dead body down.
  const float t = std::clamp(clipTime, 0.0f, 1.0f);
  if (has(state, "die") || has(state, "dead") || has(state, "death")) {
    // Falls fast, then eases out: halfway through, 0.75 of the tilt is done. Sinking waits until
    // 0.6 and reaches 1 at the end, when the scale is half.
    const float fall = 1.0f - (1.0f - t) * (1.0f - t);
    const float sink = std::max(0.0f, t - 0.6f) / 0.4f;
    return compose({0, -0.35f * sink, 0}, {-85.0f * fall, 0, 0},
                   Vector3(1.0f - 0.5f * sink * sink));
  }
  if (has(state, "attack")) {
    // Wind back for the first fifth, strike forward, settle.
    const float lean =
        t < 0.2f ? -12.0f * (t / 0.2f) : 30.0f * std::sin((t - 0.2f) / 0.8f * 3.14159f);
    // At t = 0.6 the lean peaks at 30 degrees, with height 0.95 and depth 1.08. Winding back
    // stretches too but does not shift the body.
    return compose(
        {0, 0, 0.1f * std::max(0.0f, lean) / 30.0f}, {lean, 0, 0},
        {1.0f, 1.0f - 0.05f * std::abs(lean) / 30.0f, 1.0f + 0.08f * std::abs(lean) / 30.0f});
  }
  if (has(state, "skill")) {
    const float hop = std::sin(t * 3.14159f);
    return compose({0, 0.3f * hop, 0}, {0, 360.0f * t, 0}, Vector3(1.0f + 0.1f * hop));
  }
  if (has(state, "run") || has(state, "walk") || has(state, "move")) {
    const float step = kTau * time * 2.5f;
    // The absolute value gives two bobs per sway, five a second, with the squash strongest at the
    // low point.
    const float bob = std::abs(std::sin(step));
    return compose({0, 0.1f * bob, 0}, {6.0f, 0, 7.0f * std::sin(step)},
                   {1.0f + 0.04f * (1 - bob), 1.0f - 0.05f * (1 - bob), 1.0f + 0.04f * (1 - bob)});
  }
  const float breath = std::sin(kTau * time * 0.8f);
  return compose({0, 0, 0}, {0, 0, 0},
                 {1.0f - 0.015f * breath, 1.0f + 0.03f * breath, 1.0f - 0.015f * breath});
}

Matrix4 proceduralPose(const Animator& animator) {
  if (!animator.currentState()) return Matrix4(1.0f);
  return proceduralPose(animator.currentStateName(), static_cast<float>(animator.stateTime()),
                        animator.clipNormalizedTime());
}

}  // namespace engine
