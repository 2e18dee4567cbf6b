/*
 * Keeps a renderer's material list and tells the render model when its drawing changes. materials_
 * owns the materials, and instances_ marks by address those that were cloned here. Every pointer
 * in instances_ must also be in materials_, which both the cloning and the replacing of the list
 * keep true.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Renderer::Awake() {
  RenderSystem::get().add(this);
  registered_ = true;
}

void Renderer::OnDestroy() {
  // Cleared first, so a later noteEdited cannot put this pointer back into the edited list that
  // remove() cleans.
  registered_ = false;
  if (RenderSystem* s = RenderSystem::find()) s->remove(this);
}

void Renderer::OnEnable() {
  noteEdited();
}

void Renderer::OnDisable() {
  noteEdited();
}

void Renderer::noteEdited() {
  // One not yet in the render model is read whole when it joins.
  if (!registered_) return;
  if (RenderSystem* s = RenderSystem::find()) s->noteEdited(this);
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  noteEdited();
  // A copy handed back in stays ours; everything else is shared again.
  std::erase_if(instances_, [&](const Material* m) {
    return std::none_of(materials_.begin(), materials_.end(),
                        [m](const auto& p) { return p.get() == m; });
  });
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
  // Works on a copy so that slots after the first survive and the change takes the same path as a
  // full replacement.
  auto list = materials_;
  if (list.empty())
    list.push_back(std::move(material));
  else
    list.front() = std::move(material);
  setSharedMaterials(std::move(list));
}

bool Renderer::isInstance(size_t slot) const {
  if (slot >= materials_.size() || !materials_[slot]) return false;
  return std::find(instances_.begin(), instances_.end(), materials_[slot].get()) !=
         instances_.end();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) {
    // Empty slots stay empty, and existing copies are kept, so repeated calls clone nothing new.
    if (!materials_[i] || isInstance(i)) continue;
    materials_[i] = materials_[i]->Clone();
    // The raw pointer stays valid while materials_ holds the clone; setSharedMaterials drops it
    // once the clone leaves the list.
    instances_.push_back(materials_[i].get());
    noteEdited();
  }
  return materials_;
}

std::shared_ptr<Material> Renderer::material() {
  const auto& list = materials();
  return list.empty() ? nullptr : list.front();
}

Bounds Renderer::bounds() const {
  return {transform()->position(), Vector3(0.0f)};
}

}  // namespace engine
