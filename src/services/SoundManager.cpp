/*
 * Plays one looping music source and a growing pool of effect sources on the manager's own game
 * object, with clips cached by id. One stored play state governs both: SavePlayState writes it and
 * passes it to the music and effect switches, which read it back when asked to turn on. Playing by
 * id goes through the cache and then to the by-clip methods. Awake has to run before music can
 * play, since it creates the music source.
 */
#include "services/SoundManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/TextFormat.h"

SoundManager* SoundManager::Manage() {
  if (SoundManager* live = _manage.get()) return live;
  if (isDestroy) return nullptr;
  engine::GameObject* holder = engine::GameObject::Create("SoundManager");
  engine::GameObject::DontDestroyOnLoad(holder);
  return holder->AddComponent<SoundManager>();
}

void SoundManager::resetForTests() {
  _manage.reset();
  isDestroy = false;
  _locked = false;
  _bgmState = 1;
  _effectState = 1;
}

void SoundManager::Awake() {
  engine::AudioClip::RegisterAssetKind();
  bgmAS = gameObject()->AddComponent<engine::AudioSource>();
  bgmAS->playOnAwake = false;
  bgmAS->loop = true;
  // Pushes the stored state through both switches. With 1 the music switch already matches and
  // returns early; with 0 both turn off.
  SavePlayState(SavePlayState());
  bgmAS->Stop();
  _manage = this;
}

void SoundManager::OnDestroy() {
  // The reference may already read as empty here. If another manager is the live one, it stays in
  // use.
  if (_manage.get() == this || !_manage) {
    _manage.reset();
    isDestroy = true;
  }
}

int SoundManager::SavePlayState() const {
  return engine::PlayerPrefs::GetInt(PP_SOUND_PLAY_STATE, 1);
}

void SoundManager::SavePlayState(int value) {
  // Stored first, because both switches read the stored value back. While locked it is still
  // stored, but the switches keep their state.
  engine::PlayerPrefs::SetInt(PP_SOUND_PLAY_STATE, value);
  BGMPlayState(value);
  EffectPlayState(value);
}

int SoundManager::BGMPlayState() {
  std::lock_guard lock(_syncObject);
  return _bgmState;
}

void SoundManager::BGMPlayState(int value) {
  // This mutex is not recursive, so code under the lock reads _bgmState directly instead of
  // calling the getter.
  std::lock_guard lock(_syncObject);
  if (_locked || value == _bgmState) return;
  // A request to turn on yields the stored state: with 0 stored, passing 1 leaves the music off.
  _bgmState = value >= 1 ? SavePlayState() : value;
  if (!bgmAS) return;
  if (_bgmState > 0) {
    bgmAS->setEnabled(true);
    bgmAS->Play();
  } else {
    bgmAS->Stop();
  }
}

void SoundManager::EffectPlayState(int value) {
  if (_locked) return;
  _effectState = value >= 1 ? SavePlayState() : value;
  for (auto& source : effectASList) {
    if (!source) continue;
    source->setEnabled(_effectState > 0);
    if (_effectState <= 0) source->Stop();
  }
}

std::shared_ptr<engine::AudioClip> SoundManager::getAudioClipById(int id) {
  auto it = audioClipArray.find(id);
  if (it != audioClipArray.end()) return it->second;
  // A missing clip is remembered too, so it is not looked up again.
  auto clip = engine::Resources::Load<engine::AudioClip>(formatText("Sound/Sound_{0:d}", id));
  audioClipArray.emplace(id, clip);
  return clip;
}

void SoundManager::loadGameSceneBGM(int clipId, std::shared_ptr<engine::AudioClip> clip) {
  audioClipArray.try_emplace(clipId, std::move(clip));
}

void SoundManager::playBGMByAudioClip(std::shared_ptr<engine::AudioClip> clip) {
  if (!bgmAS) return;
  bgmAS->Stop();
  // Assigned even while the music is off, so that turning it on later plays this clip.
  bgmAS->clip = std::move(clip);
  if (BGMPlayState() > 0) bgmAS->Play();
}

void SoundManager::setBGMPitch(float num) {
  if (bgmAS) bgmAS->setPitch(num);
}

engine::AudioSource* SoundManager::playEffectById(int id) {
  if (_effectState <= 0) return nullptr;
  auto clip = getAudioClipById(id);
  return clip ? playEffectByAudioClip(std::move(clip)) : nullptr;
}

engine::AudioSource* SoundManager::playEffectByAudioClip(std::shared_ptr<engine::AudioClip> clip) {
  if (_effectState <= 0) return nullptr;
  engine::AudioSource* source = nullptr;
  for (auto& s : effectASList)
    if (s && !s->isPlaying()) {
      source = s.get();
      break;
    }
  // The pool grows only when no existing source is idle. A returned source may be taken by a later
  // effect once it has finished.
  if (!source && effectASList.size() < MaxEffectSources) {
    source = gameObject()->AddComponent<engine::AudioSource>();
    effectASList.emplace_back(source);
  }
  if (!source) return nullptr;  // every source is busy: the effect is dropped
  source->Stop();
  source->clip = std::move(clip);
  source->Play();
  return source;
}
