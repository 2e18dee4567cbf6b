/*
 * Drives the battle camera from three game events. Centre updates place it at once while
 * GameConfig::isCanCameraFollow is true; a flight clears that flag first, so those updates cannot
 * fight the tween. The flag comes back when the return flight lands, or at once if there is no
 * centre to return to.
 */
#include "battle/CameraFollow.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tweens.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"

// A function-local static is built on first use, so static initialisers in other files can reach
// it in whatever order they run.
CameraFollow::CenterRoleSource& CameraFollow::centerRoleSource() {
  static CenterRoleSource source;
  return source;
}

void CameraFollow::setCenterRoleSource(CenterRoleSource source) {
  centerRoleSource() = std::move(source);
}

void CameraFollow::Awake() {
  const engine::Vector3 at = transform()->position();
  // The starting placement becomes the offset: from y 18 and z -28, a target at (5, 0, 10) puts
  // the camera at (5, 18, -18).
  dist = at.z;
  height = at.y;
  followSub_ = GameEvents::CenterPointPosition.subscribe(
      this, [this](engine::Vector3 target) { follow(target); });
  animationSub_ = GameEvents::OnCameraMoveAnimation.subscribe(
      this, [this](engine::Vector3 pos, std::function<void()> callBack) {
        showCameraAnimation(pos, std::move(callBack));
      });
  callBackSub_ = GameEvents::OnCallBackCamera.subscribe(this, [this] { callBackCameraPos(); });
}

void CameraFollow::follow(const engine::Vector3& target) {
  if (!GameConfig::isCanCameraFollow) return;
  transform()->setPosition(placeOver(target));
}

void CameraFollow::showCameraAnimation(const engine::Vector3& needShowPos,
                                       std::function<void()> callBack) {
  GameConfig::isCanCameraFollow = false;
  engine::Tweens::Kill(transform());  // a flight still under way gives way to the new one
  engine::DOMove(transform(), placeOver(needShowPos), MoveTime)
      .SetEase(engine::Ease::InOutSine)
      .OnComplete([this, callBack = std::move(callBack)] {
        if (callBack) {
          callBack();
          return;
        }
        engine::Timer::Register(
            ShowHoldTime, [this] { callBackCameraPos(); }, false, this);
      });
}

void CameraFollow::callBackCameraPos() {
  const auto& source = centerRoleSource();
  const std::optional<engine::Vector3> centre = source ? source() : std::nullopt;
  if (!centre) {
    // Nothing to return to: follow again, so the squad's next move places the camera.
    engine::Log::Warning("CameraFollow: no centre role to return to; following again");
    GameConfig::isCanCameraFollow = true;
    return;
  }
  // The return may be asked for in mid-flight; two tweens would then both write the position.
  engine::Tweens::Kill(transform());
  engine::DOMove(transform(), placeOver(*centre), MoveTime)
      .SetEase(engine::Ease::InOutSine)
      .OnComplete([] { GameConfig::isCanCameraFollow = true; });
}
