#include "battle/StickSteering.h"

#include <algorithm>

#include "battle/JoyStick.h"
#include "engine/render/RenderSystem.h"

void StickSteering::steer(engine::Vector2 direction) {
  JoyStick* stick = JoyStick::instance();
  // The stick released itself (the battle ended, a guide step took it): the next press is new.
  if (holding_ && (!stick || !stick->shown())) holding_ = false;
  if (!stick || !JoyStick::isActive()) return;
  const float length = glm::length(direction);
  if (length < 1e-3f) {
    if (holding_) stick->OnPointerUp();
    holding_ = false;
    return;
  }
  if (!holding_) {
    if (stick->shown()) return;  // a finger holds it
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    stick->setScreenSize(w, h);
    // Where a thumb would rest: low on the stick's part of the screen.
    press_ = {std::min(w, stick->screenWidth) * 0.5f, h * 0.25f};
    stick->OnPointerDown(press_);
    if (!stick->shown()) return;
    holding_ = true;
  }
  const engine::Vector2 reach = direction / length * std::min(length, 1.0f) * stick->Diameter;
  stick->OnDrag(press_ + reach);
}
