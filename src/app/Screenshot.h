#pragma once
#include <cstdint>
#include <string>

namespace app {

struct ScreenshotOptions {
  std::string file;
  int64_t frames = 40;
  int width = 720;
  int height = 1280;
  int mapId = 4001;
  bool mapGiven = false;  // a bare map scene; without it the game starts as a player sees it
  std::string window;     // a window class to open once the start-up shows the map
  // Several windows ("A,B,C" or "all"): one picture each, scaled by 1/sheetScale and laid out
  // left to right, top to bottom, sheetColumns to a row (a contact sheet).
  int sheetColumns = 6;
  int sheetScale = 2;
  std::string language;       // a language code for the picture; empty: the stored or device one
  bool dataDirGiven = false;  // else a fresh profile in memory, so pictures repeat
  std::string showcase;       // units stood on the map for the picture (see Showcase.h)
  uint64_t seed = 0;
};

// Parses "WxH"; false when it is not two positive numbers.
bool parseSize(const std::string& text, int& width, int& height);

// Renders the game (or, with a map or a showcase, that map scene) after the given frames
// offscreen (no display needed) and writes a PNG.
// Returns the process exit code.
int runScreenshot(const ScreenshotOptions& options);

}  // namespace app
