#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/json/ForEach.h"
#include "engine/json/JsonText.h"

// Binding of plain records to JSON by field name. Every data table and the stored profile go
// through it, so its rules are strict and uniform:
//  - a member maps to the field of exactly its name; fields are written in declaration order
//    (base class fields first);
//  - a missing member leaves the field as the constructor set it; unknown members are ignored;
//  - a member of the wrong type is an error (engine::JsonError naming the member path);
//    an integer field does not take a fraction or a number out of its range;
//  - 64-bit integers round-trip exactly, and so do floats (written with the fewest digits that
//    read back to the same float); a float field does not take a number beyond float range;
//  - texts nested deeper than kMaxJsonDepth are refused.
// With a JsonReadIssues report, a null member keeps the field's value and is reported instead
// of failing the read; a lenient report also keeps the value of any member that cannot be read
// (and drops an array element that is not readable at all), reporting each one by its path.
//
// Declare the fields inside the record:
//   struct UDKeyValue { std::string key; int value = 0; int64_t longValue = 0;
//                       KR_JSON_FIELDS(UDKeyValue, key, value, longValue) };
//   struct DActor : Data { ...; KR_JSON_FIELDS_DERIVED(DActor, Data, des, icon, ...) };

namespace engine {

using Json = nlohmann::ordered_json;

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a read with a report met on its way. See the header comment.
struct JsonReadIssues {
  bool lenient = false;
  std::vector<std::string> problems;
};

namespace json_detail {

template <typename T>
concept Record = requires(T& t) {
  T::krVisitFields(t, [](const char*, auto&) {});
};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

inline std::string typeOf(const Json& j) {
  return j.type_name();
}

[[noreturn]] inline void fail(const std::string& path, const std::string& what, const Json& j) {
  throw JsonError((path.empty() ? std::string("value") : path) + ": expected " + what + ", got " +
                  typeOf(j));
}

// The shortest decimal text that reads back as the same float, as a double for the writer.
inline double floatForJson(float f) {
  if (!std::isfinite(f)) return 0.0;
  char buf[32];
  for (int precision = 6; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return std::strtod(buf, nullptr);
}

template <typename T>
void read(const Json& j, T& out, const std::string& path, JsonReadIssues* issues);

template <typename T>
Json write(const T& value);

// 2^(bits of T without the sign): the first value beyond the range of T, exact in a double.
template <typename T>
constexpr double beyondMax() {
  return 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
}

template <typename T>
void read(const Json& j, T& out, const std::string& path, JsonReadIssues* issues) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) fail(path, "boolean", j);
    out = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) {
      const auto v = j.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        fail(path, "integer in range", j);
      out = static_cast<T>(v);
    } else if (j.is_number_integer()) {
      const auto v = j.get<int64_t>();
      if constexpr (std::is_signed_v<T>) {
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<int64_t>(std::numeric_limits<T>::max()))
          fail(path, "integer in range", j);
      } else {
        if (v < 0) fail(path, "unsigned integer", j);
      }
      out = static_cast<T>(v);
    } else if (j.is_number_float()) {
      // Whole-number floats (1.0) are accepted: table editors write them.
      // Deliberate: the upper bound is exclusive at 2^bits, which a double holds exactly; the
      // maximum itself rounds up to it, so 2^63 would otherwise be cast out of range.
      const double d = j.get<double>();
      if (std::trunc(d) != d || d < static_cast<double>(std::numeric_limits<T>::min()) ||
          d >= beyondMax<T>())
        fail(path, "integer", j);
      out = static_cast<T>(d);
    } else {
      fail(path, "integer", j);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) fail(path, "number", j);
    const double d = j.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
      fail(path, "number in range", j);
    out = static_cast<T>(d);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) fail(path, "string", j);
    out = j.get<std::string>();
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) fail(path, "array", j);
    T result;
    result.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      const std::string itemPath = path + "[" + std::to_string(i) + "]";
      if (issues && issues->lenient) {
        try {
          read(j[i], item, itemPath, issues);
        } catch (const JsonError& e) {
          issues->problems.push_back(std::string(e.what()) + "; element dropped");
          continue;
        }
      } else {
        read(j[i], item, itemPath, issues);
      }
      result.push_back(std::move(item));
    }
    out = std::move(result);
  } else if constexpr (Record<T>) {
    if (!j.is_object()) fail(path, "object", j);
    T::krVisitFields(out, [&](const char* name, auto& field) {
      auto it = j.find(name);
      if (it == j.end()) return;
      const std::string fieldPath = path.empty() ? std::string(name) : path + "." + name;
      if (issues && it->is_null()) {
        issues->problems.push_back(fieldPath + ": null; default kept");
        return;
      }
      if (issues && issues->lenient) {
        auto value = field;
        try {
          read(*it, value, fieldPath, issues);
          field = std::move(value);
        } catch (const JsonError& e) {
          issues->problems.push_back(std::string(e.what()) + "; default kept");
        }
        return;
      }
      read(*it, field, fieldPath, issues);
    });
  } else {
    try {
      j.get_to(out);
    } catch (const nlohmann::json::exception& e) {
      throw JsonError(path + ": " + e.what());
    }
  }
}

template <typename T>
Json write(const T& value) {
  if constexpr (std::is_same_v<T, float>) {
    return Json(floatForJson(value));
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return Json(value);
  } else if constexpr (IsVector<T>::value) {
    Json arr = Json::array();
    for (const auto& item : value) arr.push_back(write(item));
    return arr;
  } else if constexpr (Record<T>) {
    Json obj = Json::object();
    T::krVisitFields(value, [&](const char* name, const auto& field) { obj[name] = write(field); });
    return obj;
  } else {
    return Json(value);
  }
}

}  // namespace json_detail

// Reads a record (or any bound value) from parsed JSON, over the values `out` already has.
// Throws JsonError.
template <typename T>
void fromJson(const Json& j, T& out, JsonReadIssues* issues = nullptr) {
  json_detail::read(j, out, "", issues);
}

template <typename T>
Json toJson(const T& value) {
  return json_detail::write(value);
}

// Parses text into `out`, over the values it already has. Throws JsonError on malformed text
// (numbers out of range and too deep nesting included) or wrong member types.
template <typename T>
void parseJsonInto(const std::string& text, T& out, JsonReadIssues* issues = nullptr) {
  std::string error;
  Json j = parseJsonDocument<Json>(text, &error);
  if (j.is_discarded()) throw JsonError(error);
  fromJson(j, out, issues);
}

// Parses text into a record that starts from its constructor's values. Throws JsonError.
template <typename T>
T parseJson(const std::string& text, JsonReadIssues* issues = nullptr) {
  T out{};
  parseJsonInto(text, out, issues);
  return out;
}

// The same without exceptions: false and the reason in `error`, `out` then unchanged.
template <typename T>
bool tryParseJson(const std::string& text, T& out, std::string* error = nullptr,
                  JsonReadIssues* issues = nullptr) {
  // Deliberate: every exception of the reader stops here, not only the parse errors.
  try {
    T record = out;
    parseJsonInto(text, record, issues);
    out = std::move(record);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

template <typename T>
std::string stringifyJson(const T& value, int indent = -1) {
  return toJson(value).dump(indent);
}

}  // namespace engine

#define KR_JSON_VISIT_ONE_(field) f(#field, self.field);

#define KR_JSON_FIELDS(Type, ...)                                        \
  template <typename KrSelf, typename KrFn>                              \
  static void krVisitFields(KrSelf& self, KrFn&& f) {                    \
    static_assert(std::is_same_v<std::remove_const_t<KrSelf>, Type> ||   \
                  std::is_base_of_v<Type, std::remove_const_t<KrSelf>>); \
    KR_FOR_EACH(KR_JSON_VISIT_ONE_, __VA_ARGS__)                         \
  }

#define KR_JSON_FIELDS_DERIVED(Type, Base, ...)                          \
  template <typename KrSelf, typename KrFn>                              \
  static void krVisitFields(KrSelf& self, KrFn&& f) {                    \
    static_assert(std::is_base_of_v<Type, std::remove_const_t<KrSelf>>); \
    Base::krVisitFields(self, f);                                        \
    KR_FOR_EACH(KR_JSON_VISIT_ONE_, __VA_ARGS__)                         \
  }
