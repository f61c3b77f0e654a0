#include "lib/json_out.h"

#include <charconv>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/utf8.h"

namespace vc {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;

// Whether any of eight bytes is a control character, '"' or '\\' (those escaped).
inline uint64_t needs_escape(uint64_t x) {
  uint64_t q = x ^ (kOnes * '"'), b = x ^ (kOnes * '\\');
  return ((x - kOnes * 0x20) & ~x & kHigh) | ((q - kOnes) & ~q & kHigh) | ((b - kOnes) & ~b & kHigh);
}

inline void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\f': out += "\\f"; break;
    case '\r': out += "\\r"; break;
    default:
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  size_t run = 0;  // start of the pending run of characters that need no escape
  for (size_t i = 0; i < text.size(); ++i) {
    while (i + 8 <= text.size()) {
      uint64_t x;
      std::memcpy(&x, text.data() + i, 8);
      if (uint64_t special = needs_escape(x)) {
        i += static_cast<size_t>(__builtin_ctzll(special)) / 8;
        break;
      }
      i += 8;
    }
    if (i >= text.size()) break;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    append_escape(out, c);
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

namespace {

// The first byte from p[i] on that is not plain ASCII needing no escape (a
// control character, '"', '\\' or a byte of 0x80 and more), or where fewer
// than eight bytes are left to look at.
inline size_t end_of_plain_ascii(const unsigned char* p, size_t i, size_t n) {
#if defined(__SSE2__)
  // Sixteen bytes a step: a signed compare below 0x20 flags the control
  // characters and every byte of 0x80 and more at once.
  const __m128i space = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  while (i + 16 <= n) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i special =
        _mm_or_si128(_mm_cmplt_epi8(x, space), _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)));
    if (int mask = _mm_movemask_epi8(special)) return i + static_cast<size_t>(__builtin_ctz(mask));
    i += 16;
  }
#endif
  // Eight bytes a step; the lowest flag marks the first such byte exactly
  // (borrows only carry towards later bytes).
  while (i + 8 <= n) {
    uint64_t x;
    std::memcpy(&x, p + i, 8);
    if (uint64_t special = (x & kHigh) | needs_escape(x)) return i + static_cast<size_t>(__builtin_ctzll(special)) / 8;
    i += 8;
  }
  return i;
}

}  // namespace

size_t append_json_string_checked(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  out.reserve(out.size() + n + 2);
  out += '"';
  size_t run = 0;
  size_t i = 0;
  while (i < n) {
    i = end_of_plain_ascii(p, i, n);
    if (i >= n) break;
    unsigned char c = p[i];
    if (c >= 0x80) {
      size_t len = utf8_sequence(p + i, n - i);
      if (len == 0) return i;
      i += len;
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    out.append(text.data() + run, i - run);
    append_escape(out, c);
    run = ++i;
  }
  out.append(text.data() + run, n - run);
  out += '"';
  return std::string_view::npos;
}

void append_json_int(std::string& out, int64_t value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

// Shortest round-trip digits; plain notation for decimal exponents -5..15 (always
// with a fraction digit), exponent form with an explicit sign outside that range.
void append_json_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char sci[40];
  auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  std::string_view s(sci, r.ptr - sci);
  bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  size_t e_pos = s.find('e');
  std::string digits;
  digits += s[0];
  if (e_pos > 1) digits.append(s.substr(2, e_pos - 2));
  int exponent = 0;
  std::from_chars(s.data() + e_pos + 1 + (s[e_pos + 1] == '+'), s.data() + s.size(), exponent);
  if (value == 0) exponent = 0;

  if (negative) out += '-';
  if (exponent >= -5 && exponent <= 15) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
      out += digits;
      out.append(static_cast<size_t>(exponent + 1 - static_cast<int>(digits.size())), '0');
      out += ".0";
    } else {
      out.append(digits, 0, exponent + 1);
      out += '.';
      out.append(digits, exponent + 1);
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    append_json_int(out, exponent < 0 ? -exponent : exponent);
  }
}

}  // namespace vc
