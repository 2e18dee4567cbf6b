/*
 * Steps the registered animators and clip players once per frame, animators first, while keeping
 * the lists steady for handlers that change them mid-walk. A component stores its own slot index,
 * so it is added and removed without a search. Removal only empties the slot; the gaps are closed
 * after both walks.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

namespace engine {

AnimationSystem* AnimationSystem::find() {
  if (!Engine::hasCurrent()) return nullptr;
  return Engine::current().findSystem<AnimationSystem>();
}

template <typename T>
void AnimationSystem::Slots<T>::add(T* t) {
  if (t->systemSlot_ >= 0) return;
  t->systemSlot_ = static_cast<int>(items.size());
  items.push_back(t);
  ++live;
}

// Erasing here would shift later entries under a running walk, so the slot is only nulled.
template <typename T>
void AnimationSystem::Slots<T>::remove(T* t) {
  if (t->systemSlot_ < 0) return;
  items[static_cast<size_t>(t->systemSlot_)] = nullptr;
  t->systemSlot_ = -1;
  --live;
  holes = true;
}

template <typename T>
void AnimationSystem::Slots<T>::compact() {
  if (!holes) return;
  std::erase(items, nullptr);
  // [A, null, C] becomes [A, C] and C's slot drops from 2 to 1; a stale slot would make a later
  // remove() null the wrong entry.
  for (size_t i = 0; i < items.size(); ++i) items[i]->systemSlot_ = static_cast<int>(i);
  holes = false;
}

void AnimationSystem::add(Animator* animator) {
  animators_.add(animator);
}
void AnimationSystem::remove(Animator* animator) {
  animators_.remove(animator);
}
void AnimationSystem::add(Animation* animation) {
  animations_.add(animation);
}
void AnimationSystem::remove(Animation* animation) {
  animations_.remove(animation);
}

void AnimationSystem::update(float scaledDelta, float unscaledDelta) {
  // By index: event handlers may enable (appended, advanced from the next frame), disable or
  // destroy animators (holes).
  const size_t animators = animators_.items.size();
  for (size_t i = 0; i < animators; ++i) {
    Animator* a = animators_.items[i];
    if (!a || !a->isActiveAndEnabled()) continue;
    a->advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : scaledDelta);
  }
  const size_t animations = animations_.items.size();
  for (size_t i = 0; i < animations; ++i) {
    Animation* a = animations_.items[i];
    if (a && a->isActiveAndEnabled()) a->advance(scaledDelta);
  }
  animators_.compact();
  animations_.compact();
}

}  // namespace engine
