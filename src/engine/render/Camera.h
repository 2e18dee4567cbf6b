#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Rect {
  float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
  bool operator==(const Rect&) const = default;
};

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view of the world. Looks along its transform's forward (+Z), up is +Y, right is +X.
//
// Coordinates: viewport points are 0..1 from the bottom-left of the camera's rect, screen
// points are pixels from the bottom-left of the screen; in both, z is the distance in world
// units in front of the camera. The screen size comes from the platform (Screen), or from the
// target texture for a camera that draws into one.
class RenderTexture;

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  const char* typeName() const override { return "Camera"; }
  void Awake() override;
  void OnDestroy() override;

  // The first active, enabled camera tagged "MainCamera", in creation order; nullptr if none.
  static Camera* main();
  static std::vector<Camera*> allCameras();  // active and enabled ones

  bool orthographic = false;
  float fieldOfView = 60.0f;      // vertical, degrees
  float orthographicSize = 5.0f;  // half the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Rect rect;           // viewport rectangle, fractions of the screen
  float depth = 0.0f;  // drawing order among cameras, low first
  int cullingMask = -1;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  // Draws into this picture instead of the screen; `rect` then is a part of the picture, and
  // pixel sizes and the aspect are the picture's.
  std::shared_ptr<RenderTexture> targetTexture;

  int pixelWidth() const;
  int pixelHeight() const;
  Rect pixelRect() const;
  float aspect() const;  // pixel width over height

  // World to camera space (+Z forward); camera space back to world.
  Matrix4 worldToCameraMatrix() const;
  Matrix4 cameraToWorldMatrix() const;
  // For a GL backend: the view in GL's eye space (looking down -Z) and a GL projection
  // (depth -1..1). projectionMatrix() * viewMatrix() maps a world point to clip space whose
  // x, y agree with WorldToViewportPoint.
  Matrix4 viewMatrix() const;
  Matrix4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  // A ray from the near plane through the point, for picking.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

 private:
  // The clip planes as used: near above 0, far beyond near.
  float safeNear() const;
  float safeFar() const;
};

}  // namespace engine
