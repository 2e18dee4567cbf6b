#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Deliberate: the deepest nesting of arrays and objects any document of the game may have. The
// shipped content stays far below it (scenes are the deepest, about a dozen levels); a deeper
// text is refused before it is parsed, because copying, reading and building from a parsed tree
// are recursive and a hostile document 100 000 levels deep would overflow the stack.
inline constexpr int kMaxJsonDepth = 128;

// True when no array or object in the text is nested deeper than `maxDepth` (strings and
// escapes are skipped; the text need not be valid JSON).
inline bool jsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// Parses a whole document without throwing. On any failure — malformed text, a number out of
// range (1e400), nesting deeper than `maxDepth` — returns a discarded value and the reason in
// `error`.
template <typename J = nlohmann::json>
J parseJsonDocument(std::string_view text, std::string* error = nullptr,
                    int maxDepth = kMaxJsonDepth) {
  auto failed = [&](const std::string& why) {
    if (error) *error = why;
    return J(J::value_t::discarded);
  };
  if (!jsonDepthWithin(text, maxDepth))
    return failed("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
  try {
    return J::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return failed(std::string("malformed JSON: ") + e.what());
  }
}

}  // namespace engine
