#pragma once
#include "services/SoundManager.h"

// Plays a sound effect by clip id (the battle's hits, deaths, blasts, rescues).
inline void playBattleSound(int clipId) {
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(clipId);
}
