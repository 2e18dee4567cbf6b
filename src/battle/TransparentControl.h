#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FieldBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Material;
class Renderer;
class Transform;
}  // namespace engine

// Fades the scenery between the battle camera and the units it watches. Every frame it casts a
// ray from the camera to a point above each watched unit against the fading layer only; what
// the rays hit is drawn with transparent copies of its materials that fade towards
// destTransparent, and gets its own materials back in the first frame it blocks nothing.
class TransparentControl : public engine::Component {
 public:
  struct TransparentParam {
    engine::Ref<engine::Renderer> renderer;
    // The renderer's own copies, the ones that fade.
    std::vector<std::shared_ptr<engine::Material>> materials;
    // The renderer's materials as they were, put back at the end.
    std::vector<std::shared_ptr<engine::Material>> sharedMats;
    float currentFadeTime = 0.0f;
    bool isTransparent = false;  // hit during the current frame
  };

  static constexpr const char* TransparentSharedName = "Transparent";
  static constexpr const char* ColorName = "_Color";

  // The single instance, set when it wakes and cleared when it is destroyed.
  static inline engine::Ref<TransparentControl> Control;

  const char* typeName() const override { return "TransparentControl"; }
  void Awake() override;
  void OnDestroy() override;
  // Runs after the frame's moves, so the rays see where the units are now.
  void LateUpdate() override;

  void addTarget(engine::Transform* tf);
  void reomveTarget(engine::Transform* tf);
  // Forgets the watched units and gives the faded renderers their own materials back.
  void clearTarget();

  static void bindFields(engine::FieldBinder& b);

  // Configuration.
  float height = 3.0f;
  float destTransparent = 0.2f;
  float fadeInTime = 1.0f;
  std::string transparentLayerName = "Transparent";
  // Bit mask of that layer, worked out when the component wakes.
  int transparentLayer = 0;

  std::vector<engine::Ref<engine::Transform>> targetObject;
  // Faded renderers by instance id.
  std::map<uint64_t, TransparentParam> transparentDic;
  std::vector<uint64_t> clearList;

 private:
  void updateTransparentObject();
  void updateRayCastHit();
  void removeUnuseTransparent();
  void addTransparent(engine::Renderer* renderer);
};
