#include "lib/count_words.h"

namespace vc {

namespace {

// Length of the UTF-8 White_Space character starting at p, or 0.
inline size_t white_space_at(const unsigned char* p, const unsigned char* end) {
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

}  // namespace

// One pass in place of the two the rule describes: a tag counts as a blank, text
// inside a tag is skipped, and a stray ">" is dropped (it joins its neighbours).
int64_t count_words(std::string_view html) {
  const auto* p = reinterpret_cast<const unsigned char*>(html.data());
  const auto* end = p + html.size();
  int64_t words = 0;
  bool in_word = false;
  while (p < end) {
    unsigned char c = *p;
    if (c == '<') {
      in_word = false;
      while (p < end && *p != '>') ++p;
      if (p == end) break;
      ++p;
      continue;
    }
    if (c == '>') {
      ++p;
      continue;
    }
    if (size_t ws = white_space_at(p, end)) {
      in_word = false;
      p += ws;
      continue;
    }
    if (!in_word) {
      ++words;
      in_word = true;
    }
    ++p;
  }
  return words;
}

}  // namespace vc
