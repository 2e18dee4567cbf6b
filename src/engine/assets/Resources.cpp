/*
 * Maps resource paths without extension to files under one root folder, loads them through the
 * loader of their kind and caches the results. The kinds, the cache and the root live in one
 * function-local State, and every lookup by kind first makes sure the built-in kinds are
 * registered. A load normalises the path, tries the cache, has findFile pick a file that the kind
 * claims, then runs the loader. loadAll lists one folder and sends each name back through load, so
 * both share the same cache entries.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/assets/FileText.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"

#ifndef KR_ASSETS_DIR
#define KR_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Kind {
  std::string name;
  std::vector<std::string> extensions;
  Resources::Loader loader;
  int sequence = 0;  // registration order: on equal extensions the later kind wins
};

struct State {
  std::string root = KR_ASSETS_DIR;
  std::map<std::type_index, Kind> kinds;
  // Key: kind name, a NUL, the normalised path.
  std::map<std::string, std::shared_ptr<Asset>> cache;
  int registrations = 0;
};

// Built on the first call, so a kind can be registered from another file's static initialiser
// whatever the order of initialisation.
State& state() {
  static State s;
  return s;
}

// The built-in kinds are known before any lookup, so a ".prefab.json" file is never listed as
// a text asset just because no template was loaded yet.
void ensureBuiltIns() {
  static bool done = false;
  if (done) return;
  // Set before the registrations: each of them comes back here through registerKind and would
  // otherwise recurse without end.
  done = true;
  TextAsset::RegisterAssetKind();
  GameObjectTemplate::RegisterAssetKind();
  SceneAsset::RegisterAssetKind();
}

// The size test comes first because the subtraction would wrap round for a suffix longer than the
// string.
bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Strips surrounding slashes; refuses paths that climb out of the root or are absolute.
std::optional<std::string> normalise(const std::string& path) {
  std::string p = path;
  // Backslashes are converted first, so that a ".." between them is also seen as a segment below.
  std::replace(p.begin(), p.end(), '\\', '/');
  while (!p.empty() && p.back() == '/') p.pop_back();
  // Trailing slashes are already gone: "Data/" has become "Data" and "/" an empty path, which load
  // refuses but loadAll takes as the root folder. A slash still in front means an absolute path.
  if (!p.empty() && p.front() == '/') return std::nullopt;
  std::istringstream parts(p);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part == "..") return std::nullopt;
  return p;
}

// The longest registered extension the file name ends with, and the kind owning it.
const Kind* claimant(const std::string& fileName, size_t* extLength) {
  const Kind* best = nullptr;
  size_t bestLen = 0;
  // "map_1.scene.json" ends with both ".json" (5 characters) and ".scene.json" (11), so the scene
  // kind gets it. A file name that is nothing but an extension has no resource name left and is
  // skipped.
  for (const auto& [key, kind] : state().kinds) {
    for (const auto& ext : kind.extensions) {
      if (fileName.size() <= ext.size() || !endsWith(fileName, ext)) continue;
      if (ext.size() > bestLen ||
          (ext.size() == bestLen && best && kind.sequence > best->sequence)) {
        best = &kind;
        bestLen = ext.size();
      }
    }
  }
  if (extLength) *extLength = bestLen;
  return best;
}

std::string lastSegment(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void Resources::setRoot(const std::string& path) {
  state().root = path;
  // Cache keys hold the relative path only, so entries from the old root would otherwise answer
  // for the new one. Assets held elsewhere live on through their shared_ptr.
  state().cache.clear();
}

const std::string& Resources::root() {
  return state().root;
}

bool Resources::hasKind(std::type_index kind) {
  // With the built-ins in place, kindOf has to register only the other kinds, such as AudioClip,
  // on first use.
  ensureBuiltIns();
  return state().kinds.count(kind) != 0;
}

void Resources::registerKind(std::type_index kind, const std::string& kindName,
                             std::vector<std::string> extensions, Loader loader) {
  ensureBuiltIns();  // built-ins first, so a module's kind wins a tie with them
  State& st = state();
  // Registering a type again replaces its loader and gives it a new, highest sequence, so it then
  // wins ties too. Assets already cached stay as they are.
  st.kinds[kind] = Kind{kindName, std::move(extensions), std::move(loader), ++st.registrations};
}

namespace {

// The log line for a file that could not be read; true when it was.
bool reported(FileTextStatus status, const std::string& filePath, const std::string& error) {
  switch (status) {
    case FileTextStatus::Read:
      return true;
    case FileTextStatus::Missing:
      Log::Error("Resources: cannot open '", filePath, "'");
      return false;
    case FileTextStatus::Refused:
      Log::Error("Resources: ", error);
      return false;
  }
  // Reached only by a value outside the three cases, which counts as not read.
  return false;
}

}  // namespace

bool Resources::CheckFile(const std::string& filePath, uintmax_t& size) {
  std::string error;
  const FileTextStatus status = checkFileText(filePath, size, &error);
  return reported(status, filePath, error);
}

bool Resources::ReadFile(const std::string& filePath, std::string& out) {
  std::string error;
  const FileTextStatus status = readFileText(filePath, out, &error);
  return reported(status, filePath, error);
}

// Returns an empty string for an unknown kind, a refused path or no matching file. Extensions are
// tried in the order they were registered, so for a text asset "a.json" is found before "a.txt".
std::string Resources::findFile(std::type_index kindKey, const std::string& path) {
  ensureBuiltIns();
  auto it = state().kinds.find(kindKey);
  if (it == state().kinds.end()) return {};
  auto normal = normalise(path);
  if (!normal || normal->empty()) return {};
  const Kind& kind = it->second;
  const std::string name = lastSegment(*normal);
  for (const auto& ext : kind.extensions) {
    // A file claimed by a kind with a longer extension is not ours ("X.prefab" + ".json").
    if (claimant(name + ext, nullptr) != &kind) continue;
    // The extension is appended as text, so a dot in the name survives: "a.b" becomes "a.b.json".
    fs::path file = fs::path(state().root) / (*normal + ext);
    // With an error_code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return file.string();
  }
  return {};
}

std::shared_ptr<Asset> Resources::load(std::type_index kindKey, const std::string& path) {
  ensureBuiltIns();
  auto it = state().kinds.find(kindKey);
  if (it == state().kinds.end()) {
    Log::Error("Resources: no loader registered for the kind of '", path, "'");
    return nullptr;
  }
  const Kind& kind = it->second;
  auto normal = normalise(path);
  if (!normal || normal->empty()) {
    Log::Warning("Resources: refused path '", path, "'");
    return nullptr;
  }
  // The NUL is added as a char; a "\0" string literal would append nothing, and name and path
  // would run together.
  const std::string key = kind.name + '\0' + *normal;
  if (auto cached = state().cache.find(key); cached != state().cache.end()) return cached->second;

  const std::string file = findFile(kindKey, *normal);
  if (file.empty()) {
    Log::Debug("Resources: no ", kind.name, " at '", *normal, "'");
    return nullptr;
  }
  AssetSource source{*normal, file, lastSegment(*normal)};
  std::shared_ptr<Asset> asset = kind.loader(source);
  if (!asset) {
    Log::Error("Resources: could not load ", kind.name, " '", *normal, "' from '", file, "'");
    return nullptr;
  }
  asset->setSource(source);
  // Only a finished asset is cached. A failed load leaves no entry, so the next call looks for the
  // file again.
  state().cache.emplace(key, asset);
  return asset;
}

std::vector<std::shared_ptr<Asset>> Resources::loadAll(std::type_index kindKey,
                                                       const std::string& folder) {
  ensureBuiltIns();
  std::vector<std::shared_ptr<Asset>> out;
  auto it = state().kinds.find(kindKey);
  auto normal = normalise(folder);
  // Unlike load, an empty path is accepted here and lists the root folder itself.
  if (it == state().kinds.end() || !normal) {
    Log::Warning("Resources: cannot list '", folder, "'");
    return out;
  }
  const Kind& kind = it->second;
  fs::path dir = fs::path(state().root) / *normal;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    Log::Debug("Resources: no folder '", *normal, "'");
    return out;
  }
  std::vector<std::string> names;
  // A directory error ends the loop without throwing; the names gathered so far are still loaded.
  for (fs::directory_iterator entry(dir, ec), end; !ec && entry != end; entry.increment(ec)) {
    if (!entry->is_regular_file(ec)) continue;
    const std::string fileName = entry->path().filename().string();
    size_t extLength = 0;
    if (claimant(fileName, &extLength) != &kind) continue;
    // "map_1.scene.json" is 16 characters, less 11 for the extension, which leaves "map_1".
    names.push_back(fileName.substr(0, fileName.size() - extLength));
  }
  // Directory order is unspecified, and unique drops only neighbouring duplicates, so the sort has
  // to come first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());  // "a.json" and "a.txt"
  for (const auto& name : names) {
    // In the root folder the name stands alone, since normalise would refuse "/name".
    auto asset = load(kindKey, normal->empty() ? name : *normal + "/" + name);
    if (asset) out.push_back(std::move(asset));
  }
  return out;
}

size_t Resources::UnloadUnusedAssets() {
  size_t dropped = 0;
  auto& cache = state().cache;
  // Repeat: an asset dropped now may have been the last holder of another one.
  for (size_t pass = 1; pass > 0;) {
    // Say A holds B and B comes first in the map: pass one skips B and drops A, pass two drops B,
    // pass three drops nothing and ends the loop, so the result is 2.
    pass = 0;
    for (auto it = cache.begin(); it != cache.end();) {
      // A count of 1 means that the cache is the only holder.
      if (it->second.use_count() == 1) {
        it = cache.erase(it);
        ++pass;
      } else {
        ++it;
      }
    }
    dropped += pass;
  }
  return dropped;
}

size_t Resources::cachedCount() {
  return state().cache.size();
}

}  // namespace engine
