#pragma once
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Animator;
class Animation;

// Advances every enabled Animator and Animation once per frame, after Update and the
// routines, so parameters set in Update take effect in the same frame.
class AnimationSystem : public EngineSystem {
 public:
  int order() const override { return 100; }
  void update(float scaledDelta, float unscaledDelta) override;

  void add(Animator* animator);
  void remove(Animator* animator);
  void add(Animation* animation);
  void remove(Animation* animation);

  size_t animatorCount() const { return animators_.live; }
  size_t animationCount() const { return animations_.live; }
  // Every enabled animator; a removal during the frame's walk leaves a nullptr hole.
  const std::vector<Animator*>& animatorSlots() const { return animators_.items; }

  // The system of the current engine, if any component has asked for one.
  static AnimationSystem* find();

 private:
  // Removal leaves a hole (an event handler may remove animators during the walk); holes are
  // compacted after it.
  template <typename T>
  struct Slots {
    std::vector<T*> items;
    size_t live = 0;
    bool holes = false;
    void add(T* t);
    void remove(T* t);
    void compact();
  };
  Slots<Animator> animators_;
  Slots<Animation> animations_;
};

}  // namespace engine
