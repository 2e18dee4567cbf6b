#include "battle/JoyStick.h"

#include "engine/assets/FieldBinder.h"

void JoyStick::isActive(bool value) {
  _isActive = value;
  if (!value)
    if (JoyStick* stick = _instance.get()) stick->OnPointerUp();
}

void JoyStick::Awake() {
  _instance = this;
  configuredWidth_ = screenWidth;
  setShowState(false);
}

void JoyStick::OnDestroy() {
  if (_instance.get() == this) _instance.reset();
}

void JoyStick::setScreenSize(float widthPixels, float) {
  screenWidth = configuredWidth_ * widthPixels;
}

void JoyStick::OnPointerDown(const engine::Vector2& position) {
  if (!_isActive || position.x > screenWidth) return;
  setShowState(true);
  trochalDisk_ = engine::Vector3(position.x, position.y, 0.0f);
  rocker_ = engine::Vector3(0.0f);
  lastMousePosition = engine::Vector3(position.x, position.y, 0.0f);
}

void JoyStick::OnDrag(const engine::Vector2& position) {
  if (!_isActive || !shown_ || position.x > screenWidth) return;
  const engine::Vector3 offset = engine::Vector3(position.x, position.y, 0.0f) - lastMousePosition;
  const float sq = glm::dot(offset, offset);
  if (sq < MinDiameter) return;
  rocker_ = sq < TempSqrDiameter ? offset : glm::normalize(offset) * Diameter;
}

void JoyStick::OnPointerUp() {
  setShowState(false);
  lastMousePosition = engine::Vector3(0.0f);
  rocker_ = engine::Vector3(0.0f);
  invokeEvent(engine::Vector3(0.0f));
}

void JoyStick::invokeEvent(const engine::Vector3& vec) {
  OnMove.Invoke(vec);
}

void JoyStick::Update() {
  if (_isActive && rocker_ != engine::Vector3(0.0f)) invokeEvent(glm::normalize(rocker_));
}

void JoyStick::bindFields(engine::FieldBinder& b) {
  b.field("TempSqrDiameter", &JoyStick::TempSqrDiameter);
  b.field("Diameter", &JoyStick::Diameter);
  b.field("MinDiameter", &JoyStick::MinDiameter);
  b.field("screenWidth", &JoyStick::screenWidth);
}

void JoyStick::resetForTests() {
  _isActive = false;
  _instance.reset();
  OnMove.clear();
}
