#pragma once
#include <map>

#include "engine/core/Math.h"

// The most enemies of each model a map's timeline can have spawned by the end of a battle,
// whatever its draws: every row's draws landing on one model, and every enemy whose death
// spawns a section of rows dying (nested sections followed a few levels). Enemies are pooled
// per model, so warming each pool to this before the battle keeps the pools flat from one
// battle to the next. Rows or groups that are missing count nothing (the timeline logs them).
std::map<int, int> mostEnemiesByModel(const engine::Vector2& refreshRows);
// The same bound for the enemies of each death effect (`DeathEffectType`; 0 for none).
std::map<int, int> mostDeathsByEffect(const engine::Vector2& refreshRows);
// The timeline rows of that range that bring enemies in (each one wave, with its smoke).
int wavesWithEnemies(const engine::Vector2& refreshRows);
