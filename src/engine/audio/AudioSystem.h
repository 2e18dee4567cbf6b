#pragma once
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class AudioSource;

// What makes sources heard: the SDL2_mixer backend on a desktop or phone; none headless,
// where sources still keep time.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(AudioSource& source) = 0;
  virtual void stop(AudioSource& source) = 0;
  // Volume, mute or pitch changed while playing.
  virtual void changed(AudioSource& source) = 0;
};

// Every audio source of one engine; advances the playing ones each frame.
class AudioSystem : public EngineSystem {
 public:
  static AudioSystem& get();
  static AudioSystem* find();

  void update(float scaledDelta, float unscaledDelta) override;

  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend* backend() const { return backend_.get(); }

  void add(AudioSource* source);
  void remove(AudioSource* source);
  const std::vector<AudioSource*>& sources() const { return sources_; }
  int playingCount() const;

 private:
  std::vector<AudioSource*> sources_;
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
