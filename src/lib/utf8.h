// The one UTF-8 rule shared by the column reader and the JSON writer, so that what
// the database hands out and what an answer accepts cannot drift apart.
#pragma once
#include <cstddef>

namespace vc {

// Length of the valid UTF-8 sequence at p[0] (a byte of 0x80 or more), or 0:
// overlong forms, surrogates and values beyond U+10FFFF are not valid.
inline size_t utf8_sequence(const unsigned char* p, size_t left) {
  unsigned char c = p[0];
  size_t len = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (len == 0 || len > left) return 0;
  // The second byte's range rules out overlong forms, surrogates and > U+10FFFF.
  unsigned char lo = 0x80, hi = 0xbf;
  if (c == 0xe0)
    lo = 0xa0;
  else if (c == 0xed)
    hi = 0x9f;
  else if (c == 0xf0)
    lo = 0x90;
  else if (c == 0xf4)
    hi = 0x8f;
  if (p[1] < lo || p[1] > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if ((p[k] & 0xc0) != 0x80) return 0;
  return len;
}

}  // namespace vc
