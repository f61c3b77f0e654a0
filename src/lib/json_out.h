// The one JSON writer of every answer: compact, keys in declaration order, the
// exact escaping and real-number layout the page relies on.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc {

// A JSON text that is written into an answer as it stands (a stored layout document).
struct RawJson {
  std::string text;
};

void append_json_string(std::string& out, std::string_view text);
// The same, for text that is not known to be UTF-8: checks it while writing and
// answers the position of the first byte that breaks UTF-8 (npos when none; after
// a break `out` holds a partial string and is to be dropped).
size_t append_json_string_checked(std::string& out, std::string_view text);
void append_json_int(std::string& out, int64_t value);
void append_json_real(std::string& out, double value);

inline void append_value(std::string& out, const std::string& v) { append_json_string(out, v); }
inline void append_value(std::string& out, std::string_view v) { append_json_string(out, v); }
inline void append_value(std::string& out, const char* v) { append_json_string(out, v); }
inline void append_value(std::string& out, int64_t v) { append_json_int(out, v); }
inline void append_value(std::string& out, int v) { append_json_int(out, v); }
inline void append_value(std::string& out, uint64_t v) { out += std::to_string(v); }
inline void append_value(std::string& out, double v) { append_json_real(out, v); }
inline void append_value(std::string& out, bool v) { out += v ? "true" : "false"; }
inline void append_value(std::string& out, std::nullptr_t) { out += "null"; }
inline void append_value(std::string& out, const RawJson& v) { out += v.text.empty() ? "null" : v.text; }

template <class T>
void append_value(std::string& out, const std::optional<T>& v) {
  if (v)
    append_value(out, *v);
  else
    out += "null";
}

template <class T>
void append_value(std::string& out, const std::vector<T>& list) {
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    append_value(out, list[i]);
  }
  out += ']';
}

// Writes one object member by member: ObjectWriter(out).field("id", id).field(...).end();
struct ObjectWriter {
  std::string& out;
  bool first = true;

  explicit ObjectWriter(std::string& target) : out(target) { out += '{'; }

  template <class T>
  ObjectWriter& field(std::string_view key, const T& value) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, key);
    out += ':';
    append_value(out, value);
    return *this;
  }

  void end() { out += '}'; }
};

}  // namespace vc
