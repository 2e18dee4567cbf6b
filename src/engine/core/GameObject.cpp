/*
 * Builds scene objects and keeps their active state consistent down the tree. A new component is
 * registered with the engine before its callbacks run, and an activity change passes through an
 * object's own components before it reaches the children. Callbacks can change the very state
 * being walked, so flags are set before calls and read again after them. Destruction is handed to
 * the engine.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/DebugChecks.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneEdits.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject(const std::string& name) : name_(name) {}

GameObject::~GameObject() = default;

// The Transform is attached first, while the object still counts as active and has no parent;
// refreshActive then switches it off if the parent is inactive. Without a parent the object
// becomes a root of the active scene, which must exist by then.
GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  Engine& engine = Engine::current();
  // The constructor is private, so std::make_unique could not call it.
  GameObject* go = engine.registerObject(std::unique_ptr<GameObject>(new GameObject(name)));
  auto transform = Component::Make<Transform>();
  go->transform_ = transform.get();
  go->attach(std::move(transform));
  if (parent) {
    go->transform_->parent_ = parent;
    go->transform_->touch();
    parent->children_.push_back(go->transform_);
    go->refreshActive(parent->gameObject()->activeInHierarchy());
  } else {
    engine.activeScene()->addRoot(go);
  }
  return go;
}

void GameObject::setLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  SceneEdits::note();
}

// Climbs to the root and reads its scene, so moving a root takes the whole subtree along without
// touching the descendants.
Scene* GameObject::scene() const {
  const GameObject* go = this;
  while (go->transform_ && go->transform_->parent()) go = go->transform_->parent()->gameObject();
  return go->scene_;
}

// Uses its own stack and pushes children in reverse: for children A and B, B goes in first, so A
// and everything under it come out before B. If this object is itself inactive and inactive ones
// are not wanted, the result is empty.
std::vector<const GameObject*> GameObject::subtree(bool includeInactive) const {
  std::vector<const GameObject*> out;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    if (!includeInactive && !go->activeInHierarchy_) continue;
    out.push_back(go);
    const auto& children = go->transform_->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back((*it)->gameObject());
  }
  return out;
}

GameObject* GameObject::parentObject() const {
  Transform* p = transform_->parent();
  return p ? p->gameObject() : nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  return attach(std::move(component));
}

// Lives here because the header's templates need the flag while Component is only forward-declared
// there.
bool GameObject::isQueued(const Component* c) {
  return c->destroyQueued_;
}

// On an inactive object Awake waits for activateComponents. The conditions are tested again after
// Awake, which may have disabled the component, deactivated the object or queued a destroy. Start
// is queued even for a disabled component.
Component* GameObject::attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  engine_->registerComponent(c);
  if (activeInHierarchy_) {
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && activeInHierarchy_ && !c->destroyQueued_ && !c->enabledCalled_)
      c->callOnEnable();
    if (!c->started_) engine_->queueStart(c);
  }
  return c;
}

// The object's own flag is stored even under an inactive parent, and takes effect once that parent
// becomes active. A root is treated as having an active parent.
void GameObject::SetActive(bool value) {
  if (!value && pooled_ && !endingLife_ && activeSelf_ && debugChecks())
    Log::Warning("'", name_, "' is pooled but was deactivated outside its pool; return it to ",
                 "the pool so its timers, tweens and subscriptions end with it");
  activeSelf_ = value;
  Transform* parent = transform_->parent();
  refreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

// Deactivation comes first, so disable callbacks run before any component's life is ended. The
// walk must include inactive objects, since by then this one is normally inactive and would be
// skipped with all its descendants.
void GameObject::EndLife() {
  if (destroyQueued_) return;
  endingLife_ = true;
  SetActive(false);
  endingLife_ = false;
  for (const GameObject* node : subtree(true)) {
    auto* go = const_cast<GameObject*>(node);
    go->endLife();
    for (auto& c : go->components_) {
      engine_->routines().stopAll(c.get());
      c->endLife();
    }
  }
  engine_->notifyLifeEnded(this);
}

// An unchanged result ends the recursion, because the children depend only on this value and their
// own flags. The child list is copied since callbacks may reparent objects during the walk.
void GameObject::refreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    activateComponents();
  } else {
    deactivateComponents();
  }
  // Children read the state as it is after our own components reacted to it.
  std::vector<Transform*> children = transform_->children();
  for (Transform* child : children) child->gameObject()->refreshActive(activeInHierarchy_);
}

// Walks by index because Awake or OnEnable may add components and reallocate the vector; the
// awoken and enabled flags keep those from being called twice.
void GameObject::activateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyQueued_ || !activeInHierarchy_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && activeInHierarchy_ && !c->enabledCalled_) c->callOnEnable();
    if (!c->started_) engine_->queueStart(c);
  }
}

// OnDisable goes only to components that had OnEnable, but routines are stopped on disabled ones
// as well.
void GameObject::deactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->enabledCalled_) c->callOnDisable();
    engine_->routines().stopAll(c);
  }
}

GameObject* GameObject::Find(const std::string& name) {
  // The first match in creation order: the walk stops there.
  for (GameObject* go : Engine::current().objectOrder_)
    if (go && go->activeInHierarchy_ && !go->destroyQueued_ && go->name_ == name) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  Engine::current().forEachObject([&](GameObject* go) {
    if (go->activeInHierarchy_ && !go->destroyQueued_ && go->tag_ == tag) out.push_back(go);
  });
  return out;
}

// With several matches, the one created first wins.
GameObject* GameObject::FindWithTag(const std::string& tag) {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

// A zero or negative delay queues the object at once.
void GameObject::Destroy(GameObject* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds > 0.0f) {
    Engine::current().queueDelayedDestroy(object, delaySeconds);
    return;
  }
  Engine::current().queueDestroy(object);
}

void GameObject::Destroy(Component* component) {
  if (component) Engine::current().queueDestroy(component);
}

void GameObject::DestroyImmediate(GameObject* object) {
  if (object) Engine::current().destroyNow(object);
}

// Works on the root, since only roots are listed in a scene. The early return keeps a root already
// in the persistent scene from being added twice.
void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object->transform_->root()->gameObject();
  Engine& engine = Engine::current();
  if (root->scene_ == engine.persistentScene()) return;
  if (root->scene_) root->scene_->removeRoot(root);
  engine.persistentScene()->addRoot(root);
}

}  // namespace engine
