/*
 * Adds an on/off state to the button. A click passes through setIsOn, which updates the check
 * mark, lets the group switch the others off and then invokes OnValueChange; the button's own
 * receivers run last.
 */
#include "ui/XPToggle.h"

#include "engine/assets/FieldBinder.h"
#include "engine/core/GameObject.h"

void XPToggle::bindFields(engine::FieldBinder& b) {
  XPButton::bindFields(b);
  b.field("checkMark", &XPToggle::checkMark);
  b.field("_isOn", &XPToggle::_isOn);
  b.field("toggleGroup", &XPToggle::toggleGroup);
}

void XPToggle::Awake() {
  XPButton::Awake();
  showCheck();
  if (toggleGroup) toggleGroup->groupList.emplace_back(this);
}

void XPToggle::showCheck() {
  if (checkMark) checkMark->SetActive(_isOn);
}

void XPToggle::setDisabled(bool disabled) {
  XPButton::setDisabled(disabled);
  if (disabled) showCheck();
}

void XPToggle::setIsOn(bool on) {
  if (_isDisabled) return;
  _isOn = on;
  showCheck();
  if (on && toggleGroup) toggleGroup->onStateChange(this);
  OnValueChange.Invoke(on);
}

void XPToggle::onClick() {
  // In a group that forbids switching off, clicking the lit toggle changes nothing, yet the
  // button's receivers still run.
  if (!toggleGroup || toggleGroup->allowSwitchOff)
    setIsOn(!_isOn);
  else if (!_isOn)
    setIsOn(true);
  XPButton::onClick();
}

void XPToggleGroup::bindFields(engine::FieldBinder& b) {
  b.field("allowSwitchOff", &XPToggleGroup::allowSwitchOff);
}

// setIsOn(false) does not itself call back here, so the switching ends after one level.
void XPToggleGroup::onStateChange(XPToggle* on) {
  for (auto& member : groupList)
    if (member && member.get() != on) member->setIsOn(false);
}
