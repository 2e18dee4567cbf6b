/*
 * Plays sources on SDL2_mixer channels. Two tables work together: channels_ maps a source to the
 * channel it last got, and gChannelOwner says which source that channel was last given to.
 * Stopping or changing a source touches the channel only when both agree.
 */
#include "engine/backend/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine::audio {
namespace {

constexpr int kChannels = 64;

// The source each channel plays, so a channel that ends on its own can be told apart from
// one handed to a new source.
const AudioSource* gChannelOwner[kChannels] = {};

// MIX_MAX_VOLUME is 128, so a volume of 0.5 gives 64 and anything above 1 gives 128.
int mixVolume(const AudioSource& s) {
  return s.mute ? 0 : static_cast<int>(std::clamp(s.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Has to match the size of gChannelOwner, which is indexed by channel.
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<MixerAudio>(new MixerAudio());
}

MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);
  std::fill(std::begin(gChannelOwner), std::end(gChannelOwner), nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::play(AudioSource& source) {
  AudioClip& clip = *source.clip;
  if (!clip.backendData) {
    Mix_Chunk* chunk = Mix_LoadWAV(clip.filePath().c_str());
    if (!chunk) {
      Log::Warning("audio: cannot decode ", clip.filePath(), ": ", Mix_GetError());
      clip.backendData = std::shared_ptr<void>(static_cast<void*>(nullptr), [](void*) {});
      return;
    }
    // The chunk is freed with the last reference to the clip's data, so sources sharing a clip
    // decode it once.
    clip.backendData =
        std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  }
  auto* chunk = static_cast<Mix_Chunk*>(clip.backendData.get());
  if (!chunk) return;
  // Channel -1 takes the first free one; a loop count of -1 repeats until halted, 0 plays once.
  const int channel = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
  // With no channel free the mixer returns -1 and the source stays unheard.
  if (channel < 0 || channel >= kChannels) return;
  gChannelOwner[channel] = &source;
  channels_[&source] = channel;
  Mix_Volume(channel, mixVolume(source));
}

void MixerAudio::stop(AudioSource& source) {
  auto it = channels_.find(&source);
  if (it == channels_.end()) return;
  // The channel may have ended and gone to another source since; halting it then would cut that
  // one off.
  if (gChannelOwner[it->second] == &source) {
    Mix_HaltChannel(it->second);
    gChannelOwner[it->second] = nullptr;
  }
  channels_.erase(it);
}

void MixerAudio::changed(AudioSource& source) {
  auto it = channels_.find(&source);
  if (it != channels_.end() && gChannelOwner[it->second] == &source)
    Mix_Volume(it->second, mixVolume(source));
}

}  // namespace engine::audio
