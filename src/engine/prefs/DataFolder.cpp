/*
 * Decides where writable data lives and creates that folder on request. path walks the candidates
 * from override to computed default, and ensure turns its answer into an existing directory or an
 * error. The override, platform default and scratch flag share one mutex; the environment is read
 * outside it.
 */
#include "engine/prefs/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::mutex g_mutex;
std::string g_override;
std::string g_platformDefault;
bool g_scratch = false;

// Empty stays empty, since an empty string means "not chosen" here; a lone "/" would name the root
// folder.
std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

}  // namespace

void DataFolder::set(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_override = withSlash(path);
  g_scratch = false;
}

void DataFolder::setScratch(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_override = withSlash(path);
  // An empty path removes the override, and then there is no scratch folder either.
  g_scratch = !g_override.empty();
}

bool DataFolder::scratch() {
  std::lock_guard lock(g_mutex);
  return g_scratch;
}

void DataFolder::setPlatformDefault(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_platformDefault = withSlash(path);
}

void DataFolder::reset() {
  std::lock_guard lock(g_mutex);
  g_override.clear();
  g_platformDefault.clear();
  g_scratch = false;
}

std::string DataFolder::linuxDefault(const char* xdgDataHome, const char* home) {
  std::string base;
  if (xdgDataHome && *xdgDataHome) {
    base = withSlash(xdgDataHome);
  } else if (home && *home) {
    // "/home/user" leads to "/home/user/.local/share/Kettlerun/kettlerun/".
    base = withSlash(home) + ".local/share/";
  } else {
    // No home at all (a bare service account): keep the data next to the working folder.
    base = "./";
  }
  return base + "Kettlerun/kettlerun/";
}

std::string DataFolder::path() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_override.empty()) return g_override;
  }
  if (const char* env = std::getenv("KETTLERUN_DATA_DIR"); env && *env) return withSlash(env);
  {
    std::lock_guard lock(g_mutex);
    if (!g_platformDefault.empty()) return g_platformDefault;
  }
  return linuxDefault(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string DataFolder::ensure(std::string* error) {
  std::string folder = path();
  std::error_code ec;
  // "/data/prefs/" becomes "/data/prefs", so that a plain file of that name is seen for what it
  // is.
  const std::filesystem::path bare = std::filesystem::path(folder).parent_path();  // no '/'
  if (std::filesystem::exists(bare, ec) && !std::filesystem::is_directory(bare, ec))
    ec.clear();  // reported below as what it is
  else
    std::filesystem::create_directories(folder, ec);
  // A failed creation and a path that is still no directory both end here; ec picks the wording.
  if (ec || !std::filesystem::is_directory(bare, ec)) {
    const std::string why = "cannot use the data folder \"" + folder +
                            "\": " + (ec ? ec.message() : std::string("not a directory"));
    Log::Error("DataFolder: ", why);
    if (error) *error = why;
    return {};
  }
  return folder;
}

}  // namespace engine
