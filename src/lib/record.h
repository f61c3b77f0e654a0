// A stored record lists its fields once, in declaration order, as (name, member)
// pairs: `static constexpr auto fields()`. The row reader and the JSON writer both
// walk that list, so the column names, the answer keys and their order have one
// source of truth.
#pragma once
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "lib/json_out.h"

namespace vc {

template <class Record, class T>
struct Field {
  std::string_view name;
  T Record::*member;
};

template <class Record, class T>
constexpr Field<Record, T> field(std::string_view name, T Record::*member) {
  return {name, member};
}

// A list column (traits, tags): stored as JSON array text, answered as a list.
// Text that is not a JSON array of strings reads as the empty list.
struct TextList {
  std::vector<std::string> items;
};

TextList parse_text_list(std::string_view stored);
// The stored form of a list: its JSON array text.
std::string text_list_json(const std::vector<std::string>& items);

inline void append_value(std::string& out, const TextList& v) { append_value(out, v.items); }

template <class R>
concept StoredRecord = requires {
  R::fields();
};

// Writes a record's fields into an object that is being written, so an answer can
// extend a record with keys of its own (a scene with its cast).
template <StoredRecord R>
ObjectWriter& write_fields(ObjectWriter& w, const R& record) {
  std::apply([&](const auto&... f) { (w.field(f.name, record.*(f.member)), ...); }, R::fields());
  return w;
}

template <StoredRecord R>
void append_value(std::string& out, const R& record) {
  ObjectWriter w(out);
  write_fields(w, record);
  w.end();
}

template <class T>
std::string to_json(const T& value) {
  std::string out;
  append_value(out, value);
  return out;
}

}  // namespace vc
