#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "services/SoundClip.h"

// Plays the music (one looping source) and the effects (up to MaxEffectSources sources) by
// clip id, caches loaded clips, and holds the music and effect switches of the settings.
class SoundManager : public engine::Component {
 public:
  static constexpr const char* PP_SOUND_PLAY_STATE = "PP_SoundPlayState";
  static constexpr size_t MaxEffectSources = 60;

  const char* typeName() const override { return "SoundManager"; }

  // Created on first use on a new persistent object "SoundManager"; never again once destroyed.
  static SoundManager* Manage();
  static void resetForTests();
  static inline const bool kProcessReset = engine::ProcessState::add(&resetForTests);

  void Awake() override;
  void OnDestroy() override;

  // While locked the switches ignore changes.
  static bool Locked() { return _locked; }
  static void Locked(bool value) { _locked = value; }
  int BGMPlayState();
  void BGMPlayState(int value);
  static int EffectPlayState() { return _effectState; }
  void EffectPlayState(int value);
  // The stored play state (default 1); setting it stores it and sets both switches.
  int SavePlayState() const;
  void SavePlayState(int value);

  std::shared_ptr<engine::AudioClip> getAudioClipById(int id);
  void loadGameSceneBGM(int clipId, std::shared_ptr<engine::AudioClip> clip);
  void playBGMByAudioClip(std::shared_ptr<engine::AudioClip> clip);
  void playBGMById(int id) { playBGMByAudioClip(getAudioClipById(id)); }
  void setBGMPitch(float num);
  engine::AudioSource* playEffectById(int id);
  engine::AudioSource* playEffectByAudioClip(std::shared_ptr<engine::AudioClip> clip);

  engine::AudioSource* music() const { return bgmAS.get(); }
  size_t effectSourceCount() const { return effectASList.size(); }

 private:
  static inline engine::Ref<SoundManager> _manage;
  static inline bool isDestroy = false;
  static inline bool _locked = false;
  static inline int _bgmState = 1;
  static inline int _effectState = 1;

  engine::Ref<engine::AudioSource> bgmAS;
  std::vector<engine::Ref<engine::AudioSource>> effectASList;
  std::map<int, std::shared_ptr<engine::AudioClip>> audioClipArray;
  std::mutex _syncObject;
};
