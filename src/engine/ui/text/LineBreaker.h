#pragma once
#include <string>
#include <vector>

namespace engine {

// Where a line may end inside a paragraph (no newlines in it): result[i] is true when a
// line may start at character i (0 < i < size). The rules by script:
//  - spaces: a break after the run of spaces (the spaces stay at the end of the line);
//    a hyphen between letters also allows one after it;
//  - Chinese and Japanese (Han, kana, full-width forms and CJK punctuation): between any two
//    characters, except before closing punctuation, small kana, the prolonged sound mark and
//    the like, and after opening brackets;
//  - Korean breaks at spaces, as Latin does;
//  - Thai, which writes no spaces between words: at libthai's dictionary word boundaries.
// A word too long for a line is cut elsewhere by the layout, at a cluster boundary.
std::vector<bool> FindLineBreaks(const std::u32string& text);
// The same through a bounded cache (layouts of the same texts ask again every change of size).
const std::vector<bool>& FindLineBreaksCached(const std::u32string& text);

// Character classes the breaker and the layout share.
bool IsThai(char32_t c);
bool IsCJKBreakable(char32_t c);  // Han, kana, CJK punctuation and full-width forms
bool IsSpace(char32_t c);

}  // namespace engine
