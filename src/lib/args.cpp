/*
 * Turns the members of a command's JSON arguments into typed C++ values and words the text for a
 * value that does not fit. The Args readers get their key through find, then most pass it to
 * string_value, integer_value or string_list, which check its JSON type. Failures end in reject,
 * which throws or keeps the text depending on deferring. Once a text is kept, find gives null and
 * missing stays silent, so later reads return empty values and the first text stands.
 */
#include "lib/args.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "lib/failure.h"
#include "lib/safe_integer.h"

namespace vc {

namespace {

// A float as the reason texts show it: shortest round-trip digits in plain
// notation, with ".0" when it has no fraction.
std::string plain_float(double v) {
  // NaN and the infinities must leave here: to_chars writes them without an exponent, and the
  // digit handling below relies on finding an 'e'.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char sci[40];
  auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  std::string_view s(sci, r.ptr - sci);
  std::string out;
  if (s.front() == '-') {
    out += '-';
    s.remove_prefix(1);
  }
  size_t e = s.find('e');
  std::string digits(1, s[0]);
  // Joins the digits without the point: "1.2345e+03" gives "12345". A single digit, as in "5e+00",
  // has its 'e' at index 1 and no point to skip.
  if (e > 1) digits.append(s.substr(2, e - 2));
  int exp = 0;
  // from_chars takes a leading minus but not a plus, so a plus is stepped over.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exp);
  if (v == 0) exp = 0;
  if (exp < 0) {
    // 0.00125 arrives as digits "125" with exponent -3: two zeros follow "0.", giving 0.00125.
    out += "0.";
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
  } else if (static_cast<int>(digits.size()) <= exp + 1) {
    // 1500 arrives as digits "15" with exponent 3: two zeros fill the four integer places, giving
    // 1500.0.
    out += digits;
    out.append(static_cast<size_t>(exp + 1 - static_cast<int>(digits.size())), '0');
    out += ".0";
  } else {
    // 1234.5 arrives as digits "12345" with exponent 3: the first four stand before the point.
    out.append(digits, 0, exp + 1);
    out += '.';
    out.append(digits, exp + 1);
  }
  return out;
}

// A string in double quotes with quotes, backslashes and control characters
// (C0, DEL and the C1 range U+0080..U+009F) escaped as \0, \t, \u{1f}, ...
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9f) {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned char>(s[++i]));
      out += buf;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string describe_json_value(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer: return "integer `" + std::to_string(v.get<int64_t>()) + "`";
    case nlohmann::json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<uint64_t>()) + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + plain_float(v.get<double>()) + "`";
    case nlohmann::json::value_t::string: return "string " + quoted(v.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "bytes";
  }
}

const nlohmann::json* Args::find(std::string_view key) {
  if (failed()) return nullptr;
  // An unreadable body is reported under the first key asked for, even an optional one, so it
  // can't pass as a set of absent keys.
  if (!unreadable.empty()) {
    reject(key, std::string(unreadable));
    return nullptr;
  }
  if (!json.is_object()) return nullptr;
  auto it = json.find(key);
  return it == json.end() ? nullptr : &*it;
}

void Args::reject(std::string_view key, const std::string& reason) {
  if (failed()) return;
  std::string text = "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + reason;
  // fail leaves by throwing, so the text is stored only while deferring.
  if (!deferring) fail(std::move(text));
  failure = std::move(text);
}

// Returns nothing to test: while deferring, the text is kept and the caller goes on with the value
// it already has.
void Args::within_safe_range(std::string_view key, int64_t value) {
  if (value >= -kSafeIntegerLimit && value <= kSafeIntegerLimit) return;
  reject(key, "invalid value: integer `" + std::to_string(value) + "`, expected an integer from " +
                  std::to_string(-kSafeIntegerLimit) + " to " + std::to_string(kSafeIntegerLimit));
}

// Readers call this whenever find gives null, which also happens after a kept failure; the check
// keeps that from being taken for an absent key.
void Args::missing(std::string_view key) {
  if (failed()) return;
  reject(key, "command " + std::string(command) + " missing required key " + std::string(key));
}

void Args::wrong_type(std::string_view key, const nlohmann::json& found, std::string_view expected) {
  if (failed()) return;
  reject(key, "invalid type: " + describe_json_value(found) + ", expected " + std::string(expected));
}

namespace {

std::optional<std::string> string_value(Args& a, std::string_view key, const nlohmann::json& v) {
  if (!v.is_string()) {
    a.wrong_type(key, v, "a string");
    return std::nullopt;
  }
  return v.get<std::string>();
}

std::optional<int64_t> integer_value(Args& a, std::string_view key, const nlohmann::json& v) {
  // is_number_integer is true for unsigned values too, and the parser stores non-negative integers
  // as unsigned, so those go to the range check below.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    // 9223372036854775807 still passes; one more is refused rather than wrapping to a negative
    // number.
    if (u <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(u);
    a.reject(key, "invalid value: " + describe_json_value(v) + ", expected " + std::string(kI64));
    return std::nullopt;
  }
  // A float is refused even without a fraction: 3.0 is not read as 3.
  a.wrong_type(key, v, kI64);
  return std::nullopt;
}

std::optional<std::vector<std::string>> string_list(Args& a, std::string_view key, const nlohmann::json& v) {
  if (!v.is_array()) {
    a.wrong_type(key, v, "a sequence");
    return std::nullopt;
  }
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const auto& item : v) {
    auto s = string_value(a, key, item);
    // One bad element, null included, drops the whole list, so a caller never gets a shortened
    // one.
    if (!s) return std::nullopt;
    out.push_back(std::move(*s));
  }
  return out;
}

}  // namespace

// A key given as null is not absent here: it fails as a wrong type, "invalid type: null, expected
// a string".
std::string Args::text(std::string_view key) {
  const auto* v = find(key);
  if (!v) {
    missing(key);
    return {};
  }
  return string_value(*this, key, *v).value_or(std::string());
}

std::optional<std::string> Args::optional_text(std::string_view key) {
  const auto* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  return string_value(*this, key, *v);
}

Patch<std::string> Args::nullable_text(std::string_view key) {
  const auto* v = find(key);
  if (!v) return {};
  if (v->is_null()) return {true, std::nullopt};
  auto s = string_value(*this, key, *v);
  // A kept failure looks like a field not given, so the patch alone can't tell them apart; failure
  // does.
  if (!s) return {};
  return {true, std::move(s)};
}

// While deferring, 0 may stand for a failed read, so it means nothing until failure has been
// checked.
int64_t Args::integer(std::string_view key) {
  const auto* v = find(key);
  if (!v) {
    missing(key);
    return 0;
  }
  return integer_value(*this, key, *v).value_or(0);
}

std::optional<int64_t> Args::optional_integer(std::string_view key) {
  const auto* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  return integer_value(*this, key, *v);
}

Patch<int64_t> Args::nullable_integer(std::string_view key) {
  const auto* v = find(key);
  if (!v) return {};
  if (v->is_null()) return {true, std::nullopt};
  auto n = integer_value(*this, key, *v);
  if (!n) return {};
  return {true, n};
}

std::optional<bool> Args::optional_bool(std::string_view key) {
  const auto* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_boolean()) {
    wrong_type(key, *v, "a boolean");
    return std::nullopt;
  }
  return v->get<bool>();
}

// An empty array is a valid empty list; an absent key is a failure.
std::vector<std::string> Args::text_list(std::string_view key) {
  const auto* v = find(key);
  if (!v) {
    missing(key);
    return {};
  }
  return string_list(*this, key, *v).value_or(std::vector<std::string>());
}

std::optional<std::vector<std::string>> Args::optional_text_list(std::string_view key) {
  const auto* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  return string_list(*this, key, *v);
}

std::optional<nlohmann::json> Args::json_value(std::string_view key) {
  const auto* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  return *v;
}

// On failure these overloads leave out as it was and return false, which stops the field-by-field
// reading in records.
bool read_input_value(Args& a, std::string_view key, const nlohmann::json& v, std::string& out) {
  auto s = string_value(a, key, v);
  if (s) out = std::move(*s);
  return s.has_value();
}

bool read_input_value(Args& a, std::string_view key, const nlohmann::json& v, int64_t& out) {
  auto n = integer_value(a, key, v);
  if (n) out = *n;
  return n.has_value();
}

// Integers are accepted as well: 3 becomes 3.0, and beyond 2^53 the conversion can round.
bool read_input_value(Args& a, std::string_view key, const nlohmann::json& v, double& out) {
  if (!v.is_number()) {
    a.wrong_type(key, v, kF64);
    return false;
  }
  out = v.get<double>();
  return true;
}

bool read_input_value(Args& a, std::string_view key, const nlohmann::json& v, bool& out) {
  if (!v.is_boolean()) {
    a.wrong_type(key, v, "a boolean");
    return false;
  }
  out = v.get<bool>();
  return true;
}

}  // namespace vc
