#include "data/Formula.h"

#include <cmath>

#include "data/Records.h"

int Formula::getRoleLif(const DCharacter&, const DCLevel& dcl) {
  return dcl.life;
}

int Formula::getRoleShowAttack(const DCharacter&, const DCLevel& dcl) {
  return dcl.comPower;
}

int Formula::getRoleCombat(int level, int jxLevel) {
  return level + 3 * jxLevel;
}

int64_t Formula::getSkillEffectValue(int64_t effectValue, const DSkill& skill) {
  const float product = skill.effectCoe * static_cast<float>(effectValue);
  return static_cast<int64_t>(product);
}

int Formula::getMonGroupId(float averageCombatPower, int monGroup, float core) {
  const float value = (static_cast<float>(monGroup) + averageCombatPower) * core;
  return static_cast<int>(std::floor(value));
}
