#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/CallbackList.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class FieldBinder;

// A switch: clicking flips isOn (within a group that allows no switching off, an on toggle
// stays on); the check-mark graphic shows it; onValueChanged hears every write.
class ToggleGroup;
class Toggle : public Component, public IPointerClickHandler {
 public:
  const char* typeName() const override { return "Toggle"; }
  static void bindFields(FieldBinder& b);
  void Awake() override;
  void OnDestroy() override;

  bool interactable = true;
  Ref<GameObject> graphic;  // the check mark, shown while on
  Ref<ToggleGroup> group;
  CallbackList<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData& e) override;

 private:
  friend class ToggleGroup;
  void apply(bool on, bool notify);
  bool isOn_ = false;
  Ref<ToggleGroup> joined_;
};

class ToggleGroup : public Component {
 public:
  const char* typeName() const override { return "ToggleGroup"; }
  static void bindFields(FieldBinder& b);

  bool allowSwitchOff = false;
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Turns the others off when `on` turns on.
  void NotifyToggleOn(Toggle* on);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> toggles() const;

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
