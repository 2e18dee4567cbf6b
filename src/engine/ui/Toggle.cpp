/*
 * Flips a switch on click and turns off the other members of its group. A click goes through
 * setIsOn to apply, which stores the state, shows the mark, tells the group when switched on and
 * then calls the listeners. The group answers with apply(false, true) on the others, and it ends
 * there because switching off tells no group.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/FieldBinder.h"

namespace engine {

void Toggle::bindFields(FieldBinder& b) {
  b.field("interactable", &Toggle::interactable);
  b.field("graphic", &Toggle::graphic);
  b.field("group", &Toggle::group);
  b.field("isOn", &Toggle::isOn_);
}

void Toggle::Awake() {
  if (ToggleGroup* g = group.get()) {
    g->RegisterToggle(this);
    joined_ = g;
  }
  // Joining comes first, so a toggle that starts on switches off members that woke earlier.
  apply(isOn_, false);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = joined_.get()) g->UnregisterToggle(this);
}

void Toggle::apply(bool on, bool notify) {
  isOn_ = on;
  if (GameObject* mark = graphic.get()) mark->SetActive(on);
  if (on) {
    if (ToggleGroup* g = joined_.get()) g->NotifyToggleOn(this);
  }
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  if (!on) {
    // The group's own switching off calls apply directly, so this refusal does not block it.
    if (ToggleGroup* g = joined_.get(); g && !g->allowSwitchOff) return;
  }
  apply(on, true);
}

// Only this toggle stays silent; members it switches off still invoke their listeners.
void Toggle::SetIsOnWithoutNotify(bool on) {
  apply(on, false);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!interactable || !isActiveAndEnabled()) return;
  setIsOn(!isOn_);
}

void ToggleGroup::bindFields(FieldBinder& b) {
  b.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  for (const auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
  for (auto& r : toggles_) {
    Toggle* t = r.get();
    if (t && t != on && t->isOn_) t->apply(false, true);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const auto& r : toggles_)
    if (r && r->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& r : toggles_)
    if (Toggle* t = r.get()) out.push_back(t);
  return out;
}

}  // namespace engine
