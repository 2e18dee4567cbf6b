/*
 * Adds jets to the pulsing harm volumes. Awake pairs nozzles with particle systems by index;
 * startAttack turns the jets on and starts the inherited pulse, which here toggles only the
 * colliders because showPulse is empty.
 */
#include "actors/TrapEjector.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"

void TrapEjector::Awake() {
  if (bcs.empty()) bcs = gameObject()->GetComponents<engine::BoxCollider>();
  particles.clear();
  for (engine::Transform* nozzle : transform()->children()) {
    const auto& kids = nozzle->children();
    // A nozzle with fewer than two children still gets a null entry, so that particles[i] keeps
    // belonging to nozzle i in setEffect.
    particles.push_back(kids.size() > 1 ? kids[1]->GetComponent<engine::ParticleSystem>()
                                        : nullptr);
  }
}

void TrapEjector::startAttack(int64_t power, int, float intervalTime, float) {
  attackPowe = power;
  csAttacktime = intervalTime;
  setEffect(true);
  startPulse();
}

void TrapEjector::setEffect(bool state) {
  const auto& nozzles = transform()->children();
  for (size_t i = 0; i < nozzles.size(); ++i) {
    const auto& kids = nozzles[i]->children();
    if (!kids.empty()) kids[0]->gameObject()->SetActive(state);
    engine::ParticleSystem* jet = i < particles.size() ? particles[i] : nullptr;
    if (!jet) continue;
    if (state)
      jet->Play();
    else
      jet->Stop();
  }
}

void TrapEjector::close() {
  StopAllCoroutines();
  _attcakState = false;
  setEffect(false);
  setColliders(false);
}
