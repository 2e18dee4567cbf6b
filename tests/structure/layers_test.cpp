/*
 * Tests the include checker on the real source tree, compares the built layer table with the
 * documented one, and tries the checker on a small tree made in the temporary folder. The first
 * two tests take their paths from the KR_LAYER_TABLE and KR_SOURCE_DIR macros, which the build
 * must define. The last needs neither, as it writes its own files and fills its table by hand.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LayerRules.h"

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(Layers, SourceTreeKeepsTheLayerTable) {
  const LayerTable table = readLayerTable(KR_LAYER_TABLE);
  // An unreadable file gives an empty table, and then every game file would be reported; stopping
  // here names the real cause.
  ASSERT_TRUE(table.allowed.count("frame")) << "no layer table at " << KR_LAYER_TABLE;
  const auto violations = findLayerViolations(fs::path(KR_SOURCE_DIR) / "src", table);
  EXPECT_TRUE(violations.empty()) << joined(violations);
}

TEST(Layers, DocumentedTableIsTheBuiltOne) {
  const LayerTable built = readLayerTable(KR_LAYER_TABLE);
  const LayerTable written = readLayerDoc(fs::path(KR_SOURCE_DIR) / "docs" / "layers.md");
  // Both readers add a folder to its own set, so the maps can be equal even if only one source
  // lists it there.
  EXPECT_EQ(written.allowed, built.allowed);
}

// A small tree with one file per case; each case says whether it breaks a rule.
TEST(Layers, CheckerFindsEachKindOfForbiddenInclude) {
  struct Case {
    const char* file;
    const char* text;
    bool broken;
  };
  const std::vector<Case> cases = {
      {"frame/Base.h", "#pragma once\n#include <vector>\n", false},
      {"battle/Map.h", "#include \"frame/Base.h\"\n#include <glm/vec3.hpp>\n", false},
      {"battle/Map.cpp", "#include \"Map.h\"\n", false},
      {"frame/Load.cpp", "#include \"battle/Map.h\"\n", true},
      {"frame/Sneak.cpp", "#include \"../battle/Map.h\"\n", true},
      {"frame/Commented.cpp", "// #include \"battle/Map.h\"\n", false},
      {"engine/core/Obj.h", "#include <SDL2/SDL.h>\n", true},
      {"engine/core/Up.cpp", "#include \"frame/Base.h\"\n", true},
      {"engine/core/Back.cpp", "#include \"engine/backend/sdl/Window.h\"\n", true},
      {"engine/physics/World.cpp", "#include <btBulletDynamicsCommon.h>\n", false},
      {"engine/backend/sdl/Window.h", "#include <SDL.h>\n#include \"engine/core/Obj.h\"\n", false},
      {"ui/Hud.cpp", "#include \"engine/backend/sdl/Window.h\"\n", true},
      {"ui/Hub.cpp", "#include \"battle/Map.h\"\n", false},
      {"battle/Body.cpp", "#include <btBulletDynamicsCommon.h>\n", true},
      {"battle/Path.cpp", "#  include <recastnavigation/DetourCrowd.h>\n", true},
      {"battle/Gl.cpp", "#include <GL/glcorearb.h>\n", true},
      {"app/main.cpp", "#include \"engine/backend/sdl/Window.h\"\n#include <SDL.h>\n", false},
      {"extra/Loose.cpp", "#include <vector>\n", true},
  };
  // The process id keeps runs at the same time apart, and leftovers under the same name are
  // removed first.
  const fs::path root = fs::temp_directory_path() / ("kr_layers_" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const auto& c : cases) {
    const fs::path p = root / "src" / c.file;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << c.text;
  }
  // There is no row for extra, so its file must be reported although it includes only a standard
  // header.
  LayerTable table;
  table.allowed["frame"] = {"frame"};
  table.allowed["battle"] = {"battle", "frame"};
  table.allowed["ui"] = {"ui", "battle", "frame"};

  const auto violations = findLayerViolations(root / "src", table);
  for (const auto& c : cases) {
    const std::string prefix = std::string("src/") + c.file + ":";
    bool found = false;
    // A message counts only if it starts with the file's own path; one that merely names the file
    // as the included target does not.
    for (const auto& v : violations) found = found || v.rfind(prefix, 0) == 0;
    EXPECT_EQ(found, c.broken) << c.file << "\n" << joined(violations);
  }
  fs::remove_all(root);
}

}  // namespace
