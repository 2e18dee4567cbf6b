/*
 * Runs a particle effect on a clock stepped through advance. Play either arms the start delay or
 * opens the first cycle at once; advance then moves and expires the live particles before it walks
 * the clock, and spawning in both goes through Emit, which enforces the cap. playing_ and paused_
 * are never true together: playing_ gates the clock, while paused_ also freezes the live
 * particles.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Awake() {
  RenderSystem::get().add(this);
}

void ParticleSystem::OnEnable() {
  // Starts this system alone; those below it have their own OnEnable and playOnAwake.
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  // A pooled effect comes back fresh.
  playing_ = false;
  paused_ = false;
  particles_.clear();
}

void ParticleSystem::OnDestroy() {
  // find() does not create a render system, so teardown cannot bring one back.
  if (RenderSystem* s = RenderSystem::find()) s->remove(this);
}

template <typename Fn>
void ParticleSystem::forTree(bool withChildren, Fn&& fn) {
  if (!withChildren || !gameObject()) {
    fn(*this);
    return;
  }
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>()) fn(*p);
  if (!gameObject()->activeInHierarchy()) fn(*this);  // the call still reaches this one
}

// Runs at the first Emit, so a randomSeed set before then counts; changing it later has no effect.
void ParticleSystem::seedIfNeeded() {
  if (seeded_) return;
  random_.reseed(randomSeed != 0 ? randomSeed : 0x9A27u ^ (instanceId() * 0x9E3779B97F4A7C15ull));
  seeded_ = true;
}

void ParticleSystem::startCycle() {
  time_ = 0.0f;
  emitCarry_ = 0.0f;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Play(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    // Time, remaining delay and emission carry are kept, so a resumed cycle does not repeat its
    // burst.
    if (p.paused_) {  // resume where it paused
      p.paused_ = false;
      p.playing_ = true;
      return;
    }
    if (p.playing_) return;
    p.playing_ = true;
    p.delayLeft_ = std::max(p.startDelay, 0.0f);
    p.time_ = 0.0f;
    p.emitCarry_ = 0.0f;
    // Without a delay the burst appears during this call; otherwise advance opens the cycle when
    // the delay runs out.
    if (p.delayLeft_ <= 0.0f) p.startCycle();
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  forTree(withChildren, [clear](ParticleSystem& p) {
    p.playing_ = false;
    p.paused_ = false;
    p.time_ = 0.0f;
    if (clear) p.particles_.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    if (p.playing_) {
      p.playing_ = false;
      p.paused_ = true;
    }
  });
}

void ParticleSystem::Clear(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
  seedIfNeeded();
  const Transform* t = transform();
  const Vector3 origin = t ? t->position() : Vector3(0.0f);
  const Quaternion rotation = t ? t->rotation() : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
  // Particles over the cap are dropped, not queued for later.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Vector3 dir = kForward;
    Vector3 offset(0.0f);
    switch (shape) {
      case ParticleShape::Point:
        break;
      case ParticleShape::Sphere: {
        // Uniform direction on the sphere; particles start inside it.
        const float z = random_.rangeFloat(-1.0f, 1.0f);
        const float phi = random_.rangeFloat(0.0f, glm::two_pi<float>());
        // The radius of the sphere's slice at height z: z = 0.6 gives 0.8. The max keeps rounding
        // from putting a negative under the root.
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(phi), r * std::sin(phi), z};
        offset = dir * (shapeRadius * random_.value01());
        break;
      }
      case ParticleShape::Cone: {
        const float spread = glm::radians(std::clamp(shapeAngle, 0.0f, 90.0f));
        const float theta = spread * std::sqrt(random_.value01());
        const float phi = random_.rangeFloat(0.0f, glm::two_pi<float>());
        dir = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
        // The square root spreads starts evenly over the disc: draws below 0.25 land within half
        // the radius, a quarter of the area. Sharing phi with the direction makes each particle
        // lean outward from its own side.
        const float rr = shapeRadius * std::sqrt(random_.value01());
        offset = {rr * std::cos(phi), rr * std::sin(phi), 0.0f};
        break;
      }
    }
    Particle p;
    p.position = origin + rotation * offset;
    p.velocity = rotation * dir * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(startLifetime, 0.001f);
    particles_.push_back(p);
  }
}

void ParticleSystem::advance(float dt) {
  // Written as a negation so that a NaN step is refused too.
  if (!(dt > 0.0f) || paused_) return;
  // Live particles move whether or not the emitter still runs.
  const Vector3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Expiring before emission frees room under maxParticles for this step's spawns.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  if (delayLeft_ > 0.0f) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0.0f) return;
    // The part of the step past the delay goes to the first cycle: 0.1 s left and a 0.25 s step
    // leave 0.15 s.
    dt = -delayLeft_;
    delayLeft_ = 0.0f;
    startCycle();
  }
  const float cycle = std::max(duration, 0.0001f);
  float left = dt;
  // Walk cycle by cycle so bursts and the end of a non-looping run land where they should.
  for (int guard = 0; guard < 64 && left > 0.0f; ++guard) {
    // Stops at the cycle's end: at 0.9 of a 1 s cycle, a 0.3 s step splits into 0.1 and 0.2.
    const float step = std::min(left, cycle - time_);
    emitCarry_ += std::max(emissionRate, 0.0f) * step;
    const int n = static_cast<int>(emitCarry_);
    if (n > 0) {
      // Keeps the fraction for the next step: at 10 per second, 0.25 s gives 2.5, so 2 now and 0.5
      // carried.
      emitCarry_ -= static_cast<float>(n);
      Emit(n);
    }
    time_ += step;
    left -= step;
    if (time_ + 1e-6f < cycle) break;
    if (!loop) {
      time_ = cycle;
      playing_ = false;
      return;
    }
    startCycle();
  }
}

}  // namespace engine
