/*
 * Expands the numbered items of a text pattern into one string. formatText scans the pattern once,
 * splits each item into index, alignment and format, has formatOne turn the chosen argument into
 * text, then pads it. Fixed-point and grouped numbers go through fixed, which rounds on decimal
 * digits rather than leaving that to printf. The functions share no state, and numbers read from
 * an item are clamped before they set a length.
 */
#include "frame/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace {

// A comma follows a digit when the count of integer digits still to come is a non-zero multiple of
// three: "-1234567.50" becomes "-1,234,567.50". The sign and the fraction are copied unchanged.
std::string groupThousands(const std::string& digits) {
  // digits: optional '-', integer part, optional fraction.
  size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
  size_t dot = digits.find('.');
  size_t intEnd = dot == std::string::npos ? digits.size() : dot;
  std::string out = digits.substr(0, start);
  for (size_t i = start; i < intEnd; ++i) {
    out += digits[i];
    size_t remaining = intEnd - i - 1;
    if (remaining > 0 && remaining % 3 == 0) out += ',';
  }
  out += digits.substr(intEnd);
  return out;
}

// Fixed-point text rounded half away from zero on the exact binary value, the rule the game's
// texts were written against (3.25 → "3.3", 2.5 → "3" with no decimals).
std::string fixed(double v, int decimals) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
  decimals = std::clamp(decimals, 0, 15);
  // The largest double has 309 integer digits; with the point, 80 decimals and the terminator that
  // is 391 characters, so the buffer holds any finite value.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.80f", std::fabs(v));
  std::string exact = buf;
  const size_t dot = exact.find('.');
  std::string digits = exact.substr(0, dot) + exact.substr(dot + 1, static_cast<size_t>(decimals));
  // The first dropped digit alone decides. 3.25 to one decimal drops a 5 and gives "3.3"; 1.005 to
  // two gives "1.00", because its stored value lies just below and the dropped digit is 4. With
  // decimals at most 15, this digit is always among the 80 printed.
  const bool roundUp = exact[dot + 1 + static_cast<size_t>(decimals)] >= '5';
  if (roundUp) {
    // The point was taken out so that a carry can run from the fraction into the integer part:
    // 9.999 to two decimals is "999", turns to "000", gains a leading 1 and is split again as
    // "10.00".
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i < 0)
      digits.insert(0, "1");
    else
      ++digits[static_cast<size_t>(i)];
  }
  const size_t intLen = digits.size() - static_cast<size_t>(decimals);
  std::string out = digits.substr(0, intLen);
  if (decimals > 0) out += "." + digits.substr(intLen);
  // A negative value that rounds to nothing loses its sign: -0.001 to two decimals is "0.00".
  const bool zero = out.find_first_not_of("0.") == std::string::npos;
  return (v < 0 && !zero) ? "-" + out : out;
}

// Deliberate: precision and alignment are bounded (a text asking for a million digits or
// spaces gets the bound); out-of-range numbers in an item are read as the bound too.
constexpr long kMaxPrecision = 99;
constexpr long kMaxAlignment = 1000;

// Text without a leading number reads as 0, and trailing characters are ignored. The copy gives
// strtol the terminator a string_view lacks.
long boundedNumber(std::string_view text, long bound) {
  const std::string copy(text);
  const long v = std::strtol(copy.c_str(), nullptr, 10);
  return std::clamp(v, -bound, bound);
}

std::string formatOne(const FormatArg& arg, std::string_view spec) {
  const auto& v = arg.value();
  // Text ignores its format, so even a "d" item returns it unchanged.
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  char kind = spec.empty() ? 'G' : spec[0];
  int precision = -1;
  if (spec.size() > 1) precision = static_cast<int>(boundedNumber(spec.substr(1), kMaxPrecision));
  const bool isInt = std::holds_alternative<int64_t>(v);
  const double asDouble = isInt ? static_cast<double>(std::get<int64_t>(v)) : std::get<double>(v);
  switch (kind) {
    case 'd':
    case 'D': {
      // A fraction has no integer text; one beyond 64 bits gets its fixed-point text.
      if (!isInt && !(std::fabs(asDouble) < 9.2e18)) return fixed(asDouble, 0);
      // A fraction is cut toward zero, 2.9 to 2. The range test above also catches NaN and
      // infinities, which must not reach this cast.
      const int64_t i = isInt ? std::get<int64_t>(v) : static_cast<int64_t>(asDouble);
      // Negating in unsigned arithmetic also covers the smallest int64_t, whose magnitude has no
      // signed counterpart.
      const uint64_t magnitude = i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
      std::string digits = std::to_string(magnitude);
      // Padding counts digits without the sign, so -7 with "D3" is "-007".
      if (precision > 0 && static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      return (i < 0 ? "-" : "") + digits;
    }
    case 'f':
    case 'F':
      return fixed(asDouble, precision < 0 ? 2 : precision);
    case 'n':
    case 'N':
      return groupThousands(fixed(asDouble, precision < 0 ? 2 : precision));
    case 's':
    case 'S':
    default:
      if (isInt) return std::to_string(std::get<int64_t>(v));
      // The argument was widened to double when stored; printing 0.1f with 15 digits would show
      // 0.100000001490116 instead of "0.1".
      if (arg.isSinglePrecision()) return floatGeneralText(static_cast<float>(asDouble));
      {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", asDouble);
        return buf;
      }
  }
}

}  // namespace

// Trailing zeros are dropped, and an exponent appears from 1e7 up or below 1e-4: 12345678 gives
// "1.234568e+07".
std::string floatGeneralText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return buf;
}

std::string formatText(std::string_view pattern, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '{') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
        out += '{';
        i += 2;
        continue;
      }
      size_t close = pattern.find('}', i);
      if (close == std::string_view::npos) {
        engine::Log::Warning("format: unclosed item in \"", pattern, "\"");
        out.append(pattern.substr(i));
        break;
      }
      std::string_view item = pattern.substr(i + 1, close - i - 1);
      std::string_view spec;
      // The format is cut off before the comma is looked for, so a comma after the colon is not
      // taken for an alignment. "{0,6:F1}" splits into index 0, alignment 6 and format "F1"; 3.25
      // then gives "3.3" behind three spaces.
      if (size_t colon = item.find(':'); colon != std::string_view::npos) {
        spec = item.substr(colon + 1);
        item = item.substr(0, colon);
      }
      int alignment = 0;
      if (size_t comma = item.find(','); comma != std::string_view::npos) {
        alignment = static_cast<int>(boundedNumber(item.substr(comma + 1), kMaxAlignment));
        item = item.substr(0, comma);
      }
      char* end = nullptr;
      std::string indexText(item);
      long index = std::strtol(indexText.c_str(), &end, 10);
      if (indexText.empty() || *end != '\0' || index < 0 ||
          static_cast<size_t>(index) >= args.size()) {
        engine::Log::Warning("format: item {", indexText, "} has no argument in \"", pattern, "\"");
        // The scan resumes after a bad item, so later items are still filled; an unclosed brace
        // instead ends it, with the rest copied.
        out.append(pattern.substr(i, close - i + 1));
        i = close + 1;
        continue;
      }
      std::string text = formatOne(args[static_cast<size_t>(index)], spec);
      const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
      if (text.size() < width) {
        // A positive alignment pads on the left and a negative one on the right; longer text is
        // never cut.
        if (alignment > 0)
          text.insert(0, width - text.size(), ' ');
        else
          text.append(width - text.size(), ' ');
      }
      out += text;
      i = close + 1;
    } else if (c == '}') {
      // A lone closing brace is kept as a literal, the same result as a doubled one.
      out += '}';
      i += (i + 1 < pattern.size() && pattern[i + 1] == '}') ? 2 : 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}
