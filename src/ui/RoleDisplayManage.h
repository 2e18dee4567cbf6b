#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "frame/BaseManage.h"

struct DCharacter;
namespace engine {
class GameObject;
class RawImage;
class RenderTexture;
}  // namespace engine

// The display stage: a role's own model on a lit stand, seen by a camera of its own that
// draws into a picture the role windows show. The stage stands far from every map, on a layer
// only its camera draws and only its light lights.
class RoleDisplayManage : public BaseManage<RoleDisplayManage> {
 public:
  const char* typeName() const override { return "RoleDisplayManage"; }
  static constexpr const char* CameraObjectName = "RoleInfoCamera";
  static constexpr const char* LayerName = "RoleInfo";
  static constexpr int PictureSize = 640;  // pixels, square

  // The stage object ("RoleInfoCamera"); child 1 holds the models. Found by name on first
  // use and switched off; a start scene without one gets one built here.
  engine::GameObject* roleInfoCamera();
  // Shows the stage's model (loaded once, then kept) and switches the stage on for `holder`.
  // Returns the shown model; nullptr when the record or its template is missing.
  engine::GameObject* showRoleModel(const DCharacter* data, engine::Component* holder = nullptr);
  // `holder` no longer shows the stage; the stage goes off with its last holder.
  void closeCamera(engine::Component* holder = nullptr);

  // The picture the stage's camera draws, for a window's RawImage.
  const std::shared_ptr<engine::RenderTexture>& picture();
  void showOn(engine::RawImage* image);

  engine::GameObject* currentModel() const { return _currentModel.get(); }
  int openCount() const { return static_cast<int>(holders.size()); }
  int loadedCount() const { return static_cast<int>(loadedModels.size()); }

 private:
  engine::GameObject* buildStage();
  engine::GameObject* loadModel(int model, engine::GameObject* stage);

  engine::Ref<engine::GameObject> _roleInfoCamera;
  bool looked = false;
  std::vector<engine::Ref<engine::GameObject>> loadedModels;
  engine::Ref<engine::GameObject> _currentModel;
  std::vector<engine::Ref<engine::Component>> holders;
  std::shared_ptr<engine::RenderTexture> texture;
};
