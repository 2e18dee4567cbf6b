#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoSystem.h"

namespace engine {

// Plays a video clip, looping by default, into a texture the UI shows (an Image with a
// sprite over `texture()`). The clip's frames come from the video backend; headless the
// player keeps time only. Disabling the player stops it.
class VideoPlayer : public Component {
 public:
  const char* typeName() const override { return "VideoPlayer"; }
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::shared_ptr<VideoClip> clip;
  bool isLooping = true;
  bool playOnAwake = false;

  void Play();  // from the start
  void Stop();
  bool isPlaying() const { return playing_; }
  double time() const { return time_; }
  // Seconds of the clip; 0 while unknown (no backend, or not opened yet).
  double length() const { return decoder_ ? decoder_->duration() : 0.0; }
  // The picture, once a frame has been decoded; nullptr before and headless.
  const std::shared_ptr<UITexture>& texture() const { return texture_; }
  int framesShown() const { return framesShown_; }

  void advance(float realSeconds);

 private:
  void showFrame();

  std::unique_ptr<VideoDecoder> decoder_;
  std::shared_ptr<UITexture> texture_;
  const VideoClip* openedClip_ = nullptr;
  bool playing_ = false;
  double time_ = 0.0;
  int framesShown_ = 0;
};

}  // namespace engine
