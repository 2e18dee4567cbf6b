#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"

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

  // Forgets the instance and the destroyed mark; registered with engine::ProcessState when
  // the manager is first used, so a reset starts from "no managers yet".
  static void reset() {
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
    [[maybe_unused]] static const bool registered =
        engine::ProcessState::add(&BaseManage<T>::reset);
  }

  static inline engine::Ref<T> _manage;
  static inline bool isDestroy = false;
};
