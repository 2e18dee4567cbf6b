/*
 * Works out the length, channel count and sample rate of a WAV file from its chunk headers,
 * without decoding samples. parseWav walks the chunks through a read callback, so FromWav can
 * serve it from memory and the resource loader from a file stream. The walk ends at the first data
 * chunk, which must come after the fmt chunk. The reason for a failure goes back through *error,
 * and the loader logs it.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Each byte passes through uint8_t, since a signed char of 0x80 or more would spread its sign into
// the higher bits. The bytes 44 AC 00 00 (hex) give 44100. The caller makes sure that four bytes
// exist from `at`.
uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// The header walk over any bytes: `total` of them, `read(at, n)` giving the n from `at` (all
// within total).
template <typename Read>
std::shared_ptr<AudioClip> parseWav(size_t total, Read&& read, const std::string& filePath,
                                    std::string* error) {
  auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (total < 12) return fail("not a RIFF/WAVE file");
  if (const std::string head = read(0, 12);
      head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0)
    return fail("not a RIFF/WAVE file");
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  size_t at = 12;
  // Needs a whole 8-byte chunk header, which also keeps body within total, so that total - body
  // below cannot wrap.
  while (at + 8 <= total) {
    const std::string chunk = read(at, 8);
    const std::string id = chunk.substr(0, 4);
    const uint32_t size = le32(chunk, 4);
    const size_t body = at + 8;
    if (id == "fmt ") {
      // Only the first 16 bytes of the chunk are used; a longer one is accepted and the rest
      // skipped.
      if (size < 16 || body + 16 > total) return fail("short fmt chunk");
      const std::string f = read(body, 16);
      if (le16(f, 0) != 1) return fail("not PCM");
      channels = le16(f, 2);
      rate = static_cast<int>(le32(f, 4));
      bits = le16(f, 14);
      haveFormat = channels > 0 && rate > 0 && (bits == 8 || bits == 16);
      if (!haveFormat) return fail("unsupported channels, rate or sample size");
    } else if (id == "data") {
      // Past this check channels and bits / 8 are not zero, so the division below is valid.
      if (!haveFormat) return fail("data before fmt");
      // A truncated file plays what it holds.
      const size_t bytes = std::min<size_t>(size, total - body);
      // 88200 bytes of 16-bit stereo are 88200 / (2 * 2) = 22050 frames, or 0.5 seconds at a rate
      // of 44100.
      const double frames = double(bytes) / (channels * (bits / 8));
      return std::make_shared<AudioClip>(filePath, static_cast<float>(frames / rate), channels,
                                         rate);
    }
    // Chunks are padded to an even length: a size of 5 moves on by 6 bytes.
    at = body + size + (size & 1);
  }
  return fail("no data chunk");
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& b, const std::string& filePath,
                                              std::string* error) {
  return parseWav(
      b.size(), [&b](size_t at, size_t n) { return b.substr(at, n); }, filePath, error);
}

void AudioClip::RegisterAssetKind() {
  Resources::RegisterKind<AudioClip>(
      "AudioClip", {".wav"}, [](const AssetSource& source) -> std::shared_ptr<AudioClip> {
        // Only the chunk headers are read: the samples are the audio backend's to load, and a
        // headless run loads every clip of a map for its length alone.
        uintmax_t total = 0;
        // CheckFile has already logged the reason.
        if (!Resources::CheckFile(source.filePath, total)) return nullptr;
        std::ifstream in(source.filePath, std::ios::binary);
        if (!in) {
          Log::Error("Resources: '", source.filePath, "' cannot be opened");
          return nullptr;
        }
        auto read = [&in](size_t at, size_t n) {
          std::string part(n, '\0');  // a file cut meanwhile reads as zeros
          // A short read leaves the stream in a failed state, in which the next seek would fail
          // too.
          in.clear();
          in.seekg(static_cast<std::streamoff>(at));
          in.read(part.data(), static_cast<std::streamsize>(n));
          return part;
        };
        std::string why;
        auto clip = parseWav(static_cast<size_t>(total), read, source.filePath, &why);
        if (!clip) Log::Error("AudioClip ", source.resourcePath, ": ", why);
        return clip;
      });
}

}  // namespace engine
