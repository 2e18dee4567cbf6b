/*
 * Owns the list of tweens and advances the ones that have no parent once per update; children are
 * moved by their sequence instead. Tweens created while the update loop runs wait in incoming_ and
 * are merged afterwards. The kill functions work on a snapshot from liveRoots(), because callbacks
 * may change the lists meanwhile.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

namespace engine {

TweenSystem::~TweenSystem() {
  // The world is going away: no callback runs, and closures holding their own handles let go.
  for (auto* list : {&tweens_, &incoming_})
    for (auto& t : *list) t->discard();
}

std::shared_ptr<detail::TweenCore> TweenSystem::create(detail::TweenCore::Kind kind) {
  auto core = std::make_shared<detail::TweenCore>();
  core->kind = kind;
  core->createdFrame = Engine::current().frameCount();
  (updating_ ? incoming_ : tweens_).push_back(core);
  return core;
}

void TweenSystem::update(float scaledDelta, float unscaledDelta) {
  const int64_t frame = Engine::current().frameCount();
  updating_ = true;
  // Only this loop touches tweens_ while it runs; new tweens go to incoming_.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    auto core = tweens_[i];
    if (core->killed || core->parent) continue;
    if (core->targetLost()) {
      core->kill();
      continue;
    }
    // A tween created in frame 7 is first advanced in frame 8, even if it was created before this
    // phase.
    if (core->paused || core->createdFrame >= frame) continue;
    core->advance(core->unscaled ? unscaledDelta : scaledDelta);
  }
  updating_ = false;
  // Tweens that joined a sequence are dropped here as well; the sequence's items keep them alive.
  std::erase_if(tweens_, [](const auto& c) { return c->killed || c->parent; });
  for (auto& c : incoming_)
    if (!c->killed && !c->parent) tweens_.push_back(std::move(c));
  incoming_.clear();
}

std::vector<std::shared_ptr<detail::TweenCore>> TweenSystem::liveRoots() const {
  std::vector<std::shared_ptr<detail::TweenCore>> out;
  for (const auto* list : {&tweens_, &incoming_})
    for (const auto& c : *list)
      if (!c->killed && !c->parent) out.push_back(c);
  return out;
}

void TweenSystem::onLifeEnded(GameObject* /*root*/) {
  // The killed test is repeated because an OnKill earlier in this loop may have killed a later
  // entry of the snapshot.
  for (auto& c : liveRoots())
    if (!c->killed && c->targetLost()) c->kill();
}

int TweenSystem::killTarget(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  // A snapshot: OnKill callbacks may create or kill other tweens.
  for (auto& c : liveRoots()) {
    // Only roots are compared, so a target set on a child inside a sequence is not matched here.
    if (c->killed || !c->hasTarget || c->target.get() != target) continue;
    complete ? c->complete() : c->kill();
    ++n;
  }
  return n;
}

int TweenSystem::killAll(bool complete) {
  int n = 0;
  for (auto& c : liveRoots()) {
    if (c->killed) continue;
    complete ? c->complete() : c->kill();
    ++n;
  }
  return n;
}

// A paused tween does not count here, whereas activeCount() includes it.
bool TweenSystem::isTweening(const Object* target) const {
  if (!target) return false;
  for (const auto* list : {&tweens_, &incoming_})
    for (const auto& c : *list)
      if (!c->killed && !c->parent && c->hasTarget && c->target.get() == target && !c->paused)
        return true;
  return false;
}

int TweenSystem::activeCount() const {
  int n = 0;
  for (const auto* list : {&tweens_, &incoming_})
    for (const auto& c : *list)
      if (c->active() && !c->parent) ++n;
  return n;
}

}  // namespace engine
