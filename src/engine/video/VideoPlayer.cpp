/*
 * Plays one clip by keeping a clock and asking the decoder for the picture at that time. Awake
 * joins the VideoSystem, whose updates call advance; Play and advance both end in showFrame, which
 * fills the texture.
 */
#include "engine/video/VideoPlayer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void VideoPlayer::Awake() {
  VideoSystem::get().add(this);
  if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
  Stop();
}

void VideoPlayer::OnDestroy() {
  if (VideoSystem* s = VideoSystem::find()) s->remove(this);
}

void VideoPlayer::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  // The clip is remembered even when opening fails, so replaying it does not try to open it again.
  if (openedClip_ != clip.get()) {
    openedClip_ = clip.get();
    decoder_ = VideoSystem::get().openDecoder(clip->filePath());
    texture_.reset();
    if (decoder_ && (decoder_->width() < 1 || decoder_->height() < 1)) decoder_.reset();
  }
  playing_ = true;
  time_ = 0.0;
  showFrame();
}

void VideoPlayer::Stop() {
  playing_ = false;
  time_ = 0.0;
}

void VideoPlayer::advance(float realSeconds) {
  if (!playing_) return;
  time_ += realSeconds;
  const double length = this->length();
  if (length > 0.0 && time_ >= length) {
    if (isLooping) {
      // Keeps the overshoot: 10.5 s in a 10 s clip continues at 0.5 s.
      time_ = std::fmod(time_, length);
    } else {
      time_ = length;
      playing_ = false;
    }
  }
  showFrame();
}

void VideoPlayer::showFrame() {
  if (!decoder_) return;
  if (!texture_)
    texture_ = std::make_shared<UITexture>(clip->name(), decoder_->width(), decoder_->height());
  if (!decoder_->frameAt(time_, texture_->mutablePixels())) return;
  texture_->markDirty(0, texture_->height());
  ++framesShown_;
}

}  // namespace engine
