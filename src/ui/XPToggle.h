#pragma once
#include <vector>

#include "engine/scene/CallbackList.h"
#include "ui/XPButton.h"

class XPToggleGroup;

// An on/off switch built on the button; in a group, turning one on turns the others off.
class XPToggle : public XPButton {
 public:
  const char* typeName() const override { return "XPToggle"; }
  static void bindFields(engine::FieldBinder& b);

  engine::Ref<engine::GameObject> checkMark;
  engine::Ref<XPToggleGroup> toggleGroup;
  engine::CallbackList<bool> OnValueChange;

  void Awake() override;
  void setDisabled(bool disabled) override;
  bool isOn() const { return _isOn; }
  void setIsOn(bool on);
  void onClick() override;

 private:
  void showCheck();
  bool _isOn = false;
};

// Radio groups of toggles; members join when they are created.
class XPToggleGroup : public engine::Component {
 public:
  const char* typeName() const override { return "XPToggleGroup"; }
  static void bindFields(engine::FieldBinder& b);

  std::vector<engine::Ref<XPToggle>> groupList;
  bool allowSwitchOff = false;

  // `on` turned on: every other member turns off.
  void onStateChange(XPToggle* on);
};
