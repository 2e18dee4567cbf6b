#pragma once
#include <string>

#include "engine/assets/GameObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "frame/Res.h"

// What every pool loader of the battle does: build the template and hand over its pooled
// component, with one log line naming the kind and key when the template or the component is
// missing (the spawn is then skipped).
template <typename T>
T* instantiatePoolItem(const Res::Template& tmpl, const char* kind, const std::string& key) {
  if (!tmpl) {
    engine::Log::Error("没有找到 ", kind, " ", key, " 的模板");
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(tmpl);
  T* item = go ? go->GetComponent<T>() : nullptr;
  if (!item) {
    engine::Log::Error("模板 ", kind, " ", key, " 没有 ", engine::shortTypeName<T>());
    if (go) engine::GameObject::Destroy(go);
  }
  return item;
}

// A child of the battle scene's "GameScenes" object ("Roles", "Enemys", "Bullets", ...), or
// nullptr outside a battle scene.
inline engine::Transform* findGameScenesChild(const std::string& name) {
  engine::GameObject* root = engine::GameObject::Find("GameScenes");
  return root ? root->transform()->Find(name) : nullptr;
}
