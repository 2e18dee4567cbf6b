#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// Gold, gems and score are held at the limits of their type instead of wrapping: a payout or a
// developer command that would pass the limit leaves the most the type can hold.
namespace Currency {

inline int64_t add64(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

inline int toInt(int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// a + b held within int.
inline int add(int a, int64_t b) {
  return toInt(add64(a, b));
}

// amount × factor held within int (a doubled or tripled reward).
inline int times(int amount, int64_t factor) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(static_cast<int64_t>(amount), factor, &product))
    return toInt(product);
  return (amount < 0) != (factor < 0) ? std::numeric_limits<int>::min()
                                      : std::numeric_limits<int>::max();
}

// amount × a float multiplier, truncated toward zero, held within int; NaN gives 0.
inline int scaled(int amount, double factor) {
  const double product = static_cast<double>(amount) * factor;
  if (std::isnan(product)) return 0;
  if (product >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (product <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(product);
}

}  // namespace Currency
