/*
 * Keeps a set of faded renderers in step with the rays from the camera to the watched units. An
 * entry of transparentDic is created by a ray hit with cloned materials, gets more transparent on
 * later frames, and is dropped with the originals put back once a frame's rays miss it. LateUpdate
 * links its three steps through the isTransparent flag: cleared, set again by hits, then tested.
 */
#include "battle/TransparentControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

void TransparentControl::Awake() {
  Control = this;
  const int layer = engine::LayerMask::NameToLayer(transparentLayerName);
  if (layer < 0) {
    engine::Log::Warning("TransparentControl: no layer named '", transparentLayerName,
                         "'; nothing will fade");
    transparentLayer = 0;
  } else {
    // The raycast takes a bit mask, not an index: layer 5 becomes 32.
    transparentLayer = static_cast<int>(1u << layer);
  }
}

void TransparentControl::OnDestroy() {
  // A newer instance may have taken Control in its Awake, and that reference must survive this
  // one's destruction.
  if (Control.get() == this) Control.reset();
}

void TransparentControl::addTarget(engine::Transform* tf) {
  if (!tf) return;
  const bool watched = std::any_of(targetObject.begin(), targetObject.end(),
                                   [tf](const auto& t) { return t.get() == tf; });
  if (!watched) targetObject.emplace_back(tf);
}

void TransparentControl::reomveTarget(engine::Transform* tf) {
  std::erase_if(targetObject, [tf](const auto& t) { return t.get() == tf; });
}

void TransparentControl::clearTarget() {
  targetObject.clear();
  // Deliberate: faded renderers get their own materials back before they are forgotten. Left
  // faded, nothing would restore them, and a later fade would take the faded copies for the
  // originals and keep the wall see-through for the rest of the run.
  for (auto& [id, param] : transparentDic)
    if (engine::Renderer* r = param.renderer.get()) r->setSharedMaterials(param.sharedMats);
  transparentDic.clear();
}

void TransparentControl::LateUpdate() {
  std::erase_if(targetObject, [](const auto& t) { return !t; });  // units destroyed meanwhile
  if (targetObject.empty()) return;
  // The order matters: flags are cleared first, hits set them again, and what is still unset is
  // restored. Clearing after the rays would restore every renderer each frame.
  updateTransparentObject();
  updateRayCastHit();
  removeUnuseTransparent();
}

void TransparentControl::updateTransparentObject() {
  const float dt = engine::Time::deltaTime();
  for (auto& [id, param] : transparentDic) {
    param.isTransparent = false;
    for (const auto& material : param.materials) {
      if (!material) continue;
      // Once per material: a renderer with two materials fades twice as fast.
      param.currentFadeTime += dt;
      // A fadeInTime of 0 or less means full fade at once and avoids dividing by zero.
      const float t =
          fadeInTime > 0.0f ? std::clamp(param.currentFadeTime / fadeInTime, 0.0f, 1.0f) : 1.0f;
      engine::Color color = material->GetColor(ColorName);
      // Alpha runs from 1 to destTransparent: with 0.2 and t = 0.5 it is 1 - 0.8 * 0.5 = 0.6.
      color.a = 1.0f + (destTransparent - 1.0f) * t;
      material->SetColor(ColorName, color);
    }
  }
}

void TransparentControl::updateRayCastHit() {
  const engine::Vector3 from = transform()->position();
  for (const auto& target : targetObject) {
    const engine::Vector3 aim = target->position() + engine::Vector3(0.0f, height, 0.0f);
    const engine::Vector3 toAim = aim - from;
    const float distance = std::sqrt(engine::sqrMagnitude(toAim));
    if (distance <= 0.0f) continue;
    // The ray is only as long as the way to the aim point, so scenery behind the unit is not hit.
    // A renderer hit for several units is just flagged again.
    for (const auto& hit :
         engine::Physics::RaycastAll(from, toAim / distance, distance, transparentLayer)) {
      if (!hit.collider) continue;
      for (engine::Renderer* r : hit.collider->GetComponentsInChildren<engine::Renderer>())
        addTransparent(r);
    }
  }
}

void TransparentControl::addTransparent(engine::Renderer* renderer) {
  // An entry that already exists is left as it is; saving its materials again would store the
  // faded copies as the originals.
  auto [it, created] = transparentDic.try_emplace(renderer->instanceId());
  TransparentParam& param = it->second;
  if (created) {
    param.renderer = renderer;
    param.sharedMats = renderer->sharedMaterials();
    // Fresh copies even when the renderer already holds copies of its own (a hit flash), so
    // what is put back afterwards is untouched by the fade.
    const engine::Shader* shader = engine::Shader::Find(TransparentSharedName);
    for (const auto& material : param.sharedMats) {
      // A null slot stays null, so the copies keep the order and count of the originals.
      auto copy = material ? material->Clone() : nullptr;
      if (copy && shader) copy->setShader(shader);
      param.materials.push_back(std::move(copy));
    }
    renderer->setSharedMaterials(param.materials);
  }
  param.isTransparent = true;
}

void TransparentControl::removeUnuseTransparent() {
  clearList.clear();
  for (auto& [id, param] : transparentDic) {
    if (param.isTransparent) continue;
    // Ids are collected first, because erasing from the map inside its own range loop would
    // invalidate the iterator.
    clearList.push_back(id);
    if (engine::Renderer* r = param.renderer.get()) r->setSharedMaterials(param.sharedMats);
  }
  for (uint64_t id : clearList) transparentDic.erase(id);
  clearList.clear();
}

void TransparentControl::bindFields(engine::FieldBinder& b) {
  b.field("height", &TransparentControl::height)
      .field("destTransparent", &TransparentControl::destTransparent)
      .field("fadeInTime", &TransparentControl::fadeInTime)
      .field("transparentLayerName", &TransparentControl::transparentLayerName);
}
