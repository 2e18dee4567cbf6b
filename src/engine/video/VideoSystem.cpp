/*
 * Passes unscaled time to the registered players and opens decoders through the installed factory.
 * Players are held as plain pointers, so each must be removed before it is destroyed.
 */
#include "engine/video/VideoSystem.h"

#include <algorithm>

#include "engine/video/VideoPlayer.h"

namespace engine {

VideoSystem& VideoSystem::get() {
  return Engine::current().system<VideoSystem>();
}

VideoSystem* VideoSystem::find() {
  if (!Engine::hasCurrent()) return nullptr;
  return Engine::current().findSystem<VideoSystem>();
}

std::unique_ptr<VideoDecoder> VideoSystem::openDecoder(const std::string& file) const {
  return factory_ ? factory_(file) : nullptr;
}

void VideoSystem::add(VideoPlayer* player) {
  if (std::find(players_.begin(), players_.end(), player) == players_.end())
    players_.push_back(player);
}

void VideoSystem::remove(VideoPlayer* player) {
  std::erase(players_, player);
}

void VideoSystem::update(float /*scaledDelta*/, float unscaledDelta) {
  // Indexing with a fresh size check stays valid if a player is added during the loop.
  for (size_t i = 0; i < players_.size(); ++i) players_[i]->advance(unscaledDelta);
}

}  // namespace engine
