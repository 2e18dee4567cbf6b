/*
 * Checks the includes of the source files under a root against a table of allowed folders. The
 * table comes from one of two readers, for a plain text file or a Markdown document, and both put
 * a folder into its own set. The checker places each file by its path and then reads it line by
 * line. An include that resolves inside the root is judged by the places of both files; any other
 * is matched by name against the library patterns.
 */
#include "LayerRules.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Window, GL, sound and video libraries: only backends and the app see them.
const std::regex& deviceHeader() {
  static const std::regex re(
      R"(^(SDL2/|SDL(_\w+)?\.h$|GL/|GLES\d*/|EGL/|KHR/|AL/|libav\w*/|libsw\w*/|imgui))");
  return re;
}

// Physics and navigation libraries: the engine wraps them, game code never sees them.
const std::regex& engineLibraryHeader() {
  static const std::regex re(
      R"(^(btBullet|bullet/|BulletCollision/|BulletDynamics/|LinearMath/|recastnavigation/|Recast|Detour))");
  return re;
}

enum class Kind { EngineCore, Backend, App, Game, Unknown };

struct Place {
  Kind kind = Kind::Unknown;
  std::string folder;  // the game folder, the backend name, or the unknown folder
};

// Needs a path relative to the source root. A file lying directly in the root has no folder and
// becomes Unknown with an empty name. The engine and app folders are recognised before the table
// is asked, so they need no row.
Place placeOf(const fs::path& relToSrc, const LayerTable& table) {
  std::vector<std::string> parts;
  for (const auto& p : relToSrc) parts.push_back(p.string());
  if (parts.size() < 2) return {Kind::Unknown, ""};
  if (parts[0] == "engine") {
    // engine/backend/sdl/Window.h has four parts and belongs to backend sdl; a file directly in
    // engine/backend has three and counts as engine core.
    if (parts[1] == "backend" && parts.size() > 3) return {Kind::Backend, parts[2]};
    return {Kind::EngineCore, "engine"};
  }
  if (parts[0] == "app") return {Kind::App, "app"};
  if (table.allowed.count(parts[0])) return {Kind::Game, parts[0]};
  return {Kind::Unknown, parts[0]};
}

bool isSource(const fs::path& p) {
  static const std::set<std::string> exts = {".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp"};
  return exts.count(p.extension().string()) > 0;
}

// The project file an include names, relative to srcRoot, or empty for an outside header.
fs::path resolveInclude(const fs::path& srcRoot, const fs::path& file, const std::string& name,
                        bool quoted) {
  // A quoted name is tried beside the including file first, as compilers do, then from the root.
  std::vector<fs::path> candidates;
  if (quoted) candidates.push_back(file.parent_path() / name);
  candidates.push_back(srcRoot / name);
  for (const auto& c : candidates) {
    std::error_code ec;
    if (!fs::is_regular_file(c, ec)) continue;
    // Canonical paths resolve parent steps, so ../battle/Map.h written in frame/ becomes
    // battle/Map.h and is judged by its real folder. A result that still begins with .. lies
    // outside the root and is passed over.
    const fs::path rel = fs::weakly_canonical(c).lexically_relative(fs::weakly_canonical(srcRoot));
    if (!rel.empty() && *rel.begin() != "..") return rel;
  }
  return {};
}

std::string describe(const Place& p) {
  switch (p.kind) {
    case Kind::EngineCore:
      return "the engine core";
    case Kind::Backend:
      return "backend " + p.folder;
    case Kind::App:
      return "app";
    case Kind::Game:
      return p.folder + "/";
    case Kind::Unknown:
      break;
  }
  return "?";
}

// Why `from` may not include `to`, or empty when it may.
std::string projectRule(const Place& from, const Place& to, const LayerTable& table) {
  if (to.kind == Kind::Unknown) return "";  // reported on the file itself
  switch (from.kind) {
    case Kind::App:
      return "";
    case Kind::Backend:
      if (to.kind == Kind::EngineCore || to.kind == Kind::Backend) return "";
      return "a backend includes only the engine";
    case Kind::EngineCore:
      if (to.kind == Kind::EngineCore) return "";
      return "the engine core includes only the engine core";
    case Kind::Game:
      if (to.kind == Kind::EngineCore) return "";
      // The lookup with at() finds its row, because placeOf gives Kind::Game only to folders
      // present in this same table.
      if (to.kind == Kind::Game && table.allowed.at(from.folder).count(to.folder)) return "";
      return from.folder + "/ may not include " + describe(to);
    case Kind::Unknown:
      break;
  }
  return "";
}

}  // namespace

// A file that cannot be opened gives an empty table and no error, so a caller has to check for a
// row it expects.
LayerTable readLayerTable(const fs::path& file) {
  LayerTable t;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string folder = trim(line.substr(0, colon));
    std::istringstream rest(line.substr(colon + 1));
    std::string dep;
    auto& set = t.allowed[folder];
    set.insert(folder);
    while (rest >> dep) set.insert(dep);
  }
  return t;
}

LayerTable readLayerDoc(const fs::path& file) {
  LayerTable t;
  std::ifstream in(file);
  std::string line;
  static const std::regex tick("`([^`]*)`");
  while (std::getline(in, line)) {
    if (line.rfind("|", 0) != 0) continue;
    std::vector<std::string> cells;
    std::istringstream row(line.substr(1));
    std::string cell;
    while (std::getline(row, cell, '|')) cells.push_back(trim(cell));
    // Keeps only rows whose second cell starts with a kr_ target in backticks, which drops a
    // table's heading and separator rows.
    if (cells.size() < 3 || cells[1].rfind("`kr_", 0) != 0) continue;
    std::smatch m;
    if (!std::regex_search(cells[0], m, tick)) continue;
    const std::string folder = m[1];
    auto& set = t.allowed[folder];
    set.insert(folder);
    for (std::sregex_iterator it(cells[2].begin(), cells[2].end(), tick), end; it != end; ++it)
      set.insert((*it)[1]);
  }
  return t;
}

std::vector<std::string> findLayerViolations(const fs::path& srcRoot, const LayerTable& table) {
  // Anchored at the start of the line, so an include behind // is ignored, while blanks around the
  // # are accepted.
  static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::vector<std::string> out;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(srcRoot))
    if (e.is_regular_file() && isSource(e.path())) files.push_back(e.path());
  // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  const fs::path base = srcRoot.parent_path();
  for (const auto& file : files) {
    const fs::path rel = file.lexically_relative(srcRoot);
    const std::string shown = file.lexically_relative(base).generic_string();
    const Place from = placeOf(rel, table);
    // Without a row there is nothing to judge the includes by, so the file gets one message and
    // its lines are not read.
    if (from.kind == Kind::Unknown) {
      out.push_back(shown + ": folder '" + from.folder + "' has no row in the layer table");
      continue;
    }
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, includeLine)) continue;
      const std::string name = m[2];
      const std::string where = shown + ":" + std::to_string(n) + ": ";
      const fs::path target = resolveInclude(srcRoot, file, name, m[1] == "\"");
      if (!target.empty()) {
        const std::string why = projectRule(from, placeOf(target, table), table);
        if (!why.empty()) out.push_back(where + why + " (" + target.generic_string() + ")");
        continue;
      }
      const bool device = std::regex_search(name, deviceHeader());
      const bool engineLib = std::regex_search(name, engineLibraryHeader());
      if (from.kind == Kind::EngineCore && device)
        out.push_back(where + "the engine core includes a device header <" + name + ">");
      if (from.kind == Kind::Game && (device || engineLib))
        out.push_back(where + from.folder + "/ includes a library header the engine wraps <" +
                      name + ">");
    }
  }
  return out;
}
