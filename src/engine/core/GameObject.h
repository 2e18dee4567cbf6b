#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;
class Engine;

namespace detail {
// Component::Make, reachable before Component is complete (defined in Component.h).
template <typename T, typename... Args>
std::unique_ptr<T> makeComponent(Args&&... args);
}  // namespace detail

// A scene object: a name, a tag, a layer, an active flag, a Transform and components.
// Objects are owned by the Engine; create them with GameObject::Create (or Instantiate) and
// end them with Destroy, which takes effect at the end of the frame.
class GameObject : public Object {
 public:
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);

  // The first active object with this name, in any loaded scene; nullptr if none.
  static GameObject* Find(const std::string& name);
  // Objects (active ones) carrying this tag.
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  static GameObject* FindWithTag(const std::string& tag);

  // Deferred to the end of the frame (children go with it). `delaySeconds` > 0 waits that many
  // seconds of game time first.
  static void Destroy(GameObject* object, float delaySeconds = 0.0f);
  static void Destroy(Component* component);
  static void DestroyImmediate(GameObject* object);
  // Moves a root object (or the root of the given object) into the persistent scene.
  static void DontDestroyOnLoad(GameObject* object);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& tag() const { return tag_; }
  void setTag(const std::string& tag) { tag_ = tag; }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  Transform* transform() const { return transform_; }
  Scene* scene() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool destroyed() const { return destroyQueued_; }

  // Ends the object's current life without destroying it (its pool takes it back): it is
  // deactivated, its routines stop, and every Ref, owner-bound subscription, timer and tween
  // taken on it, its components or its descendants reads them as gone, also after the object
  // is handed out again.
  void EndLife();
  // A pooled object is deactivated only through EndLife (its pool); with debug checks on, a
  // plain SetActive(false) on it is logged.
  bool pooled() const { return pooled_; }
  void setPooled(bool value) { pooled_ = value; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(attach(detail::makeComponent<T>(std::forward<Args>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isQueued(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !isQueued(c.get())) out.push_back(t);
    }
    return out;
  }
  // Depth first, this object first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    for (const GameObject* go : subtree(includeInactive))
      if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const GameObject* go : subtree(includeInactive))
      for (T* t : go->GetComponents<T>()) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parentObject())
      if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  // This object and its descendants, depth first; inactive ones (and what is under them) only
  // when asked.
  std::vector<const GameObject*> subtree(bool includeInactive) const;
  GameObject* parentObject() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class Scene;
  explicit GameObject(const std::string& name);

  Component* attach(std::unique_ptr<Component> component);
  static bool isQueued(const Component* c);
  void refreshActive(bool parentActive);
  void activateComponents();
  void deactivateComponents();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyQueued_ = false;
  bool pooled_ = false;
  bool endingLife_ = false;
  Transform* transform_ = nullptr;
  Engine* engine_ = nullptr;
  size_t orderSlot_ = 0;    // index in the engine's creation-order list
  Scene* scene_ = nullptr;  // meaningful for roots; children ask their root
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

// Users of GameObject get the complete component types with it.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
