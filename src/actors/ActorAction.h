#pragma once

// Action ids a unit plays and its clips report back, and the animation parameter names.
struct ActorAction {
  static constexpr short Stand = 0;
  static constexpr short Run = 1;
  static constexpr short Die = 2;
  static constexpr short Attack = 11;
  static constexpr short Skill = 12;
  static constexpr char ActionTag[] = "aid";
  static constexpr char AttackTag[] = "attack";
  static constexpr char SkillTag[] = "skill";
  static constexpr char StandName[] = "standby";
  static constexpr char RunName[] = "run";
};

struct TCAnimationName {
  static constexpr char Close[] = "Close";
  static constexpr char Open[] = "Open";
};
