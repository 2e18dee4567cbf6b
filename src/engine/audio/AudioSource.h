#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays a clip, once or looping. The audio system keeps each playing source's time on the
// real (unscaled) clock, times its pitch, so isPlaying and time() are the same with or
// without a sound card. Disabling the source or its object stops it.
class AudioSource : public Component {
 public:
  const char* typeName() const override { return "AudioSource"; }
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1.0f;
  bool mute = false;

  float pitch() const { return pitch_; }
  void setPitch(float pitch);  // clamped to 0.05..4

  // From the start; nothing without a clip or while disabled.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }  // seconds into the clip

  // The audio system's step.
  void advance(float realSeconds);

 private:
  float pitch_ = 1.0f;
  bool playing_ = false;
  float time_ = 0.0f;
};

}  // namespace engine
