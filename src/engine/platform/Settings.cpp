/*
 * Keeps process-wide settings in two maps, one filled by set() and one by loadFile(), with the
 * environment consulted between them on each get(). One mutex guards both maps, and loadFile()
 * parses before taking it, so readers see either the old file's values or the new ones.
 */
#include "engine/platform/Settings.h"
#include "engine/json/JsonText.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::map<std::string, std::string> g_set;
std::map<std::string, std::string> g_file;
}  // namespace

std::string Settings::environmentName(const std::string& key) {
  std::string name = "KETTLERUN_";
  // Different keys can share a variable: "a.b" and "a-b" both give KETTLERUN_A_B.
  for (char c : key)
    name += std::isalnum(static_cast<unsigned char>(c))
                ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                : '_';
  return name;
}

std::string Settings::get(const std::string& key, const std::string& fallback) {
  std::lock_guard lock(g_mutex);
  if (auto it = g_set.find(key); it != g_set.end()) return it->second;
  // An empty variable counts as unset, so the file still gets its turn.
  if (const char* env = std::getenv(environmentName(key).c_str()); env && *env) return env;
  if (auto it = g_file.find(key); it != g_file.end()) return it->second;
  return fallback;
}

void Settings::set(const std::string& key, const std::string& value) {
  std::lock_guard lock(g_mutex);
  g_set[key] = value;
}

bool Settings::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  // One "key = value" a line; blank lines and lines starting with '#' say nothing.
  auto trim = [](std::string text) {
    // Binary mode leaves the '\r' of Windows line endings in place, so it is trimmed here.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
  };
  std::map<std::string, std::string> values;
  bool clean = true;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    // The first '=' splits the line, so "k = a=b" gives "a=b".
    const auto equals = line.find('=');
    const std::string key =
        equals == std::string::npos ? std::string() : trim(line.substr(0, equals));
    if (key.empty()) {
      Log::Warning("settings file ", path, " line ", number, ": not \"key = value\"; skipped");
      clean = false;
      continue;
    }
    // A repeated key keeps its last value.
    values[key] = trim(line.substr(equals + 1));
  }
  std::lock_guard lock(g_mutex);
  // Replaces the whole map, so keys absent from the new file are gone.
  g_file = std::move(values);
  return clean;
}

std::optional<std::string> Settings::explicitValue(const std::string& key) {
  std::lock_guard lock(g_mutex);
  if (auto it = g_set.find(key); it != g_set.end()) return it->second;
  return std::nullopt;
}

void Settings::unset(const std::string& key) {
  std::lock_guard lock(g_mutex);
  g_set.erase(key);
}

void Settings::reset() {
  std::lock_guard lock(g_mutex);
  g_set.clear();
  g_file.clear();
}

}  // namespace engine
