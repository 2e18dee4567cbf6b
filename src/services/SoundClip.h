/*
 * Gives the numbers by which callers ask for a sound. SoundManager::getAudioClipById puts the
 * number straight into the resource path, so Button, 2003, loads "Sound/Sound_2003". Changing a
 * value therefore changes the asset that is loaded, and two names with one value would share one
 * cached clip.
 */
#pragma once

// The game's sound clip ids; the clip of id N is the resource "Sound/Sound_N".
class SoundClip {
 public:
  static constexpr int BG = 2001;
  static constexpr int FBG = 2002;
  static constexpr int Button = 2003;
  static constexpr int UpgradeButton = 2004;
  static constexpr int Victory = 2005;
  static constexpr int Failed = 2006;
  static constexpr int RoleAwake = 2007;
  static constexpr int GetGold = 2008;
  static constexpr int Fireworks = 2009;
  static constexpr int OpenBox = 3001;
  static constexpr int GetProp = 3002;
  static constexpr int MaleRoleDie = 3003;
  static constexpr int MonsterDie = 3004;
  static constexpr int PotatoBomb = 3005;
  static constexpr int MissileExplosion = 3006;
  static constexpr int Shield = 3007;
  static constexpr int Petrifaction = 3008;
  static constexpr int ReinforcementsDrop = 3009;
  static constexpr int BeBeaten = 3010;
  static constexpr int GetHostagelemon = 3011;
  static constexpr int GetSurvivor = 3012;
  static constexpr int MoGuExplodeSound = 3013;
};
