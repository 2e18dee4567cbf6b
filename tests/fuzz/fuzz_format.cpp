// The composite formatter of the game's texts: the pattern is the input up to the first zero
// byte; the arguments are a fixed mix of every kind, some taken from the rest of the input.
#include <cstring>

#include "frame/TextFormat.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWorld();
  const std::string all = fuzzText(data, size);
  const size_t cut = all.find('\0');
  const std::string pattern = all.substr(0, cut);
  const std::string rest = cut == std::string::npos ? std::string() : all.substr(cut + 1);
  int64_t big = 0;
  double d = 0;
  float fl = 0;
  std::memcpy(&big, rest.data(), std::min(rest.size(), sizeof big));
  if (rest.size() >= 16) std::memcpy(&d, rest.data() + 8, sizeof d);
  if (rest.size() >= 20) std::memcpy(&fl, rest.data() + 16, sizeof fl);
  std::vector<FormatArg> args{FormatArg(7),    FormatArg(big),   FormatArg(d),     FormatArg(fl),
                              FormatArg(rest), FormatArg(-1.5f), FormatArg("text")};
  (void)formatText(pattern, args);
  (void)floatGeneralText(fl);
  return 0;
}
