#pragma once
#include <cstdint>
#include <string>
#include "battle/SquadHarm.h"

#include "engine/assets/FieldBinder.h"
#include "engine/core/Math.h"
#include "engine/timer/Timer.h"
#include "frame/Event.h"
#include "frame/PoolItem.h"

namespace engine {
class Collider;
}

// A pooled effect placed at a point for a while; visual only unless a subclass harms.
class EffectsItem : public PoolItem {
 public:
  const char* typeName() const override { return "EffectsItem"; }
  void SetActive(bool value) override;

  // Once, when the pool creates the object.
  virtual void init() {}
  virtual void show(float time, int64_t param, const std::string& targetTag);

  int64_t param = 0;
  std::string targetTag;
  HarmSource harmSource;  // whose effect it is (the harm being dealt when it was shown)

  static void bindFields(engine::FieldBinder&) {}

 protected:
  // The actor behind a collider of the harmed side, or nullptr.
  class Actor* harmedActor(engine::Collider* other) const;
  engine::TimerHandle lifeTimer_;
};

// Harms what touches it for its lifetime.
class EffectsItem_ChaBei : public EffectsItem {
 public:
  const char* typeName() const override { return "EffectsItem_ChaBei"; }
  void OnTriggerEnter(engine::Collider* other) override;
};

class EffectsItem_HuoJian : public EffectsItem {
 public:
  const char* typeName() const override { return "EffectsItem_HuoJian"; }
  void show(float time, int64_t param, const std::string& targetTag) override;
  void OnTriggerEnter(engine::Collider* other) override;
};

// Harms with the current map's skill damage, whatever its param.
class EffectsItem_JiQiang : public EffectsItem {
 public:
  const char* typeName() const override { return "EffectsItem_JiQiang"; }
  void show(float time, int64_t param, const std::string& targetTag) override;
  void OnTriggerEnter(engine::Collider* other) override;
};

// A shield that rides along with the squad's centre; harms nothing.
class EffectsItem_HuDun : public EffectsItem {
 public:
  const char* typeName() const override { return "EffectsItem_HuDun"; }
  void SetActive(bool value) override;

 private:
  engine::Subscription centerSub_;
};
