#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {

struct Particle {
  Vector3 position{0.0f};  // world space
  Vector3 velocity{0.0f};
  Color color{};
  float size = 1.0f;
  float age = 0.0f;
  float lifetime = 1.0f;
};

enum class ParticleShape { Point, Sphere, Cone };

// A particle effect: a clock that runs for `duration` (again and again when looping), an
// emitter that spawns particles while the clock runs, and the particles themselves, simulated
// in world space so the backend can draw them. Non-looping systems stop playing when their
// duration has run; particles already out live to the end of their lifetime.
// Draws come from the system's own generator (seeded by `randomSeed`, or by its instance when
// that is 0), never the game's, so effects cannot change a replayed battle.
class ParticleSystem : public Component {
 public:
  const char* typeName() const override { return "ParticleSystem"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;  // plays whenever the object is enabled
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor{};
  float emissionRate = 10.0f;  // particles per second while playing
  int burstCount = 0;          // particles emitted at the start of every cycle
  int maxParticles = 1000;
  float gravityModifier = 0.0f;  // times 9.81 m/s² downwards
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 1.0f;
  float shapeAngle = 25.0f;  // cone half-angle, degrees
  uint32_t randomSeed = 0;

  // With children: also every particle system below this object (active ones).
  void Play(bool withChildren = true);
  // Stops the clock and the emitter; clear = true also removes the live particles.
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  bool isEmitting() const { return playing_ && delayLeft_ <= 0.0f; }
  // Playing, or stopped with particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  float time() const { return time_; }  // seconds into the current cycle
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void advance(float deltaSeconds);

 private:
  template <typename Fn>
  void forTree(bool withChildren, Fn&& fn);
  void seedIfNeeded();
  void startCycle();

  std::vector<Particle> particles_;
  Random random_;
  bool seeded_ = false;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  float delayLeft_ = 0.0f;
  float emitCarry_ = 0.0f;
};

}  // namespace engine
