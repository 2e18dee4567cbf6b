/*
 * Keeps a list of audio sources and drives their clocks from the unscaled frame delta, so slowing
 * the scaled clock does not slow sounds. The list holds plain pointers and owns nothing, so a
 * source has to be removed before it is destroyed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace engine {

AudioSystem& AudioSystem::get() {
  return Engine::current().system<AudioSystem>();
}

// Unlike get(), gives nullptr when there is no current engine, which suits calls made during
// teardown.
AudioSystem* AudioSystem::find() {
  if (!Engine::hasCurrent()) return nullptr;
  return Engine::current().findSystem<AudioSystem>();
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = std::move(backend);
}

void AudioSystem::add(AudioSource* source) {
  // A source added twice would be advanced twice per frame, doubling its speed.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void AudioSystem::remove(AudioSource* source) {
  std::erase(sources_, source);
}

void AudioSystem::update(float /*scaledDelta*/, float unscaledDelta) {
  // A source stopping itself does not change the list; index walk stays valid.
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->advance(unscaledDelta);
}

int AudioSystem::playingCount() const {
  return static_cast<int>(
      std::count_if(sources_.begin(), sources_.end(), [](auto* s) { return s->isPlaying(); }));
}

}  // namespace engine
