// Reads a command's arguments out of its JSON object, key by key, in the order the
// command asks for them. The first argument that fails throws the reader's text:
// "invalid args `{key}` for command `{command}`: {reason}".
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "lib/record.h"

namespace vc {

// A field of a partial update: not given (leave the column), given as null (clear
// it) or given a value.
template <class T>
struct Patch {
  bool given = false;
  std::optional<T> value;
};

// How a JSON value is described inside "invalid type" and "invalid value".
std::string describe_json_value(const nlohmann::json& v);

inline constexpr std::string_view kI64 = "i64";
inline constexpr std::string_view kF64 = "f64";

struct Args {
  const nlohmann::json& json;  // the request's arguments; not an object = every key absent
  std::string_view command;
  // Why the request's body is not JSON; when set, the first key read fails with it.
  std::string_view unreadable = {};

  std::string text(std::string_view key) const;                                            // string
  std::optional<std::string> optional_text(std::string_view key) const;                    // string?
  Patch<std::string> nullable_text(std::string_view key) const;                            // string??
  int64_t integer(std::string_view key) const;                                             // integer
  std::optional<int64_t> optional_integer(std::string_view key) const;                     // integer?
  Patch<int64_t> nullable_integer(std::string_view key) const;                             // integer??
  std::optional<bool> optional_bool(std::string_view key) const;                           // bool?
  std::vector<std::string> text_list(std::string_view key) const;                          // string[]
  std::optional<std::vector<std::string>> optional_text_list(std::string_view key) const;  // string[]?
  std::optional<nlohmann::json> json_value(std::string_view key) const;                    // JSON (null = not given)

  // A list of input records (PositionInput, SceneSequence, ...): each element an
  // object keyed by the record's field names, or an array of its field values in order.
  template <StoredRecord R>
  std::vector<R> records(std::string_view key, std::string_view record_name) const;

  // Helpers shared by the readers.
  const nlohmann::json* find(std::string_view key) const;
  [[noreturn]] void fail_arg(std::string_view key, const std::string& reason) const;
  [[noreturn]] void missing(std::string_view key) const;
  [[noreturn]] void wrong_type(std::string_view key, const nlohmann::json& found, std::string_view expected) const;
};

// Readers of one value of an input record's field.
void read_input_value(const Args& a, std::string_view key, const nlohmann::json& v, std::string& out);
void read_input_value(const Args& a, std::string_view key, const nlohmann::json& v, int64_t& out);
void read_input_value(const Args& a, std::string_view key, const nlohmann::json& v, double& out);
void read_input_value(const Args& a, std::string_view key, const nlohmann::json& v, bool& out);

template <class T>
void read_input_field(const Args& a, std::string_view key, const nlohmann::json* v, std::string_view field_name,
                      T& out) {
  if (!v) a.fail_arg(key, "missing field `" + std::string(field_name) + "`");
  read_input_value(a, key, *v, out);
}

template <class T>
void read_input_field(const Args& a, std::string_view key, const nlohmann::json* v, std::string_view,
                      std::optional<T>& out) {
  if (!v || v->is_null()) {
    out.reset();
    return;
  }
  out.emplace();
  read_input_value(a, key, *v, *out);
}

template <StoredRecord R>
std::vector<R> Args::records(std::string_view key, std::string_view record_name) const {
  const nlohmann::json* list = find(key);
  if (!list) missing(key);
  if (!list->is_array()) wrong_type(key, *list, "a sequence");
  constexpr auto fs = R::fields();
  constexpr size_t n = std::tuple_size_v<decltype(fs)>;
  const std::string expected = "struct " + std::string(record_name);
  std::vector<R> out;
  out.reserve(list->size());
  for (const auto& item : *list) {
    R record{};
    if (item.is_object()) {
      std::apply(
          [&](const auto&... f) {
            auto lookup = [&](std::string_view name) -> const nlohmann::json* {
              auto it = item.find(name);
              return it == item.end() ? nullptr : &*it;
            };
            (read_input_field(*this, key, lookup(f.name), f.name, record.*(f.member)), ...);
          },
          fs);
    } else if (item.is_array()) {
      size_t i = 0;
      auto next = [&](const auto& f, auto& member) {
        if (i >= item.size())
          fail_arg(key, "invalid length " + std::to_string(i) + ", expected " + expected + " with " +
                            std::to_string(n) + " elements");
        read_input_field(*this, key, &item[i++], f.name, member);
      };
      std::apply([&](const auto&... f) { (next(f, record.*(f.member)), ...); }, fs);
      if (item.size() > n)
        fail_arg(key, "invalid length " + std::to_string(item.size()) + ", expected fewer elements in array");
    } else {
      wrong_type(key, item, expected);
    }
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace vc
