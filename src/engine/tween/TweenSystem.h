#pragma once
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenCore.h"

namespace engine {

// Runs the tweens of one Engine in its update phase, after the timers. A tween created during
// a frame starts advancing on the next one, so it never gets time from before it existed.
class TweenSystem : public EngineSystem {
 public:
  TweenSystem() = default;
  ~TweenSystem() override;

  int order() const override { return 110; }
  void update(float scaledDelta, float unscaledDelta) override;
  // A pooled object went back: tweens on it stop now, not at the next update.
  void onLifeEnded(GameObject* root) override;

  std::shared_ptr<detail::TweenCore> create(detail::TweenCore::Kind kind);
  int killTarget(const Object* target, bool complete);
  int killAll(bool complete);
  bool isTweening(const Object* target) const;
  // Tweens that run on their own (not inside a sequence) and are not killed.
  int activeCount() const;

 private:
  std::vector<std::shared_ptr<detail::TweenCore>> liveRoots() const;

  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  std::vector<std::shared_ptr<detail::TweenCore>> incoming_;  // created during update()
  bool updating_ = false;
};

}  // namespace engine
