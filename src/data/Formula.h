#pragma once
#include <cstdint>

struct DCharacter;
struct DCLevel;
struct DSkill;

// The game's derived-value rules, shared by the roster, the battle and the profile.
class Formula {
 public:
  static int getRoleLif(const DCharacter& data, const DCLevel& dcl);
  static int getRoleShowAttack(const DCharacter& data, const DCLevel& dcl);
  static int getRoleCombat(int level, int jxLevel);
  // effectCoe × effectValue in single precision, truncated toward zero.
  static int64_t getSkillEffectValue(int64_t effectValue, const DSkill& skill);
  // ⌊(monGroup + averageCombatPower) × core⌋
  static int getMonGroupId(float averageCombatPower, int monGroup, float core);
};
