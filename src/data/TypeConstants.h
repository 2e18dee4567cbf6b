/*
 * Gives names to the integer codes held in table records, grouped by struct because equal names
 * can differ: Gold is 1 in ItemType but 3 in ShopType. They are plain ints, which compare directly
 * with record fields, but the compiler does not notice a code from the wrong group. The values
 * must match the table data, so renumbering one changes what existing rows mean.
 */
#pragma once

// Numeric codes of the tables.
struct RoleType {
  static constexpr int Carrot = 1001, Potato = 1002, Pepper = 1003, Egg = 1004, Broccoli = 1005,
                       Watermelon = 1006, Onion = 1007, Mushroom = 1008;
};
struct RoleUnlockType {
  static constexpr int Level = 1, Fragment = 2, Buy = 3;
};
struct EnemyType {
  static constexpr int Common = 1, Elite = 2, Boss = 3;
};
struct SkillType {
  static constexpr int Heal = 1, Damage = 2, Attack = 3, FromHarm = 4, Speed = 5, MoveTo = 6,
                       Stone = 10, Weapon = 11, Effect = 13, Tracking = 14;
};
struct SkillTigerType {
  static constexpr int Role = 1, Enemy = 2;
};
struct SkillSearchType {
  static constexpr int LeastBlood = 1, Near = 2, All = 3, Center = 4, Self = 5;
};
struct MapType {
  // DMap::isInteresting() tests 11 and 12 as literals, so a new value for Endless or Rescue must
  // be made there too.
  static constexpr int Kill = 1, SurvivorRole = 2, Reward = 3, Endless = 11, Rescue = 12;
};
struct RoleRefTyp {
  static constexpr int One = 1, Two = 2, Three = 3;
};
struct PackageType {
  static constexpr int Skill = 1, Challenge = 2, Rare = 3;
};
struct ItemType {
  static constexpr int Gold = 1, Fragment = 2, Skill = 3, Gem = 4, SkillCard = 5;
};
struct ShopType {
  static constexpr int Gift = 1, Gem = 2, Gold = 3, Gain = 4;
};
struct DeathEffectType {
  static constexpr int Blast = 1, Poison = 2, TrigerMonster = 3;
};
struct HurtType {
  static constexpr int continuity = 0, immediate = 1;
};
struct TrapType {
  // 0 is a real kind here, so an int left at zero reads as RollingBall.
  static constexpr int RollingBall = 0, FireFighting = 1, GroundFire = 2, RevolvingFire = 3,
                       CutterWheel = 4, Laser = 5, Monster = 6, Helicopter = 7, BowArrow = 8;
};
struct TrapBulletMoveType {
  static constexpr int Roll = 0, Line = 1, Toss = 2, Trace = 3, Return = 4;
};
