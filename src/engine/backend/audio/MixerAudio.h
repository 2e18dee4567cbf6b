#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioSystem.h"

namespace engine::audio {

// Sources heard through SDL2_mixer: each playing source gets a mixer channel (64 of them:
// the game's one music source and up to 60 effects fit), clips are decoded on first play and
// kept with the clip. Pitch changes keep time in the engine but are not heard (the mixer has
// no resampling per channel).
class MixerAudio : public AudioBackend {
 public:
  // nullptr (reason in *error) when there is no audio device.
  static std::unique_ptr<MixerAudio> open(std::string* error = nullptr);
  ~MixerAudio() override;

  void play(AudioSource& source) override;
  void stop(AudioSource& source) override;
  void changed(AudioSource& source) override;

 private:
  MixerAudio() = default;
  std::unordered_map<const AudioSource*, int> channels_;
};

}  // namespace engine::audio
