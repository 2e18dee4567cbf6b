#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

// Base of everything drawn with materials. The renderer draws with one list of materials.
// Those are usually shared with other renderers; materials() swaps each shared one for a copy
// owned by this renderer (made once, then kept), so a change to it stays on this renderer.
// setSharedMaterials puts a given list back, for instance the originals after a fade.
class Renderer : public Component {
 public:
  // Register with the render model; subclasses that override them call these.
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

  // The list drawn with, as it is: after materials() these are this renderer's copies.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> material);

  // This renderer's own copies, made on first access for every slot that is still shared.
  const std::vector<std::shared_ptr<Material>>& materials();
  std::shared_ptr<Material> material();
  // Whether the slot holds a copy this renderer made.
  bool isInstance(size_t slot) const;

  // World-space box around what is drawn.
  virtual Bounds bounds() const;

 protected:
  // Tells the render model this renderer draws differently now.
  void noteEdited();

 private:
  friend class RenderSystem;
  uint32_t editedIn_ = 0;  // the render model's round in whose list this one is
  bool registered_ = false;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<const Material*> instances_;
};

}  // namespace engine
