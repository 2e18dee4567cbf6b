/*
 * Turns camera settings into matrices, pixel rectangles, point conversions and picking rays.
 * Screen conversions go through viewport space: pixelRect() links pixels to viewport fractions,
 * and the camera matrices link viewport points to the world. Field of view, orthographic size and
 * clip planes pass through the safe helpers first, so projection and conversions agree on the same
 * corrected values. A camera joins the render system's list in Awake and leaves it in OnDestroy;
 * main() and allCameras() search that list.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {
// Keeps a bad field of view or clip range from turning the projection into NaNs.
float safeFov(float degrees) {
  // clamp alone would let a NaN through, hence the finite check. 0 becomes 0.01 and 200 becomes
  // 179, short of the 180 degrees where the tangent of the half angle blows up.
  return std::isfinite(degrees) ? std::clamp(degrees, 0.01f, 179.0f) : 60.0f;
}
float safeSize(float size) {
  return std::isfinite(size) && size > 1e-4f ? size : 1e-4f;
}
}  // namespace

float Camera::safeNear() const {
  return nearClipPlane > 0.0f ? nearClipPlane : 0.01f;
}
float Camera::safeFar() const {
  // Near 0.3 with far 0.1 gives 1.3 instead of a reversed depth range.
  return farClipPlane > safeNear() ? farClipPlane : safeNear() + 1.0f;
}

void Camera::Awake() {
  RenderSystem::get().add(this);
}

void Camera::OnDestroy() {
  // find() can return null, and then there is no list to leave.
  if (RenderSystem* s = RenderSystem::find()) s->remove(this);
}

Camera* Camera::main() {
  RenderSystem* s = RenderSystem::find();
  if (!s) return nullptr;
  for (Camera* c : s->cameras())
    if (c->isActiveAndEnabled() && c->CompareTag(kMainCameraTag)) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  if (RenderSystem* s = RenderSystem::find())
    for (Camera* c : s->cameras())
      if (c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

Rect Camera::pixelRect() const {
  const RenderSystem& s = RenderSystem::get();
  const float w = static_cast<float>(targetTexture ? targetTexture->width() : s.screenWidth());
  const float h = static_cast<float>(targetTexture ? targetTexture->height() : s.screenHeight());
  // Clip the rect to the screen, as a viewport cannot reach outside it.
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  // Both edges are clamped before subtracting, so a rect hanging off the left loses width: x -0.25
  // and width 0.5 leave 0 to 0.25, which is 200 pixels of 800.
  const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
  const float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

int Camera::pixelWidth() const {
  return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
  return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4 Camera::cameraToWorldMatrix() const {
  const Transform* t = transform();
  return glm::translate(Matrix4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
}

Matrix4 Camera::worldToCameraMatrix() const {
  return glm::inverse(cameraToWorldMatrix());
}

Matrix4 Camera::viewMatrix() const {
  // Camera space looks along +Z and GL eye space along -Z, so z is negated after the
  // world-to-camera step.
  return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * worldToCameraMatrix();
}

Matrix4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic) {
    const float s = safeSize(orthographicSize);
    return glm::ortho(-s * a, s * a, -s, s, safeNear(), safeFar());
  }
  return glm::perspective(glm::radians(safeFov(fieldOfView)), a, safeNear(), safeFar());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 c = Vector3(worldToCameraMatrix() * Vector4(world, 1.0f));
  const float a = aspect();
  float halfH = safeSize(orthographicSize);
  float z = 1.0f;
  if (!orthographic) {
    halfH = std::tan(glm::radians(safeFov(fieldOfView)) * 0.5f);
    // A point in the camera's plane has no projection; keep the numbers finite.
    z = std::fabs(c.z) < 1e-6f ? (c.z < 0.0f ? -1e-6f : 1e-6f) : c.z;
  }
  // Dividing by z times the half-height maps the view's edge to 1: at 90 degrees halfH is 1, so a
  // point 10 ahead and 10 up gets y = 1. The returned z is the unadjusted distance, negative
  // behind the camera, where a perspective view gives mirrored x and y.
  return {0.5f + 0.5f * c.x / (z * halfH * a), 0.5f + 0.5f * c.y / (z * halfH), c.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  const float a = aspect();
  // In perspective the half-height grows with v.z, so a depth of 0 puts every viewport point at
  // the camera's position.
  const float halfH = orthographic ? safeSize(orthographicSize)
                                   : std::tan(glm::radians(safeFov(fieldOfView)) * 0.5f) * v.z;
  const Vector3 c((v.x * 2.0f - 1.0f) * halfH * a, (v.y * 2.0f - 1.0f) * halfH, v.z);
  return Vector3(cameraToWorldMatrix() * Vector4(c, 1.0f));
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  const Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  const Rect r = pixelRect();
  const float w = r.width > 0.0f ? r.width : 1.0f;
  const float h = r.height > 0.0f ? r.height : 1.0f;
  return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  // The near distance is above 0, so in perspective this point lies off the camera's position and
  // gives a direction.
  const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, safeNear()});
  if (orthographic) return {onNear, transform()->forward()};
  const Vector3 dir = onNear - transform()->position();
  const float len = glm::length(dir);
  return {onNear, len > 0.0f ? dir / len : transform()->forward()};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
