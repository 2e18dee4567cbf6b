/*
 * Keeps a component's state in step with the engine's lists and passes the rest to its object or
 * the routine scheduler. setEnabled changes the flag and runs the hooks, but only while the object
 * is active and nothing is queued for destruction. callOnEnable and callOnDisable pair each hook
 * with link or unlink.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
  return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
  return gameObject_->name();
}

const std::string& Component::tag() const {
  return gameObject_->tag();
}

bool Component::CompareTag(const std::string& tag) const {
  return gameObject_->CompareTag(tag);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyQueued_;
}

void Component::setEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyQueued_) return;
  if (value) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    // enabled_ is tested again because Awake may have switched the component off.
    if (!enabledCalled_ && enabled_) callOnEnable();
    if (!started_) gameObject_->engine_->queueStart(this);
  } else if (enabledCalled_) {
    callOnDisable();
  }
}

void Component::callOnEnable() {
  enabledCalled_ = true;
  // Before Start has run, link does nothing; runStarts links the component afterwards.
  gameObject_->engine_->link(this);
  OnEnable();
}

void Component::callOnDisable() {
  // Cleared before the hook, so disabling again from inside OnDisable does not repeat it.
  enabledCalled_ = false;
  gameObject_->engine_->unlink(this);
  OnDisable();
}

Coroutine Component::StartCoroutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyQueued_) {
    Log::Warning("StartCoroutine on '", gameObject_ ? gameObject_->name() : std::string("?"),
                 "' ignored: the object is inactive");
    return {};
  }
  return Engine::current().routines().start(this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& coroutine) {
  Engine::current().routines().stop(coroutine);
}

void Component::StopAllCoroutines() {
  Engine::current().routines().stopAll(this);
}

}  // namespace engine
