#pragma once
#include <memory>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

// A sound resource ("Sound/Sound_2001" → Sound/Sound_2001.wav). The engine core reads only the
// header (length, channels, rate) so headless runs keep time; an audio backend decodes the
// file itself and keeps its decoded form in `backendData`.
class AudioClip : public Asset {
 public:
  AudioClip(std::string filePath, float length, int channels, int frequency)
      : filePath_(std::move(filePath)),
        length_(length),
        channels_(channels),
        frequency_(frequency) {}

  const std::string& filePath() const { return filePath_; }
  float length() const { return length_; }  // seconds
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }

  // The backend's decoded sound, made on first play.
  std::shared_ptr<void> backendData;

  // WAV (PCM) files; a file that is not one is refused with a log line.
  static void RegisterAssetKind();
  // Reads a WAV header from memory; nullptr (reason in *error) when it is not PCM WAV.
  static std::shared_ptr<AudioClip> FromWav(const std::string& bytes, const std::string& filePath,
                                            std::string* error = nullptr);

 private:
  std::string filePath_;
  float length_;
  int channels_;
  int frequency_;
};

}  // namespace engine
