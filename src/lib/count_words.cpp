#include "lib/count_words.h"

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The counter works on blocks of 64 bytes, each described by bit masks (bit i for
// byte i), so that the word rule becomes a few integer operations per block
// instead of a dependent step per byte.
constexpr size_t kBlock = 64;
// A White_Space character is recognised from its first byte and the two after it,
// so a block is classified with two bytes of the next one in view.
constexpr size_t kLookAhead = 2;
// Whole blocks are counted in place while this many bytes are left.
constexpr size_t kWholeBlock = kBlock + kLookAhead;

struct BlockMasks {
  uint64_t blank = 0;       // the bytes of White_Space characters
  uint64_t open = 0;        // "<"
  uint64_t close = 0;       // ">"
  uint64_t blank_next = 0;  // bytes at the start of the next block that end a White_Space character
};

// Marks the bytes of the White_Space characters beyond ASCII from the masks of
// their first bytes.
inline void add_spaces(BlockMasks& m, uint64_t two, uint64_t three) {
  m.blank |= two | (two << 1) | three | (three << 1) | (three << 2);
  m.blank_next = (two >> 63) | (three >> 63) | (three >> 62);
}

#if defined(__SSE2__)

inline __m128i load16(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i bytes_equal(__m128i v, unsigned char c) {
  return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c)));
}
// Bytes from lo to lo + span (unsigned).
inline __m128i bytes_within(__m128i v, unsigned char lo, unsigned char span) {
  __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
  return _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(static_cast<char>(span))), t);
}
inline uint64_t bits16(__m128i m, int lane) {
  return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(m))) << (16 * lane);
}

// p[0 .. kWholeBlock) must be readable.
inline BlockMasks classify(const unsigned char* p) {
  BlockMasks m;
  uint64_t lead = 0;
  __m128i v[4];
  for (int lane = 0; lane < 4; ++lane) {
    v[lane] = load16(p + 16 * lane);
    m.blank |= bits16(_mm_or_si128(bytes_equal(v[lane], ' '), bytes_within(v[lane], 0x09, 4)), lane);
    m.open |= bits16(bytes_equal(v[lane], '<'), lane);
    m.close |= bits16(bytes_equal(v[lane], '>'), lane);
    lead |= bits16(_mm_or_si128(bytes_equal(v[lane], 0xc2), bytes_within(v[lane], 0xe1, 2)), lane);
  }
  // Only the bytes C2, E1, E2 and E3 can begin a White_Space character beyond ASCII.
  if (!lead) return m;
  uint64_t two = 0, three = 0;
  for (int lane = 0; lane < 4; ++lane) {
    __m128i v0 = v[lane], v1 = load16(p + 16 * lane + 1), v2 = load16(p + 16 * lane + 2);
    __m128i e2 = bytes_equal(v0, 0xe2), v1_80 = bytes_equal(v1, 0x80), v2_80 = bytes_equal(v2, 0x80);
    // U+0085, U+00A0
    two |=
        bits16(_mm_and_si128(bytes_equal(v0, 0xc2), _mm_or_si128(bytes_equal(v1, 0x85), bytes_equal(v1, 0xa0))), lane);
    // U+1680; U+2000..U+200A, U+2028, U+2029, U+202F; U+205F; U+3000
    __m128i e2_80_tail =
        _mm_or_si128(_mm_or_si128(bytes_within(v2, 0x80, 0x0a), bytes_within(v2, 0xa8, 1)), bytes_equal(v2, 0xaf));
    __m128i t = _mm_and_si128(_mm_and_si128(bytes_equal(v0, 0xe1), bytes_equal(v1, 0x9a)), v2_80);
    t = _mm_or_si128(t, _mm_and_si128(_mm_and_si128(e2, v1_80), e2_80_tail));
    t = _mm_or_si128(t, _mm_and_si128(_mm_and_si128(e2, bytes_equal(v1, 0x81)), bytes_equal(v2, 0x9f)));
    t = _mm_or_si128(t, _mm_and_si128(_mm_and_si128(bytes_equal(v0, 0xe3), v1_80), v2_80));
    three |= bits16(t, lane);
  }
  add_spaces(m, two, three);
  return m;
}

// The same with 64-byte registers, where the processor has them (checked once at
// run time): one comparison gives a block's mask.
__attribute__((target("avx512bw"))) inline uint64_t bytes_equal64(__m512i v, unsigned char c) {
  return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(c)));
}
__attribute__((target("avx512bw"))) inline uint64_t bytes_within64(__m512i v, unsigned char lo, unsigned char span) {
  return _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(lo))),
                                _mm512_set1_epi8(static_cast<char>(span)));
}

__attribute__((target("avx512bw"))) inline BlockMasks classify_avx512(const unsigned char* p) {
  BlockMasks m;
  __m512i v0 = _mm512_loadu_si512(p);
  m.blank = bytes_equal64(v0, ' ') | bytes_within64(v0, 0x09, 4);
  m.open = bytes_equal64(v0, '<');
  m.close = bytes_equal64(v0, '>');
  uint64_t c2 = bytes_equal64(v0, 0xc2);
  uint64_t e1_to_e3 = bytes_within64(v0, 0xe1, 2);
  if (!(c2 | e1_to_e3)) [[likely]]
    return m;
  __m512i v1 = _mm512_loadu_si512(p + 1), v2 = _mm512_loadu_si512(p + 2);
  uint64_t e2 = bytes_equal64(v0, 0xe2), v1_80 = bytes_equal64(v1, 0x80), v2_80 = bytes_equal64(v2, 0x80);
  uint64_t two = c2 & (bytes_equal64(v1, 0x85) | bytes_equal64(v1, 0xa0));
  uint64_t three =
      (bytes_equal64(v0, 0xe1) & bytes_equal64(v1, 0x9a) & v2_80) |
      (e2 & v1_80 & (bytes_within64(v2, 0x80, 0x0a) | bytes_within64(v2, 0xa8, 1) | bytes_equal64(v2, 0xaf))) |
      (e2 & bytes_equal64(v1, 0x81) & bytes_equal64(v2, 0x9f)) | (bytes_equal64(v0, 0xe3) & v1_80 & v2_80);
  add_spaces(m, two, three);
  return m;
}

#else

inline BlockMasks classify(const unsigned char* p) {
  BlockMasks m;
  uint64_t two = 0, three = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    uint64_t bit = uint64_t{1} << i;
    if (p[i] == '<') m.open |= bit;
    if (p[i] == '>') m.close |= bit;
    size_t ws = white_space_at(p + i, p + i + 1 + kLookAhead);
    if (ws == 1) m.blank |= bit;
    if (ws == 2) two |= bit;
    if (ws == 3) three |= bit;
  }
  add_spaces(m, two, three);
  return m;
}

#endif

// What a block hands to the next one.
struct CountState {
  int64_t words = 0;
  uint64_t in_word = 0;     // the last byte so far belongs to a word (0 or 1)
  uint64_t in_tag = 0;      // a "<" is still open (0 or 1)
  uint64_t blank_next = 0;  // the next block's first bytes end a White_Space character
};

// Counts the words that start in one block; `valid` marks the bytes that belong
// to the text (all of them but in the last block).
inline void count_block(const BlockMasks& m, uint64_t valid, CountState& st) {
  // Tags: a "<" opens one (also inside a tag) and the next ">" closes it; the
  // whole span, both ends included, separates words. Adding the openers (and a
  // tag still open) to the bytes that are not ">" makes each carry run from the
  // first opener up to the next ">", where it stops: the carried positions are
  // the tag bytes after an opener, and a carry out of the block is a tag still open.
  uint64_t not_close = ~m.close;
  unsigned long long sum = 0;
#if defined(__x86_64__)
  st.in_tag = _addcarry_u64(static_cast<unsigned char>(st.in_tag), not_close, m.open, &sum);
#else
  uint64_t out = __builtin_add_overflow(not_close, m.open, &sum);
  st.in_tag = out | __builtin_add_overflow(sum, st.in_tag, &sum);
#endif
  uint64_t carried = sum ^ not_close ^ m.open;
  uint64_t word = ~(m.blank | st.blank_next | carried | m.open | m.close) & valid;
  st.blank_next = m.blank_next;
  // A ">" outside any tag is dropped: it neither starts nor ends a word, but takes
  // the side of the byte before it (a run of them carries it on).
  if (uint64_t join = m.close & ~carried) [[unlikely]] {
    uint64_t seed = ((word << 1) | st.in_word) & join;
    word |= seed | (((join + seed) ^ join ^ seed) & join);
  }
  st.words += __builtin_popcountll(word & ~((word << 1) | st.in_word));
  st.in_word = word >> (kBlock - 1);
}

// The state stays in registers across the loop, not written back at every block.
inline const unsigned char* count_whole_blocks(const unsigned char* p, const unsigned char* end, CountState& st) {
  CountState local = st;
  for (; static_cast<size_t>(end - p) >= kWholeBlock; p += kBlock) count_block(classify(p), ~uint64_t{0}, local);
  st = local;
  return p;
}

#if defined(__SSE2__)
// The same loop compiled for the wider registers, with everything inlined into it.
__attribute__((target("avx512bw,popcnt,bmi"))) const unsigned char* count_blocks_avx512(const unsigned char* p,
                                                                                        const unsigned char* end,
                                                                                        CountState& st) {
  CountState local = st;
  for (; static_cast<size_t>(end - p) >= kWholeBlock; p += kBlock) count_block(classify_avx512(p), ~uint64_t{0}, local);
  st = local;
  return p;
}
#endif

// The two passes of the rule (markup removal, then the split at White_Space) in
// one pass of bit masks: a tag counts as one blank, a ">" outside a tag joins its
// neighbours, and a word is a byte of a word whose predecessor is not one.
int64_t count_markup_words(std::string_view html) {
  const auto* p = reinterpret_cast<const unsigned char*>(html.data());
  const auto* end = p + html.size();
  CountState st;
#if defined(__SSE2__)
  static const bool wide = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("popcnt");
  if (wide) p = count_blocks_avx512(p, end, st);
#endif
  p = count_whole_blocks(p, end, st);
  // The rest goes through a zeroed copy, so that neither the blocks nor the
  // look-ahead read past the text; a zero byte can continue no White_Space character.
  alignas(16) unsigned char rest[2 * kBlock + 16] = {};
  size_t left = static_cast<size_t>(end - p);
  if (left) std::memcpy(rest, p, left);
  for (size_t at = 0; at < left; at += kBlock) {
    size_t n = std::min(kBlock, left - at);
    count_block(classify(rest + at), n == kBlock ? ~uint64_t{0} : (uint64_t{1} << n) - 1, st);
  }
  return st.words;
}

constexpr std::string_view kPageBreakAttribute = "data-page-break";

bool ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// "<div" or "</div" (any letter case) ending at a blank, "/" or ">" at `at`.
bool div_tag_at(std::string_view html, size_t at, bool closing) {
  size_t i = at + 1 + (closing ? 1 : 0);
  if (closing && (at + 1 >= html.size() || html[at + 1] != '/')) return false;
  if (i + 3 > html.size()) return false;
  for (char want : {'d', 'i', 'v'})
    if ((html[i++] | 0x20) != want) return false;
  return i == html.size() || ascii_blank(html[i]) || html[i] == '/' || html[i] == '>';
}

// Whether the tag text (from "<div" to its ">") names the page-break attribute:
// names are read between blanks, and quoted values are stepped over.
bool names_page_break(std::string_view tag) {
  size_t i = 4;
  while (i < tag.size()) {
    while (i < tag.size() && (ascii_blank(tag[i]) || tag[i] == '/')) ++i;
    size_t start = i;
    while (i < tag.size() && !ascii_blank(tag[i]) && tag[i] != '/' && tag[i] != '=') ++i;
    if (tag.substr(start, i - start) == kPageBreakAttribute) return true;
    while (i < tag.size() && ascii_blank(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && ascii_blank(tag[i])) ++i;
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
      size_t end = tag.find(tag[i], i + 1);
      i = end == std::string_view::npos ? tag.size() : end + 1;
    } else {
      while (i < tag.size() && !ascii_blank(tag[i])) ++i;
    }
  }
  return false;
}

// The text with what each page break holds taken out. The editor shows its label
// ("Page Break") itself and drops whatever such a block holds when it reads the
// text back, so none of it is the author's words.
std::string without_page_break_labels(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  size_t copied = 0, at = 0;
  while ((at = html.find('<', at)) != std::string_view::npos) {
    size_t tag_end = html.find('>', at);
    if (tag_end == std::string_view::npos) break;
    if (!div_tag_at(html, at, false) || !names_page_break(html.substr(at, tag_end - at))) {
      at = tag_end + 1;
      continue;
    }
    // Skip to the matching "</div>", counting the blocks opened inside it.
    size_t depth = 1, i = tag_end + 1;
    while (depth > 0 && (i = html.find('<', i)) != std::string_view::npos) {
      if (div_tag_at(html, i, false)) ++depth;
      if (div_tag_at(html, i, true)) --depth;
      if (depth == 0) break;
      ++i;
    }
    out.append(html.substr(copied, tag_end + 1 - copied));
    out += ' ';
    if (i == std::string_view::npos) return out;
    copied = at = i;
  }
  out.append(html.substr(copied));
  return out;
}

}  // namespace

int64_t count_words(std::string_view html) {
  if (html.find(kPageBreakAttribute) == std::string_view::npos) return count_markup_words(html);
  return count_markup_words(without_page_break_labels(html));
}

}  // namespace vc
