#pragma once
#include "actors/EffectsItem.h"

// A cloud that pulses its harm volume every harmIntervalTime seconds while its time lasts.
class EffectsItem_Poison : public EffectsItem {
 public:
  const char* typeName() const override { return "EffectsItem_Poison"; }
  void Awake() override;
  void show(float time, int64_t param, const std::string& targetTag) override;

  engine::GameObject* trigger = nullptr;
  float harmIntervalTime = 0.1f;

  static void bindFields(engine::FieldBinder& b);

 private:
  engine::Routine pulses(float time);
  void onContact(engine::Collider* other);
};
