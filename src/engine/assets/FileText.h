#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// The largest file the game reads whole as text (tables, scenes, templates): far above any
// shipped file.
inline constexpr size_t kMaxTextFileBytes = 64u << 20;

enum class FileTextStatus { Read, Missing, Refused };

// Reads a whole file. Deliberate: only a regular file is opened, and only up to `maxBytes`, so a
// named pipe does not block the reader and a device does not feed it forever; such a path is
// Refused with the reason in `error`.
FileTextStatus readFileText(const std::string& path, std::string& out, std::string* error = nullptr,
                            size_t maxBytes = kMaxTextFileBytes);

// The checks readFileText makes, without reading: the file's size in `size`.
FileTextStatus checkFileText(const std::string& path, uintmax_t& size, std::string* error = nullptr,
                             size_t maxBytes = kMaxTextFileBytes);

}  // namespace engine
