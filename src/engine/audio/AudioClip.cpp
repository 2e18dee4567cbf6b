#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& b, const std::string& filePath,
                                              std::string* error) {
  auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    return fail("not a RIFF/WAVE file");
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = le32(b, at + 4);
    const size_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > b.size()) return fail("short fmt chunk");
      if (le16(b, body) != 1) return fail("not PCM");
      channels = le16(b, body + 2);
      rate = static_cast<int>(le32(b, body + 4));
      bits = le16(b, body + 14);
      haveFormat = channels > 0 && rate > 0 && (bits == 8 || bits == 16);
      if (!haveFormat) return fail("unsupported channels, rate or sample size");
    } else if (id == "data") {
      if (!haveFormat) return fail("data before fmt");
      // A truncated file plays what it holds.
      const size_t bytes = std::min<size_t>(size, b.size() - body);
      const double frames = double(bytes) / (channels * (bits / 8));
      return std::make_shared<AudioClip>(filePath, static_cast<float>(frames / rate), channels,
                                         rate);
    }
    at = body + size + (size & 1);
  }
  return fail("no data chunk");
}

void AudioClip::RegisterAssetKind() {
  Resources::RegisterKind<AudioClip>("AudioClip", {".wav"},
                                     [](const AssetSource& source) -> std::shared_ptr<AudioClip> {
                                       std::string bytes;
                                       if (!Resources::ReadFile(source.filePath, bytes))
                                         return nullptr;
                                       std::string why;
                                       auto clip = FromWav(bytes, source.filePath, &why);
                                       if (!clip)
                                         Log::Error("AudioClip ", source.resourcePath, ": ", why);
                                       return clip;
                                     });
}

}  // namespace engine
