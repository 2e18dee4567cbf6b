#include "engine/ui/text/LineBreaker.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace engine {
namespace {

// No line starts with these (closing marks, small kana, iteration and length marks).
bool noLineStart(char32_t c) {
  static const std::u32string set =
      U"!%),.:;?]}"
      U"¢°’”‰′″℃、。々〉》」』】〕〗〙〛〜〞ぁぃぅぇぉっゃゅょゎゕゖ゛゜ゝゞ゠ァィゥェォッャュョヮ"
      U"ヵヶ・ーヽヾㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ！％），．：；？］｝｡｣､･ｧｨｩｪｫｬｭｮｯｰﾞﾟ…‥";
  return set.find(c) != std::u32string::npos;
}

// No line ends with these (opening brackets and quotes).
bool noLineEnd(char32_t c) {
  static const std::u32string set = U"([{£¥‘“〈《「『【〔〖〘〚〝（［｛｢＄￡￥";
  return set.find(c) != std::u32string::npos;
}

bool isLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0x24F) ||
         (c >= 0x400 && c <= 0x4FF);
}

ThBrk* thaiBreaker() {
  // The default dictionary of libthai-data; null if the package is missing (Thai then breaks
  // only at spaces and, when too long, anywhere between clusters).
  static ThBrk* brk = th_brk_new(nullptr);
  return brk;
}

void thaiBreaks(const std::u32string& text, size_t begin, size_t end, std::vector<bool>& out) {
  ThBrk* brk = thaiBreaker();
  if (!brk || end <= begin) return;
  std::vector<thwchar_t> wide(text.begin() + long(begin), text.begin() + long(end));
  wide.push_back(0);
  std::vector<int> pos(end - begin + 1);
  const int n = th_brk_wc_find_breaks(brk, wide.data(), pos.data(), pos.size());
  for (int i = 0; i < n; ++i) {
    const size_t at = begin + size_t(pos[size_t(i)]);
    if (at > begin && at < end) out[at] = true;
  }
}

}  // namespace

bool IsThai(char32_t c) {
  return c >= 0x0E00 && c <= 0x0E7F;
}

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

bool IsCJKBreakable(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) ||  // radicals
         (c >= 0x3000 && c <= 0x30FF) ||  // CJK punctuation, kana
         (c >= 0x3100 && c <= 0x31FF) ||  // bopomofo, katakana extensions
         (c >= 0x3400 && c <= 0x4DBF) ||  // extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width and half-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

std::vector<bool> FindLineBreaks(const std::u32string& text) {
  const size_t n = text.size();
  std::vector<bool> out(n + 1, false);
  for (size_t i = 1; i < n; ++i) {
    const char32_t prev = text[i - 1], c = text[i];
    if (IsSpace(prev) && !IsSpace(c)) out[i] = true;
    if (prev == U'-' && i >= 2 && isLetter(text[i - 2]) && isLetter(c)) out[i] = true;
    if ((IsCJKBreakable(prev) || IsCJKBreakable(c)) && !IsSpace(c) && !IsSpace(prev)) {
      // Between CJK and anything not a space, unless a kinsoku rule holds. Latin words next
      // to CJK text may break from it too.
      if (!noLineStart(c) && !noLineEnd(prev)) out[i] = true;
    }
  }
  // Thai runs.
  for (size_t i = 0; i < n;) {
    if (!IsThai(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && IsThai(text[j])) ++j;
    thaiBreaks(text, i, j, out);
    i = j;
  }
  // Nothing may break before a closing mark even after a space rule (e.g. "word !" in French
  // keeps "!" with its word), nor before a combining mark.
  for (size_t i = 1; i < n; ++i) {
    const char32_t c = text[i];
    if (out[i] && (c == U'!' || c == U'?' || c == U':' || c == U';' || c == U'»') &&
        IsSpace(text[i - 1]))
      out[i] = false;
    if ((c >= 0x0300 && c <= 0x036F) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) out[i] = false;
  }
  out[0] = false;
  out[n] = false;
  return out;
}

const std::vector<bool>& FindLineBreaksCached(const std::u32string& text) {
  static std::unordered_map<std::u32string, std::vector<bool>> cache;
  if (auto it = cache.find(text); it != cache.end()) return it->second;
  if (cache.size() >= 4096) cache.clear();
  return cache.emplace(text, FindLineBreaks(text)).first->second;
}

}  // namespace engine
