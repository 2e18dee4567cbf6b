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

  std::function<void(int)> finishActionCallBack;

  void finishAction(int aid) {
    if (finishActionCallBack) finishActionCallBack(aid);
  }
  void OnAnimationEvent(const engine::AnimationEvent& event) override {
    if (event.function == kFinishAction) finishAction(event.intParameter);
  }
  static inline const engine::Name kFinishAction{"finishAction"};
};
