// The small list formats inside table cells and the map points built from them.
#include "data/ListField.h"
#include "fuzz_world.h"

// Passes one text through the parsers in turn and discards their results, so only a crash or a
// sanitizer report counts as a finding. The range parser runs twice, once without a separator
// argument and once with a comma.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWorld();
  const std::string text = fuzzText(data, size);
  const ListContext ctx{"fuzz", 1, "cell"};
  (void)ListField::split(text, ';');
  int i = 0;
  float f = 0;
  (void)ListField::parseInt(text, i);
  (void)ListField::parseFloat(text, f);
  (void)ListField::ints(text, ctx);
  (void)ListField::intPairs(text, ctx);
  engine::Vector3 p(0.0f);
  (void)ListField::parsePoint(text, p);
  (void)ListField::points(text, ctx);
  (void)ListField::point(text, ctx);
  (void)ListField::idsWithPoints(text, ctx);
  (void)ListField::mapSet(text, ctx);
  (void)ListField::range(text, ctx);
  (void)ListField::range(text, ctx, ',');
  return 0;
}
