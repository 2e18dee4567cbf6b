/*
 * Turns a press and drag into a direction for the listeners of OnMove. A press stores its point, a
 * drag stores the knob's offset from it, and Update sends that offset as a unit vector each frame
 * until the release clears it. Input stays in screen pixels; only placeKnob converts it, for
 * drawing.
 */
#include "battle/JoyStick.h"

#include "engine/assets/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"

void JoyStick::isActive(bool value) {
  _isActive = value;
  // Switching off counts as a release, so listeners are not left with the last direction.
  if (!value)
    if (JoyStick* stick = _instance.get()) stick->OnPointerUp();
}

void JoyStick::Awake() {
  _instance = this;
  configuredWidth_ = screenWidth;
  setShowState(false);
}

void JoyStick::setShowState(bool state) {
  shown_ = state;
  if (trochalDisk) trochalDisk->SetActive(state);
  if (rocker) rocker->SetActive(state);
}

void JoyStick::placeKnob() {
  auto* rtf = gameObject()->GetComponent<engine::RectTransform>();
  if (!rtf) return;
  // Screen pixels to the rectangle's units (the canvas may scale the reference screen).
  engine::Vector2 press, knob;
  const engine::Vector2 at(trochalDisk_.x, trochalDisk_.y);
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rtf, at, nullptr, press))
    return;
  if (trochalDisk) {
    engine::Transform* t = trochalDisk->transform();
    t->setLocalPosition(engine::Vector3(press.x, press.y, t->localPosition().z));
  }
  if (rocker && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                    rtf, at + engine::Vector2(rocker_.x, rocker_.y), nullptr, knob)) {
    engine::Transform* t = rocker->transform();
    // The knob is placed by its offset from the press point, not by its own point.
    t->setLocalPosition(engine::Vector3(knob.x - press.x, knob.y - press.y, 0.0f));
  }
}

void JoyStick::OnDestroy() {
  // A stick that has since taken over as the instance stays registered.
  if (_instance.get() == this) _instance.reset();
}

void JoyStick::setScreenSize(float widthPixels, float) {
  // Multiplies the kept fraction, not the last result, so repeated calls do not compound: 0.5
  // gives 960 at 1920 pixels, then 640 at 1280.
  screenWidth = configuredWidth_ * widthPixels;
}

void JoyStick::OnPointerDown(const engine::Vector2& position) {
  if (!_isActive || position.x > screenWidth) return;
  setShowState(true);
  trochalDisk_ = engine::Vector3(position.x, position.y, 0.0f);
  rocker_ = engine::Vector3(0.0f);
  lastMousePosition = engine::Vector3(position.x, position.y, 0.0f);
  placeKnob();
}

void JoyStick::OnDrag(const engine::Vector2& position) {
  if (!_isActive || !shown_ || position.x > screenWidth) return;
  // lastMousePosition stays at the press point during a drag, so this is the whole offset, not the
  // last step.
  const engine::Vector3 offset = engine::Vector3(position.x, position.y, 0.0f) - lastMousePosition;
  const float sq = glm::dot(offset, offset);
  // Compares the squared length: with the default 5, a 2 pixel offset (4) is ignored and 3 pixels
  // (9) count. An ignored drag keeps the previous offset.
  if (sq < MinDiameter) return;
  // Longer drags keep their direction but are cut to Diameter: (300, 400) becomes (60, 80) with
  // the defaults.
  rocker_ = sq < TempSqrDiameter ? offset : glm::normalize(offset) * Diameter;
  placeKnob();
}

void JoyStick::OnPointerUp() {
  setShowState(false);
  lastMousePosition = engine::Vector3(0.0f);
  rocker_ = engine::Vector3(0.0f);
  if (rocker) rocker->transform()->setLocalPosition(engine::Vector3(0.0f));
  invokeEvent(engine::Vector3(0.0f));
}

void JoyStick::OnPointerDown(engine::PointerEventData& e) {
  // On screen the stick works in the screen's current size (a window may be resized).
  setScreenSize(static_cast<float>(engine::Screen::width()),
                static_cast<float>(engine::Screen::height()));
  OnPointerDown(e.position);
}

void JoyStick::invokeEvent(const engine::Vector3& vec) {
  OnMove.Invoke(vec);
}

void JoyStick::Update() {
  // The zero test also keeps normalize from dividing by zero.
  if (_isActive && rocker_ != engine::Vector3(0.0f)) invokeEvent(glm::normalize(rocker_));
}

void JoyStick::bindFields(engine::FieldBinder& b) {
  b.field("TempSqrDiameter", &JoyStick::TempSqrDiameter);
  b.field("Diameter", &JoyStick::Diameter);
  b.field("MinDiameter", &JoyStick::MinDiameter);
  b.field("screenWidth", &JoyStick::screenWidth);
  b.field("rocker", &JoyStick::rocker);
  b.field("trochalDisk", &JoyStick::trochalDisk);
}

void JoyStick::resetForTests() {
  _isActive = false;
  _instance.reset();
  OnMove.clear();
}
