#include "data/Formula.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "data/Records.h"

int Formula::getRoleLif(const DCharacter&, const DCLevel& dcl) {
  return dcl.life;
}

int Formula::getRoleShowAttack(const DCharacter&, const DCLevel& dcl) {
  return dcl.comPower;
}

// Deliberate: results beyond the integer type (only out-of-range table values get there) are
// saturated, and a NaN reads as 0, instead of an undefined overflow or cast.
namespace {
template <typename T>
T saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}
}  // namespace

int Formula::getRoleCombat(int level, int jxLevel) {
  return saturate<int>(static_cast<double>(static_cast<int64_t>(level) + 3 * int64_t{jxLevel}));
}

int64_t Formula::getSkillEffectValue(int64_t effectValue, const DSkill& skill) {
  const float product = skill.effectCoe * static_cast<float>(effectValue);
  return saturate<int64_t>(std::trunc(static_cast<double>(product)));
}

int Formula::getMonGroupId(float averageCombatPower, int monGroup, float core) {
  const float value = (static_cast<float>(monGroup) + averageCombatPower) * core;
  return saturate<int>(std::floor(static_cast<double>(value)));
}
