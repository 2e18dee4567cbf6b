#pragma once
#include "engine/core/Math.h"

// What the autoplay bot sees of the battlefield besides enemies and survivors: where the
// squad should go next (the waiting hostage, the waiting vehicle, a reward box close by), the
// push away from live trap fire, and when to spend a skill card. It only reads the battle.
namespace AutoplayObjectives {

struct Objective {
  bool found = false;
  engine::Vector2 point{0.0f};
  bool urgent = false;  // worth walking to even with enemies about (the map's goal)
};

// The objective for a squad centred at `c` (ground x, z).
Objective next(const engine::Vector2& c);

// The push away from armed traps near `c`: like the enemies' push, strongest at the trap.
engine::Vector2 trapPush(const engine::Vector2& c);

// The skill item to press now (0 for none): only while a card of it is held. `health` is the
// squad's life share, `threat` how crowded it is.
int skillItemToUse(float health, float threat, int livingEnemies);

}  // namespace AutoplayObjectives
