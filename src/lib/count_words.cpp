#include "lib/count_words.h"

#include <array>
#include <cstring>

namespace vc {

size_t white_space_at(const unsigned char* p, const unsigned char* end) {
  unsigned char c = p[0];
  if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
  if (c < 0xc2) return 0;
  if (c == 0xc2 && p + 1 < end && (p[1] == 0x85 || p[1] == 0xa0)) return 2;
  if (c == 0xe1 && p + 2 < end && p[1] == 0x9a && p[2] == 0x80) return 3;  // U+1680
  if (c == 0xe2 && p + 2 < end) {
    if (p[1] == 0x80 && ((p[2] >= 0x80 && p[2] <= 0x8a) || p[2] == 0xa8 || p[2] == 0xa9 || p[2] == 0xaf))
      return 3;                                  // U+2000..200A, 2028, 2029, 202F
    if (p[1] == 0x81 && p[2] == 0x9f) return 3;  // U+205F
  }
  if (c == 0xe3 && p + 2 < end && p[1] == 0x80 && p[2] == 0x80) return 3;  // U+3000
  return 0;
}

// A byte that is not the start of a White_Space character can be stepped over on
// its own: no lead byte of a White_Space character is a continuation byte.
bool has_non_white_space(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    size_t ws = white_space_at(p, end);
    if (!ws) return true;
    p += ws;
  }
  return false;
}

std::string_view trim_white_space(std::string_view text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  const auto* p = begin;
  while (p < end) {
    size_t ws = white_space_at(p, end);
    if (!ws) break;
    p += ws;
  }
  const auto* first = p;
  const auto* last = p;  // one past the last character that is not White_Space
  while (p < end) {
    size_t ws = white_space_at(p, end);
    if (ws) {
      p += ws;
    } else {
      last = ++p;
    }
  }
  return text.substr(static_cast<size_t>(first - begin), static_cast<size_t>(last - first));
}

namespace {

enum ByteClass : uint8_t { kWord, kBlank, kJoin, kMaybeBlank };

// What a byte outside a tag can be: part of a word, an ASCII blank, a ">" (dropped,
// so it neither starts nor ends a word), or the lead byte of a multi-byte character
// that may be a White_Space character.
constexpr std::array<uint8_t, 256> kClasses = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0x09; c <= 0x0d; ++c) t[c] = kBlank;
  t[' '] = kBlank;
  t['>'] = kJoin;
  t[0xc2] = t[0xe1] = t[0xe2] = t[0xe3] = kMaybeBlank;
  return t;
}();

}  // namespace

// One pass in place of the two the rule describes: the text between tags is
// counted without branching on every byte, and each tag, found with memchr, stands
// for one blank (its "<") with everything up to its ">" skipped.
int64_t count_words(std::string_view html) {
  const auto* p = reinterpret_cast<const unsigned char*>(html.data());
  const auto* end = p + html.size();
  int64_t words = 0;
  bool in_word = false;
  while (p < end) {
    const auto* tag = static_cast<const unsigned char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
    const auto* text_end = tag ? tag : end;
    for (; p < text_end; ++p) {
      uint8_t cls = kClasses[*p];
      if (cls == kMaybeBlank) [[unlikely]] {
        if (size_t ws = white_space_at(p, end)) {
          in_word = false;
          p += ws - 1;
          continue;
        }
        cls = kWord;
      }
      bool word = cls == kWord;
      words += word & !in_word;
      in_word = word | (in_word & (cls == kJoin));
    }
    if (!tag) break;
    in_word = false;
    const auto* close = static_cast<const unsigned char*>(std::memchr(tag, '>', static_cast<size_t>(end - tag)));
    if (!close) break;  // a tag never closed drops the rest of the text
    p = close + 1;
  }
  return words;
}

}  // namespace vc
