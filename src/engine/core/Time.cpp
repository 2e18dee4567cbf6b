/*
 * Forwards every clock to whichever Engine is current at the moment of the call and keeps no state
 * here, so readings follow a change of Engine at once.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

float Time::time() {
  const Engine& e = Engine::current();
  // During fixed steps this gives the fixed clock, so code called from both kinds of step can read
  // one function; fixedTime always gives the fixed clock.
  return e.inFixedStep() ? e.fixedTime() : e.time();
}
float Time::deltaTime() {
  return Engine::current().deltaTime();
}
float Time::unscaledTime() {
  return Engine::current().unscaledTime();
}
float Time::unscaledDeltaTime() {
  return Engine::current().unscaledDeltaTime();
}
float Time::fixedDeltaTime() {
  return Engine::current().fixedDeltaTime();
}
float Time::fixedTime() {
  return Engine::current().fixedTime();
}
float Time::timeScale() {
  return Engine::current().timeScale();
}
void Time::setTimeScale(float scale) {
  Engine::current().setTimeScale(scale);
}
int64_t Time::frameCount() {
  return Engine::current().frameCount();
}
float Time::realtimeSinceStartup() {
  return Engine::current().realtimeSinceStartup();
}
bool Time::inFixedStep() {
  return Engine::current().inFixedStep();
}

}  // namespace engine
