#pragma once
#include <functional>
#include <string>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"

// Sits on a unit's animated model: clips call finishAction(aid) at their end and the relay
// hands the id to the unit.
class ActionEvent : public engine::Component, public engine::AnimationEventReceiver {
 public:
  const char* typeName() const override { return "ActionEvent"; }
  unsigned frameHooks() const override { return 0; }

  std::function<void(int)> finishActionCallBack;

  void finishAction(int aid) {
    if (finishActionCallBack) finishActionCallBack(aid);
  }
  void OnAnimationEvent(const std::string& function, int intParameter) override {
    if (function == "finishAction") finishAction(intParameter);
  }
};
