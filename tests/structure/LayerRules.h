#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The include rules of docs/layers.md, checked on a source tree:
// - the engine core (src/engine/ outside backend/) includes only the engine core and no device
//   library header;
// - a device backend (src/engine/backend/<name>/) includes the engine core and backends;
// - a game folder includes the engine core and the folders its row of the layer table names,
//   never a backend, and no device, Bullet or Detour header;
// - src/app/ includes anything;
// - a folder under src/ without a row in the table is itself a fault.
struct LayerTable {
  // Game folder -> the folders it may include (itself among them).
  std::map<std::string, std::set<std::string>> allowed;
};

// Reads the table CMake writes: one line per folder, "<folder>: <folder> <folder> ...".
LayerTable readLayerTable(const std::filesystem::path& file);

// Reads the game-folder rows of docs/layers.md: "| `folder` | `kr_target` | `dep`, `dep` |".
// The folder itself is added to its own set.
LayerTable readLayerDoc(const std::filesystem::path& file);

// Every include under `srcRoot` that breaks the rules, as "file:line: why" (paths relative to
// srcRoot's parent, so they read as "src/frame/Loading.cpp").
std::vector<std::string> findLayerViolations(const std::filesystem::path& srcRoot,
                                             const LayerTable& table);
