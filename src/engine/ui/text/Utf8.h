#pragma once
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// UTF-8 to code points. Every malformed sequence (a stray continuation byte, a truncated or
// overlong sequence, a surrogate, a value past U+10FFFF) becomes one U+FFFD, and decoding
// goes on with the next byte, so a broken text still shows everything that was right.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace engine
