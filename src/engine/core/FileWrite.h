#pragma once
#include <string>
#include <string_view>

namespace engine {

// Writes a whole file or nothing: the bytes go to a temporary file beside `path`, which is
// flushed to disk, checked and then renamed over `path`. On any failure the temporary file is
// removed, `path` is left as it was and `why` says what went wrong (for example "No space left
// on device"). A `path` that is a folder, or not a regular file, is refused.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// The one-line reason a file cannot be written to `path` before anything is made: the folder
// is missing or `path` is a folder or not a regular file. Empty when it looks writable.
std::string fileTargetProblem(const std::string& path);

}  // namespace engine
