#include "engine/platform/Settings.h"
#include "engine/json/JsonText.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::map<std::string, std::string> g_set;
std::map<std::string, std::string> g_file;
}  // namespace

std::string Settings::environmentName(const std::string& key) {
  std::string name = "KETTLERUN_";
  for (char c : key)
    name += std::isalnum(static_cast<unsigned char>(c))
                ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                : '_';
  return name;
}

std::string Settings::get(const std::string& key, const std::string& fallback) {
  std::lock_guard lock(g_mutex);
  if (auto it = g_set.find(key); it != g_set.end()) return it->second;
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
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json j = parseJsonDocument(text.str());
  if (!j.is_object()) {
    Log::Error("settings file ", path, " is not a JSON object; its values are ignored");
    return false;
  }
  std::map<std::string, std::string> values;
  for (auto& [k, v] : j.items()) {
    if (!v.is_string()) {
      Log::Error("settings file ", path, ": \"", k, "\" is not a string; ignored");
      continue;
    }
    values[k] = v.get<std::string>();
  }
  std::lock_guard lock(g_mutex);
  g_file = std::move(values);
  return true;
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
