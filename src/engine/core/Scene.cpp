/*
 * Keeps a scene's ordered list of root objects.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (GameObject* go : roots_)
    if (!go->destroyed()) out.push_back(go);
  return out;
}

void Scene::addRoot(GameObject* go) {
  // A root that is already listed keeps its place.
  if (std::find(roots_.begin(), roots_.end(), go) == roots_.end()) roots_.push_back(go);
  go->scene_ = this;
}

void Scene::removeRoot(GameObject* go) {
  // The object's scene_ is left as it was; Transform::SetParent sets it afterwards.
  std::erase(roots_, go);
}

}  // namespace engine
