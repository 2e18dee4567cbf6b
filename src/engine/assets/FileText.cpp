/*
 * Loads a file whole into a string, but only after its kind and size have been checked without
 * opening it. The check is also callable alone, and the reader passes its verdict on unchanged.
 */
#include "engine/assets/FileText.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

FileTextStatus checkFileText(const std::string& path, uintmax_t& size, std::string* error,
                             size_t maxBytes) {
  namespace fs = std::filesystem;
  auto refuse = [&](const std::string& why) {
    if (error) *error = "'" + path + "' " + why;
    return FileTextStatus::Refused;
  };
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // Missing leaves `error` untouched, so a caller can treat an absent file as normal.
  if (ec || !fs::exists(st)) return FileTextStatus::Missing;
  if (!fs::is_regular_file(st)) return refuse("is not a regular file; not read");
  size = fs::file_size(path, ec);
  if (ec) return refuse("cannot be read: " + ec.message());
  if (size > maxBytes)
    return refuse("is " + std::to_string(size) + " bytes, more than the " +
                  std::to_string(maxBytes) + " a text file may have; not read");
  return FileTextStatus::Read;
}

FileTextStatus readFileText(const std::string& path, std::string& out, std::string* error,
                            size_t maxBytes) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = "'" + path + "' " + why;
    return FileTextStatus::Refused;
  };
  uintmax_t size = 0;
  if (const FileTextStatus checked = checkFileText(path, size, error, maxBytes);
      checked != FileTextStatus::Read)
    return checked;
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("cannot be opened");
  std::ostringstream buffer;
  // An empty file sets the fail bit on `buffer`, not on `in`, so it still ends as Read with an
  // empty string.
  buffer << in.rdbuf();
  if (in.bad()) return refuse("cannot be read");
  out = std::move(buffer).str();
  // The size is tested again because the file may have grown after the first check.
  if (out.size() > maxBytes) {
    out.clear();
    return refuse("grew while it was read; not read");
  }
  return FileTextStatus::Read;
}

}  // namespace engine
