#pragma once
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ProcessState.h"
#include "frame/Event.h"

// Keeps the battle camera at a fixed offset from the squad's centre, and flies it to a point of
// interest and back. While it flies, GameConfig::isCanCameraFollow is false: the camera ignores
// the squad's moves and the squad ignores the joystick.
class CameraFollow : public engine::Component {
 public:
  // The local position of the squad's centre unit (the centre role, or the driven carrier),
  // empty while there is none. The squad manager installs it; the camera asks it when it
  // returns from a flight.
  using CenterRoleSource = std::function<std::optional<engine::Vector3>()>;
  static void setCenterRoleSource(CenterRoleSource source);
  // Every file that uses this class registers the reset with engine::ProcessState.
  static inline const bool kProcessReset =
      engine::ProcessState::add(+[] { setCenterRoleSource({}); });

  static constexpr float MoveTime = 2.0f;      // seconds of a flight, either way
  static constexpr float ShowHoldTime = 1.0f;  // seconds the point of interest stays in view

  const char* typeName() const override { return "CameraFollow"; }
  void Awake() override;

  // Puts the camera over the target at once, if following is on.
  void follow(const engine::Vector3& target);
  // Flies to the point; then calls callBack if given (following stays off until
  // GameEvents::OnCallBackCamera), else returns to the squad one second later.
  void showCameraAnimation(const engine::Vector3& needShowPos, std::function<void()> callBack);
  // Flies back over the centre unit and turns following on when it arrives.
  void callBackCameraPos();

  // z offset from the followed point and world height: the camera's placement at creation.
  float dist = -28.0f;
  float height = 18.0f;

 private:
  static CenterRoleSource& centerRoleSource();
  engine::Vector3 placeOver(const engine::Vector3& point) const {
    return {point.x, height, point.z + dist};
  }

  engine::Subscription followSub_;
  engine::Subscription animationSub_;
  engine::Subscription callBackSub_;
};
