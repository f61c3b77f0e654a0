#include "lib/args_body.h"

#include <optional>

namespace vc {

namespace {

std::optional<unsigned> hex4(std::string_view s, size_t at) {
  if (at + 4 > s.size()) return std::nullopt;
  unsigned v = 0;
  for (size_t i = at; i < at + 4; ++i) {
    char c = s[i];
    v <<= 4;
    if (c >= '0' && c <= '9')
      v |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      v |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      v |= static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
  }
  return v;
}

bool is_high(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The body with every lone surrogate escape written as \uFFFD. The replacement has
// the escape's own length, so the parser's positions still point into the body as
// it was sent.
std::string mend_lone_surrogates(std::string_view s) {
  std::string out(s);
  bool in_string = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (!in_string) {
      in_string = c == '"';
      continue;
    }
    if (c == '"') {
      in_string = false;
    } else if (c == '\\' && i + 1 < s.size()) {
      if (s[i + 1] != 'u') {
        ++i;  // a one-letter escape, possibly of a quote or a backslash
        continue;
      }
      auto unit = hex4(s, i + 2);
      if (!unit) continue;  // the parser names this fault itself
      if (is_high(*unit) && i + 7 < s.size() && s[i + 6] == '\\' && s[i + 7] == 'u') {
        auto next = hex4(s, i + 8);
        if (next && is_low(*next)) {
          i += 11;  // a whole pair
          continue;
        }
      }
      if (is_high(*unit) || is_low(*unit)) out.replace(i + 2, 4, "FFFD");
      i += 5;
    }
  }
  return out;
}

// The parser's message without its exception prefix and without the text it had
// read last, which can be a whole scene.
std::string reason_of(const nlohmann::json::exception& e) {
  std::string_view what = e.what();
  if (auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
  if (auto last = what.find("; last read:"); last != std::string_view::npos) what = what.substr(0, last);
  return "invalid JSON: " + std::string(what);
}

}  // namespace

ArgsBody parse_args_body(std::string_view body) {
  try {
    return {nlohmann::json::parse(body), {}};
  } catch (const nlohmann::json::parse_error&) {
    // Only a failed read pays for the second pass.
  } catch (const nlohmann::json::exception& e) {
    // A number beyond a double's range: no mending makes the body readable.
    return {nlohmann::json(), reason_of(e)};
  }
  try {
    return {nlohmann::json::parse(mend_lone_surrogates(body)), {}};
  } catch (const nlohmann::json::exception& e) {
    return {nlohmann::json(), reason_of(e)};
  }
}

}  // namespace vc
