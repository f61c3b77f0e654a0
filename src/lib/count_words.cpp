#include "lib/count_words.h"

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
