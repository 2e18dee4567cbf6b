// The remote configuration document as the download hands it over: read as the record, then
// applied to the game's settings.
#include "compose/GameMain.h"
#include "data/Records.h"
#include "engine/json/Record.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWorld();
  CConfigData config{};
  std::string error;
  if (!engine::tryParseJson(fuzzText(data, size), config, &error)) return 0;
  GameMain::applyCloudConfig(config);
  return 0;
}
