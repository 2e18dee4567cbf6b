/*
 * Renders one picture of the game offscreen and writes it as a PNG: a bare map scene, the game as
 * it starts, one window over the map, or a contact sheet of several windows. runScreenshot checks
 * the options first, then sets up the view, the preference store, the engine and the random seed
 * before any scene is built. A sheet opens its windows one after another in the same running world
 * and copies each frame into its tile through placeTile.
 */
#include "app/Screenshot.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MapScene.h"
#include "app/Showcase.h"
#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "compose/Loading.h"
#include "compose/PlatformServices.h"
#include "data/Localization.h"
#include "engine/backend/egl/OffscreenView.h"
#include "engine/backend/video/FfmpegVideo.h"
#include "engine/core/Engine.h"
#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/video/VideoSystem.h"
#include "profile/UserData.h"
#include "ui/UIWindow.h"
#include "ui/WindowOpeners.h"

namespace app {

// Leaves width and height untouched on failure and accepts 1 to 8192 for each.
bool parseSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // The fourth conversion is there to fail: "720x1280" fills three, while "720x1280p" fills four
  // and is refused.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
    return false;
  if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

namespace {

bool knownLanguage(const std::string& code) {
  const auto& all = LanguageType::all();
  return std::find(all.begin(), all.end(), code) != all.end();
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> splitNames(const std::string& text) {
  std::vector<std::string> out;
  if (text == "all") {
    // The hub first: the sheet opens with what a player sees first.
    for (const std::string& name : WindowOpeners::names())
      if (name == "UIMain")
        out.insert(out.begin(), name);
      else
        out.push_back(name);
    return out;
  }
  size_t from = 0;
  // Reaching text.size() is allowed for a trailing comma: "A," ends on an empty name, which is
  // dropped, as are the gaps in "A,,B".
  while (from <= text.size()) {
    const size_t comma = text.find(',', from);
    const std::string name = text.substr(from, comma == std::string::npos ? comma : comma - from);
    if (!name.empty()) out.push_back(name);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}

// `picture` scaled down by `scale` (box filter) into the sheet at column, row.
void placeTile(engine::gl::Image& sheet, const engine::gl::Image& picture, int scale, int column,
               int row) {
  // Pixels left over by the division are cut off: 721 wide at scale 2 gives 360. The caller must
  // size the sheet from the same division.
  const int tw = picture.width / scale, th = picture.height / scale;
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          // Rows are stored one after another, four bytes a pixel: in a 720 wide picture at scale
          // 2, tile pixel (3, 1) starts reading at (2 * 720 + 6) * 4 = 5784.
          const size_t at = (size_t(y * scale + dy) * picture.width + (x * scale + dx)) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += picture.rgba[at + c];
        }
      const size_t to = (size_t(row * th + y) * sheet.width + (column * tw + x)) * 4;
      for (int c = 0; c < 4; ++c) sheet.rgba[to + c] = uint8_t(sum[c] / (scale * scale));
    }
}

// The start-up has shown the player's map: its scene and templates are loaded.
bool mapShown() {
  const Loading* screen = Loading::load.get();
  // A null screen counts as not shown yet, and both flags must be set.
  return screen && screen->loaedMap && screen->loaedRoleAndEnemy;
}

}  // namespace

// Returns 2 for an unknown window or language, 1 when the file, the GL view, a scene or a window
// fails, and 0 once the picture is written.
int runScreenshot(const ScreenshotOptions& options) {
  // Deliberate: a file that cannot be written is said at once, before anything is rendered.
  if (const std::string problem = engine::fileTargetProblem(options.file); !problem.empty()) {
    std::fprintf(stderr, "kettlerun: --screenshot %s: %s\n", options.file.c_str(), problem.c_str());
    return 1;
  }
  registerGameComponents();
  const std::vector<std::string> windows = splitNames(options.window);
  for (const std::string& window : windows)
    if (!WindowOpeners::has(window)) {
      std::string known;
      for (const std::string& name : WindowOpeners::names()) known += " " + name;
      std::fprintf(stderr, "kettlerun: --window %s: no such window (windows:%s)\n", window.c_str(),
                   known.c_str());
      return 2;
    }
  // "all" makes a sheet even if the list holds a single name.
  const bool sheet = windows.size() > 1 || options.window == "all";
  const std::string language = upper(options.language);
  if (!language.empty() && !knownLanguage(language)) {
    std::fprintf(stderr, "kettlerun: --lang %s: not one of the twelve language codes\n",
                 options.language.c_str());
    return 2;
  }
  std::string why;
  auto view = engine::egl::OffscreenView::create(options.width, options.height, &why);
  if (!view) {
    std::fprintf(stderr, "kettlerun: no offscreen GL for the screenshot: %s\n", why.c_str());
    return 1;
  }
  // A fresh profile unless a data folder was named, so the same options give the same picture
  // and a picture never writes to the player's profile (nor to its analytics).
  if (!options.dataDirGiven) engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
  // Stored before the engine and the start scene exist, so whatever reads the language during
  // start-up finds it.
  if (!language.empty()) engine::PlayerPrefs::SetString(Localization::SetLanguageKey, language);
  // Declared after the view, so it is destroyed first, while the view still exists.
  engine::Engine world;
  engine::Random::global().reseed(options.seed);
  view->attach(engine::RenderSystem::get());
  // Clips (the guide's) are decoded as in the window.
  engine::VideoSystem::get().setDecoderFactory(engine::video::openFfmpegDecoder);
  // A map given together with a window does not make a bare scene; it goes into the profile below
  // and the whole game starts on it.
  const bool bareScene = options.window.empty() && (options.mapGiven || !options.showcase.empty());
  if (bareScene) {
    // With a showcase alone, mapId still has its default, 4001.
    if (!loadMapScene(options.mapId)) return 1;
    if (!options.showcase.empty() && !placeShowcase(options.showcase, sceneOfMap(options.mapId)))
      return 1;
  } else {
    PlatformServices::install(true, options.dataDirGiven);
    // Must come before the start scene is created, since the start-up shows the map the profile
    // names.
    if (options.mapGiven) UserData::Manage()->mapId(options.mapId);
    GameMain::createStartScene();
  }
  if (!options.window.empty()) {
    // The window goes over the map as the start-up leaves it, then gets the frames asked for
    // (its opening animation among them).
    if (!world.runUntil(2000, mapShown)) {
      std::fprintf(stderr, "kettlerun: the map did not load for the screenshot\n");
      return 1;
    }
    if (sheet) {
      const int scale = std::max(1, options.sheetScale);
      // No more columns than windows: four windows at six to a row make a sheet four tiles wide,
      // without blank columns.
      const int columns = std::max(1, std::min<int>(options.sheetColumns, int(windows.size())));
      // Rounds up, so 14 windows in 6 columns take (14 + 5) / 6 = 3 rows. At 720x1280 and scale 2
      // that sheet is 2160x1920.
      const int rows = (int(windows.size()) + columns - 1) / columns;
      engine::gl::Image out;
      out.width = columns * (options.width / scale);
      out.height = rows * (options.height / scale);
      // Filling with 255 makes the unused tiles of the last row opaque white.
      out.rgba.assign(size_t(out.width) * out.height * 4, 255);
      for (size_t i = 0; i < windows.size(); ++i) {
        UIWindow* shown = WindowOpeners::open(windows[i]);
        // At least one frame has to run, or the picture would not show the window just opened.
        world.runFrames(options.frames < 1 ? 1 : options.frames);
        // Read before the window is closed. Tiles fill left to right, then down: with six columns,
        // i = 7 lands in column 1, row 1.
        placeTile(out, view->read(), scale, int(i) % columns, int(i) / columns);
        std::printf("kettlerun: sheet %zu: %s\n", i + 1, windows[i].c_str());
        // A window that did not open leaves a tile of what was on screen and the sheet goes on.
        // UIMain stays open behind the windows that follow.
        if (shown && shown->gameObject()->activeSelf() && windows[i] != "UIMain") shown->close();
        // Gives the close two frames to take effect before the next window opens.
        world.runFrames(2);
      }
      if (!out.writePng(options.file)) return 1;
      std::printf("kettlerun: %dx%d sheet of %zu windows written to %s\n", out.width, out.height,
                  windows.size(), options.file.c_str());
      return 0;
    }
    // For a single window a failed open is an error, unlike in a sheet.
    if (!WindowOpeners::open(options.window)) {
      std::fprintf(stderr, "kettlerun: --window %s could not be opened\n", options.window.c_str());
      return 1;
    }
  }
  world.runFrames(options.frames < 1 ? 1 : options.frames);
  const auto image = view->read();
  if (std::string failed; !image.writePng(options.file, &failed)) {
    std::fprintf(stderr, "kettlerun: the screenshot %s could not be written: %s\n",
                 options.file.c_str(), failed.c_str());
    return 1;
  }
  const auto& stats = view->renderer().stats();
  std::printf(
      "kettlerun: %dx%d screenshot after %lld frames written to %s (%s, %d draw calls, "
      "%d triangles)\n",
      options.width, options.height, static_cast<long long>(options.frames), options.file.c_str(),
      view->context().renderer().c_str(), stats.drawCalls, stats.triangles);
  return 0;
}

}  // namespace app
