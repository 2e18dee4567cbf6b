#include "ui/RoleDisplayManage.h"

#include <algorithm>
#include <string>

#include "data/Records.h"
#include "engine/anim/Animator.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "frame/Res.h"

namespace {

// High above every map, well past the far plane of any map camera and its shadow box.
const engine::Vector3 kStagePosition{0.0f, 1000.0f, 0.0f};

int stageLayer() {
  const int layer = engine::LayerMask::NameToLayer(RoleDisplayManage::LayerName);
  return layer < 0 ? 0 : layer;
}

void setLayerRecursively(engine::GameObject* go, int layer) {
  go->setLayer(layer);
  for (engine::Transform* child : go->transform()->children())
    setLayerRecursively(child->gameObject(), layer);
}

// A role's template is a fighting unit; on the stand only its model is shown, and nothing of
// it takes part in physics, navigation or the battle.
void makeInert(engine::GameObject* unit) {
  for (auto* collider : unit->GetComponentsInChildren<engine::Collider>(true))
    collider->setEnabled(false);
  for (auto* body : unit->GetComponentsInChildren<engine::Rigidbody>(true))
    body->setIsKinematic(true);
  for (auto* agent : unit->GetComponentsInChildren<engine::NavMeshAgent>(true))
    agent->setEnabled(false);
  for (engine::Transform* child : unit->transform()->children())
    if (child->gameObject()->name() != "Model") child->gameObject()->SetActive(false);
}

}  // namespace

const std::shared_ptr<engine::RenderTexture>& RoleDisplayManage::picture() {
  if (!texture) texture = engine::RenderTexture::create(CameraObjectName, PictureSize, PictureSize);
  return texture;
}

void RoleDisplayManage::showOn(engine::RawImage* image) {
  if (image) image->setTexture(picture());
}

engine::GameObject* RoleDisplayManage::roleInfoCamera() {
  if (!looked) {
    looked = true;
    engine::GameObject* stage = engine::GameObject::Find(CameraObjectName);
    if (!stage) stage = buildStage();
    stage->SetActive(false);
    _roleInfoCamera = stage;
  }
  return _roleInfoCamera.get();
}

engine::GameObject* RoleDisplayManage::buildStage() {
  const int layer = stageLayer();
  const int mask = 1 << layer;
  engine::GameObject* stage = engine::GameObject::Create(CameraObjectName);
  engine::GameObject::DontDestroyOnLoad(stage);
  stage->transform()->setPosition(kStagePosition);

  // Child 0: the camera, a little above the stand, looking slightly down at the model.
  engine::GameObject* eye = engine::GameObject::Create("Camera", stage->transform());
  eye->transform()->setLocalPosition({0.0f, 1.5f, -4.9f});
  eye->transform()->setLocalEulerAngles({9.0f, 0.0f, 0.0f});
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->fieldOfView = 30.0f;
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = 60.0f;
  camera->cullingMask = mask;
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  camera->backgroundColor = {0.98f, 0.86f, 0.62f, 1.0f};
  camera->targetTexture = picture();

  // Child 1: the models, turned to face the camera at zero rotation.
  engine::GameObject* models = engine::GameObject::Create("Models", stage->transform());
  models->transform()->setLocalEulerAngles({0.0f, 180.0f, 0.0f});

  // Child 2: the stage's own light from the front left, above.
  engine::GameObject* sun = engine::GameObject::Create("Light", stage->transform());
  sun->transform()->setLocalEulerAngles({42.0f, 28.0f, 0.0f});
  auto* light = sun->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;
  light->intensity = 1.05f;
  light->color = {1.0f, 0.97f, 0.9f, 1.0f};
  light->cullingMask = mask;

  // Child 3: the round stand the model casts its shadow on.
  engine::GameObject* stand = engine::GameObject::Create("Stand", stage->transform());
  stand->transform()->setLocalPosition({0.0f, -0.06f, 0.0f});
  stand->transform()->setLocalScale({1.9f, 0.03f, 1.9f});
  auto* renderer = stand->AddComponent<engine::MeshRenderer>(
      engine::Mesh::Primitive(engine::MeshKind::Cylinder));
  auto material = std::make_shared<engine::Material>(nullptr, "RoleInfoStand");
  material->setColor({0.93f, 0.62f, 0.36f, 1.0f});
  renderer->setSharedMaterial(material);

  setLayerRecursively(stage, layer);
  return stage;
}

engine::GameObject* RoleDisplayManage::loadModel(int model, engine::GameObject* stage) {
  const std::string name = std::to_string(model);
  auto tmpl = Res::getRole(name);
  if (!tmpl) {
    engine::Log::Warning("RoleDisplayManage: no role template for model ", name);
    return nullptr;
  }
  engine::Transform* holder =
      stage->transform()->childCount() > 1 ? stage->transform()->GetChild(1) : stage->transform();
  // Made under an inactive holder, so nothing of the unit starts before it is made inert.
  const bool holderOn = holder->gameObject()->activeSelf();
  holder->gameObject()->SetActive(false);
  engine::GameObject* unit = engine::Instantiate(tmpl, holder);
  if (unit) makeInert(unit);
  holder->gameObject()->SetActive(holderOn);
  if (!unit) return nullptr;
  unit->setName(name);
  unit->transform()->setLocalPosition({0.0f, 0.0f, 0.0f});
  unit->transform()->setLocalRotation(engine::quatFromEuler({0.0f, 0.0f, 0.0f}));
  setLayerRecursively(unit, stageLayer());
  loadedModels.push_back(unit);
  return unit;
}

engine::GameObject* RoleDisplayManage::showRoleModel(const DCharacter* data,
                                                     engine::Component* holder) {
  // Deliberate: the stage counts the windows that show it, not the calls. Every refresh of a
  // window shows its model again, so a count of calls never came back down and the stage
  // went on drawing a picture nobody saw.
  engine::Component* owner = holder ? holder : this;
  std::erase_if(holders, [](const engine::Ref<engine::Component>& h) { return !h; });
  if (std::none_of(holders.begin(), holders.end(),
                   [&](const engine::Ref<engine::Component>& h) { return h.get() == owner; }))
    holders.emplace_back(owner);

  engine::GameObject* stage = roleInfoCamera();
  if (!data) {
    engine::Log::Warning("RoleDisplayManage: no role to show");
    _currentModel.reset();
  } else {
    const std::string name = std::to_string(data->model);
    engine::GameObject* found = nullptr;
    std::erase_if(loadedModels, [](const engine::Ref<engine::GameObject>& m) { return !m; });
    for (auto& m : loadedModels) {
      if (m->name() == name) {
        found = m.get();
        m->transform()->setLocalRotation(engine::quatFromEuler({0.0f, 0.0f, 0.0f}));
        m->SetActive(true);
      } else {
        m->SetActive(false);
      }
    }
    if (!found) found = loadModel(data->model, stage);
    _currentModel = found;
  }
  stage->SetActive(true);
  return _currentModel.get();
}

void RoleDisplayManage::closeCamera(engine::Component* holder) {
  engine::Component* owner = holder ? holder : this;
  std::erase_if(holders,
                [&](const engine::Ref<engine::Component>& h) { return !h || h.get() == owner; });
  if (holders.empty())
    if (engine::GameObject* stage = roleInfoCamera()) stage->SetActive(false);
}
