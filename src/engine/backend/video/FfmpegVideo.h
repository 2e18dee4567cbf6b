#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/VideoSystem.h"

namespace engine::video {

// Decodes a clip with FFmpeg (libavformat, libavcodec, libswscale) into RGBA frames, in order;
// asking for an earlier time (a loop) seeks back to the start.
std::unique_ptr<VideoDecoder> openFfmpegDecoder(const std::string& file);

// Writes RGBA frames (rows top to bottom) as an MPEG-4 part 2 video in an MP4 file, for the
// clip generator. Deterministic for the same frames (no encoder threads, fixed settings).
class FfmpegEncoder {
 public:
  // nullptr (reason in *error) when the file or the encoder cannot be opened.
  static std::unique_ptr<FfmpegEncoder> create(const std::string& file, int width, int height,
                                               int fps, std::string* error = nullptr);
  ~FfmpegEncoder();
  bool addFrame(const std::vector<uint8_t>& rgba);
  // Flushes and closes the file; false when writing failed.
  bool finish();

 private:
  struct State;
  explicit FfmpegEncoder(std::unique_ptr<State> s);
  bool send(bool flush);
  std::unique_ptr<State> s_;
};

}  // namespace engine::video
