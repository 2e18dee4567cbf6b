/*
 * Switches a hostage between waiting and rescued and moves it toward a target. A hero's touch only
 * raises the rescue event; the state changes when isRescue(true) is called. play keeps the
 * navigation agent in step with the animation.
 */
#include "battle/Hostage.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "services/SoundManager.h"

void Hostage::moveTo(const engine::Vector3& target) {
  const engine::Vector3 d = target - transform()->position();
  // Squared distance, so the hostage stands still within 1 unit of the target.
  if (glm::dot(d, d) <= 1.0f) {
    play("standby");
    return;
  }
  play("run");
  // Comes after play("run"), which enables the agent that standby had disabled.
  if (navMeshAgent && navMeshAgent->enabled()) navMeshAgent->SetDestination(target);
}

void Hostage::play(const std::string& name) {
  // A clip already playing also leaves the agent's state as it is.
  if (animation && animation->IsPlaying(name)) return;
  if (animation) animation->Play(name);
  if (navMeshAgent) navMeshAgent->setEnabled(name != "standby");
}

void Hostage::isRescue(bool value) {
  _isRescue = value;
  if (hostageCollider) hostageCollider->setEnabled(!value);
  if (hostageUI) hostageUI->SetActive(!value);
  if (hostageEffect) hostageEffect->SetActive(!value);
  if (!value && hostageUI)
    hostageUI->transform()->setLocalEulerAngles(engine::Vector3(0.0f, 180.0f, 0.0f));
}

void Hostage::OnTriggerEnter(engine::Collider* other) {
  // A rescued hostage ignores further touches.
  if (!other || other->tag() != GameConfig::RoleTag || _isRescue) return;
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(3011);
  GameEvents::OnHostageRescued.Invoke();
}

void Hostage::bindFields(engine::FieldBinder& b) {
  b.field("animation", &Hostage::animation);
  b.field("hostageCollider", &Hostage::hostageCollider);
  b.field("hostageUI", &Hostage::hostageUI);
  b.field("hostageEffect", &Hostage::hostageEffect);
  b.field("navMeshAgent", &Hostage::navMeshAgent);
}
