// The remote configuration document as the download hands it over: read as the record, then
// applied to the game's settings.
#include "data/Records.h"
#include "engine/json/Record.h"
#include "frame/GameConfig.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWorld();
  CConfigData config{};
  std::string error;
  if (!engine::tryParseJson(fuzzText(data, size), config, &error)) return 0;
  if (config.advertisingcoolingtime > 0) {
    GameConfig::IntervalNumberOfScreens = config.advertisingthreshold;
    GameConfig::AdCoolingTime = static_cast<float>(config.advertisingcoolingtime);
    GameConfig::AdClearSwitch = config.clearingswitch;
  }
  return 0;
}
