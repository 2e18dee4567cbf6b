#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

namespace engine {

AnimationSystem* AnimationSystem::find() {
  if (!Engine::hasCurrent()) return nullptr;
  return Engine::current().findSystem<AnimationSystem>();
}

void AnimationSystem::add(Animator* animator) {
  if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
    animators_.push_back(animator);
}
void AnimationSystem::remove(Animator* animator) {
  std::erase(animators_, animator);
}
void AnimationSystem::add(Animation* animation) {
  if (std::find(animations_.begin(), animations_.end(), animation) == animations_.end())
    animations_.push_back(animation);
}
void AnimationSystem::remove(Animation* animation) {
  std::erase(animations_, animation);
}

void AnimationSystem::update(float scaledDelta, float unscaledDelta) {
  // Event handlers may enable, disable or destroy animators: walk a guarded copy.
  std::vector<Ref<Animator>> animators(animators_.begin(), animators_.end());
  for (Ref<Animator>& ref : animators) {
    Animator* a = ref.get();
    if (!a || !a->isActiveAndEnabled()) continue;
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) continue;
    a->advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : scaledDelta);
  }
  std::vector<Ref<Animation>> animations(animations_.begin(), animations_.end());
  for (Ref<Animation>& ref : animations) {
    Animation* a = ref.get();
    if (a && a->isActiveAndEnabled()) a->advance(scaledDelta);
  }
}

}  // namespace engine
