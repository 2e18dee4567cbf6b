#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// One value for a composite format item.
class FormatArg {
 public:
  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) FormatArg(T v)
      : value_(static_cast<int64_t>(v)) {}
  FormatArg(float v) : value_(static_cast<double>(v)), isFloat_(true) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
  FormatArg(std::string v) : value_(std::move(v)) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}

  const std::variant<int64_t, double, std::string>& value() const { return value_; }
  bool isSinglePrecision() const { return isFloat_; }

 private:
  std::variant<int64_t, double, std::string> value_;
  bool isFloat_ = false;
};

// Fills composite format items of the game's texts: "{index[,alignment][:format]}", with
// "{{" and "}}" for literal braces. Formats: d/D[n] (integer, zero-padded to n digits),
// f/F[n] (fixed point, n decimals, default 2), n/N[n] (grouped thousands), s (as it is),
// none (general). Numbers use "." as the decimal separator whatever the device language.
//
// Deliberate: a text with a bad item (an index beyond the arguments, an unclosed brace) is not
// an error that stops the window that shows it: the item is kept as written and logged.
std::string formatText(std::string_view pattern, const std::vector<FormatArg>& args);

template <typename... Args>
std::string formatText(std::string_view pattern, const Args&... args) {
  return formatText(pattern, std::vector<FormatArg>{FormatArg(args)...});
}

// The general text of a single-precision float: up to 7 significant digits, no exponent for
// ordinary magnitudes ("1.5", "12.34568", "100").
std::string floatGeneralText(float value);
