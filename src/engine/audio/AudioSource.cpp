/*
 * Keeps the playing state and position of one sound and passes starts, stops and pitch changes to
 * the audio backend when there is one. The position moves only in advance, by real seconds, so a
 * clip ends or loops on time without a backend too. Awake adds the source to the AudioSystem and
 * OnDestroy removes it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioSource::Awake() {
  AudioSystem::get().add(this);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
  // Uses find and tests for null, as the system may not exist at this point.
  if (AudioSystem* s = AudioSystem::find()) s->remove(this);
}

void AudioSource::setPitch(float pitch) {
  pitch_ = std::clamp(pitch, 0.05f, 4.0f);
  if (playing_)
    if (AudioSystem* s = AudioSystem::find(); s && s->backend()) s->backend()->changed(*this);
}

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  AudioSystem& system = AudioSystem::get();
  // Playing again restarts from zero, so the backend first stops the running sound.
  if (playing_ && system.backend()) system.backend()->stop(*this);
  playing_ = true;
  time_ = 0.0f;
  if (system.backend()) system.backend()->play(*this);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  time_ = 0.0f;
  if (AudioSystem* s = AudioSystem::find(); s && s->backend()) s->backend()->stop(*this);
}

void AudioSource::advance(float realSeconds) {
  if (!playing_ || !clip) return;
  time_ += realSeconds * pitch_;
  const float length = clip->length();
  if (length <= 0.0f) {
    Stop();
  } else if (time_ >= length) {
    // Looping keeps the overshoot: with a length of 2 s, a position of 2.25 becomes 0.25.
    if (loop)
      time_ = std::fmod(time_, length);
    else
      Stop();
  }
}

}  // namespace engine
