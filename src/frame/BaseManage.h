#pragma once
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// Test support: every BaseManage<T> that was used registers how to forget its instance, so a
// test that starts a fresh engine can start from "no managers yet". The game never calls it.
class BaseManageRegistry {
 public:
  static void resetAllForTests();
  static void add(void (*reset)());

 private:
  static std::vector<void (*)()>& resets();
};

// One instance per manager type, created on first use as a component of the shared persistent
// object "AllManage". Once destroyed, a manager is never created again in this run.
// Derived managers that override OnDestroy must call BaseManage<T>::OnDestroy().
template <typename T>
class BaseManage : public engine::Component {
 public:
  static T* Manage() {
    if (T* live = _manage.get()) return live;
    if (isDestroy) return nullptr;
    registerReset();
    engine::GameObject* root = engine::GameObject::Find("AllManage");
    if (!root) {
      root = engine::GameObject::Create("AllManage");
      engine::GameObject::DontDestroyOnLoad(root);
    }
    T* created = root->AddComponent<T>();
    _manage = created;
    return created;
  }

  static bool IsDestroyed() { return isDestroy; }

  // Forgets the instance and the destroyed mark (tests only; see BaseManageRegistry).
  static void resetForTests() {
    _manage.reset();
    isDestroy = false;
  }

  void OnDestroy() override {
    // A stray second component of the same type must not end the real instance.
    if (!_manage || static_cast<BaseManage*>(_manage.get()) == this) {
      _manage.reset();
      isDestroy = true;
    }
  }

 protected:
  BaseManage() = default;

 private:
  static void registerReset() {
    static const bool registered = [] {
      BaseManageRegistry::add(&BaseManage<T>::resetForTests);
      return true;
    }();
    (void)registered;
  }

  static inline engine::Ref<T> _manage;
  static inline bool isDestroy = false;
};
