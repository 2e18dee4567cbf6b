#pragma once
#include "actors/EffectsItem.h"

// A timed bomb (blasts once after delayTime) or a mine (blasts when stepped on, leaves
// untouched after delayTime).
class EffectsItem_DelayBlast : public EffectsItem {
 public:
  const char* typeName() const override { return "EffectsItem_DelayBlast"; }
  void Awake() override;
  void show(float time, int64_t param, const std::string& targetTag) override;
  // The mine's own volume (on the root) arms the early blast.
  void OnTriggerEnter(engine::Collider* other) override;

  float delayTime = 4.0f;
  bool triggerExp = false;
  engine::GameObject* delayEffect = nullptr;
  engine::GameObject* blastEffect = nullptr;
  engine::GameObject* trigger = nullptr;

  static void bindFields(engine::FieldBinder& b);

 private:
  engine::Routine delay();
  engine::Routine blast();
  void onContact(engine::Collider* other);
};
