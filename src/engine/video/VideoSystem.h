#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class VideoPlayer;

// Decodes one video file into RGBA frames (rows top to bottom).
class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual double duration() const = 0;  // seconds
  // Writes the frame shown at `seconds` (0..duration) into `rgba` (width × height × 4); false
  // when that frame is already the one last written, or nothing could be decoded.
  virtual bool frameAt(double seconds, std::vector<uint8_t>& rgba) = 0;
};

// Every video player of one engine, advanced on the unscaled clock (the guide plays its video
// while the game is frozen). Without a decoder factory (headless) players keep time and show
// no pictures: the null backend.
class VideoSystem : public EngineSystem {
 public:
  using DecoderFactory = std::function<std::unique_ptr<VideoDecoder>(const std::string& file)>;

  static VideoSystem& get();
  static VideoSystem* find();

  void update(float scaledDelta, float unscaledDelta) override;
  void setDecoderFactory(DecoderFactory factory) { factory_ = std::move(factory); }
  std::unique_ptr<VideoDecoder> openDecoder(const std::string& file) const;

  void add(VideoPlayer* player);
  void remove(VideoPlayer* player);

 private:
  std::vector<VideoPlayer*> players_;
  DecoderFactory factory_;
};

}  // namespace engine
