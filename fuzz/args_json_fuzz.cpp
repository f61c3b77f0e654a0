// Fuzz target for the argument reader and the JSON writer. Arbitrary bytes are
// taken as a request's body and read as the dispatcher reads them (no exception
// may leave the body reader), then read with every argument kind, both throwing
// and keeping the first failure; every string and number found is written back
// with the answer writer, and what it writes must parse as JSON giving the same
// value (reals bit for bit).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/args.h"
#include "lib/args_body.h"
#include "lib/count_words.h"
#include "lib/failure.h"
#include "lib/json_out.h"
#include "lib/record.h"
#include "lib/safe_integer.h"

namespace vc {

struct FuzzInput {
  std::string id;
  int64_t sequence = 0;
  double x = 0;
  bool flag = false;
  std::optional<std::string> label;
  std::optional<int64_t> count;
  static constexpr auto fields() {
    return std::tuple{field("id", &FuzzInput::id),       field("sequence", &FuzzInput::sequence),
                      field("x", &FuzzInput::x),         field("flag", &FuzzInput::flag),
                      field("label", &FuzzInput::label), field("count", &FuzzInput::count)};
  }
};

}  // namespace vc

namespace {

using nlohmann::json;

[[noreturn]] void broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

void check_string(const std::string& s) {
  std::string out;
  vc::append_json_string(out, s);
  json back = json::parse(out, nullptr, false);
  if (back.is_discarded() || !back.is_string() || back.get<std::string>() != s) broken("string round trip", out);
}

void check_real(double v) {
  std::string out;
  vc::append_json_real(out, v);
  if (!std::isfinite(v)) {
    if (out != "null") broken("non-finite real", out);
    return;
  }
  json back = json::parse(out, nullptr, false);
  if (back.is_discarded() || !back.is_number()) broken("real is not a JSON number", out);
  double r = back.get<double>();
  if (std::memcmp(&r, &v, sizeof r) != 0) broken("real round trip", out);
  bool exponent = out.find('e') != std::string::npos;
  if (!exponent && out.find('.') == std::string::npos) broken("plain real without a fraction", out);
}

void walk(const json& v, std::string& record_text, int depth) {
  if (depth > 64) return;
  switch (v.type()) {
    case json::value_t::string: check_string(v.get_ref<const std::string&>()); break;
    case json::value_t::number_float: check_real(v.get<double>()); break;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: check_real(v.get<double>()); break;
    case json::value_t::object:
      for (const auto& [key, item] : v.items()) {
        check_string(key);
        walk(item, record_text, depth + 1);
      }
      break;
    case json::value_t::array:
      for (const auto& item : v) walk(item, record_text, depth + 1);
      break;
    default: break;
  }
  (void)vc::describe_json_value(v);
}

// Decodes UTF-8 into scalar values; false when the bytes are not valid UTF-8.
bool decode_utf8(std::string_view s, std::vector<char32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (!len || i + len > s.size()) return false;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    out.push_back(cp);
    i += len;
  }
  return true;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// The word count done literally: markup removal into a second text, then a split.
int64_t reference_count_words(const std::vector<char32_t>& text) {
  std::vector<char32_t> second;
  bool in_tag = false;
  for (char32_t c : text) {
    if (c == '<') {
      second.push_back(' ');
      in_tag = true;
    } else if (c == '>') {
      in_tag = false;
    } else if (!in_tag) {
      second.push_back(c);
    }
  }
  int64_t words = 0;
  bool in_word = false;
  for (char32_t c : second) {
    if (is_white_space(c)) {
      in_word = false;
    } else if (!in_word) {
      ++words;
      in_word = true;
    }
  }
  return words;
}

// The word count byte by byte, as it was before it worked on blocks: the rule for
// any bytes at all, valid UTF-8 or not (a White_Space character is recognised by
// its bytes; nothing else beyond ASCII separates words).
int64_t bytewise_count_words(std::string_view html) {
  const auto* p = reinterpret_cast<const unsigned char*>(html.data());
  const auto* end = p + html.size();
  int64_t words = 0;
  bool in_word = false, in_tag = false;
  for (; p < end; ++p) {
    if (*p == '<') {
      in_tag = true;
      in_word = false;
    } else if (*p == '>') {
      in_tag = false;
    } else if (!in_tag) {
      if (size_t ws = vc::white_space_at(p, end)) {
        in_word = false;
        p += ws - 1;
      } else if (!in_word) {
        ++words;
        in_word = true;
      }
    }
  }
  return words;
}

template <class T>
std::string shown(const std::optional<T>& v) {
  return v ? vc::to_json(*v) : "absent";
}

template <class T>
std::string shown(const vc::Patch<T>& p) {
  return p.given ? "given " + shown(p.value) : "absent";
}

// One kind read from the same arguments twice, throwing and keeping its failure:
// both must give the same value, or the same reader's text.
template <class Read>
void read_both_ways(const vc::ArgsBody& body, std::string_view key, Read&& read) {
  const json& args = body.json;
  std::string thrown_value, thrown_text;
  bool threw = false;
  try {
    vc::Args a{args, "fuzz_command", body.unreadable};
    thrown_value = read(a, key);
  } catch (const vc::CommandFailure& f) {
    threw = true;
    thrown_text = f.text;
    if (f.text.rfind("invalid args `", 0) != 0) broken("reader failure without the reader's prefix", f.text);
  }
  vc::Args kept{args, "fuzz_command", body.unreadable};
  kept.deferring = true;
  std::string kept_value = read(kept, key);
  if (threw != kept.failed()) broken("kept and thrown failures disagree", thrown_text);
  if (threw && *kept.failure != thrown_text) broken("kept failure reads otherwise", *kept.failure);
  if (!threw && kept_value != thrown_value) broken("kept read gives another value", kept_value);
}

void read_every_kind(const vc::ArgsBody& body, std::string_view key) {
  using vc::Args;
  read_both_ways(body, key, [](Args& a, std::string_view k) { return vc::to_json(a.text(k)); });
  read_both_ways(body, key, [](Args& a, std::string_view k) { return shown(a.optional_text(k)); });
  read_both_ways(body, key, [](Args& a, std::string_view k) { return shown(a.nullable_text(k)); });
  read_both_ways(body, key, [](Args& a, std::string_view k) { return vc::to_json(a.integer(k)); });
  read_both_ways(body, key, [](Args& a, std::string_view k) { return shown(a.optional_integer(k)); });
  read_both_ways(body, key, [](Args& a, std::string_view k) { return shown(a.nullable_integer(k)); });
  // An integer that stored sums take: within the safe range, or the reader's refusal.
  read_both_ways(body, key, [](Args& a, std::string_view k) {
    int64_t v = a.integer(k);
    a.within_safe_range(k, v);
    if (!a.failed() && (v > vc::kSafeIntegerLimit || v < -vc::kSafeIntegerLimit))
      broken("integer past the safe range let through", std::to_string(v));
    return vc::to_json(v);
  });
  read_both_ways(body, key, [](Args& a, std::string_view k) { return shown(a.optional_bool(k)); });
  read_both_ways(body, key, [](Args& a, std::string_view k) { return vc::to_json(a.text_list(k)); });
  read_both_ways(body, key, [](Args& a, std::string_view k) { return shown(a.optional_text_list(k)); });
  read_both_ways(body, key, [](Args& a, std::string_view k) {
    auto v = a.json_value(k);
    return v ? v->dump() : "absent";
  });
  read_both_ways(body, key, [](Args& a, std::string_view k) {
    auto records = a.records<vc::FuzzInput>(k, "FuzzInput");
    // What was read writes back as JSON that parses.
    std::string out = vc::to_json(records);
    if (json::parse(out, nullptr, false).is_discarded()) broken("records written as bad JSON", out);
    return out;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vc::ArgsBody body = vc::parse_args_body(bytes);
  if (!body.unreadable.empty() && !body.json.is_null()) broken("an unreadable body with a value", body.unreadable);
  read_every_kind(body, "k");
  const json& args = body.json;
  if (args.is_object()) {
    int keys = 0;
    for (const auto& [key, value] : args.items()) {
      if (++keys > 8) break;
      read_every_kind(body, key);
    }
  }
  if (body.unreadable.empty()) {
    std::string record_text;
    walk(args, record_text, 0);
  }
  std::vector<char32_t> scalars;
  if (size >= sizeof(double)) {
    double v;
    std::memcpy(&v, data, sizeof v);
    check_real(v);
  }
  // Text read from the database is checked while it is written: valid UTF-8 is
  // written exactly as the plain writer does, anything else is refused.
  std::string checked, plain;
  bool valid = decode_utf8(bytes, scalars);
  size_t bad = vc::append_json_string_checked(checked, bytes);
  if (valid != (bad == std::string_view::npos)) broken("checked writer disagrees on UTF-8", std::string(bytes));
  if (valid) {
    vc::append_json_string(plain, bytes);
    if (plain != checked) broken("checked writer differs from the plain writer", checked);
    check_string(std::string(bytes));
  } else {
    std::vector<char32_t> prefix;
    if (!decode_utf8(bytes.substr(0, bad), prefix)) broken("refused after an invalid byte", std::to_string(bad));
  }
  scalars.clear();

  // The word counter agrees with the rule done literally on any text, and takes
  // any bytes at all without reading past them.
  int64_t words = vc::count_words(bytes);
  if (decode_utf8(bytes, scalars) && words != reference_count_words(scalars))
    broken("word count differs from the literal rule", std::string(bytes));
  if (words != bytewise_count_words(bytes)) broken("word count differs from the byte-wise rule", std::string(bytes));
  (void)vc::parse_text_list(bytes);
  return 0;
}
