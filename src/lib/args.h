// Reads a command's arguments out of its JSON object, key by key, in the order the
// command asks for them. The first argument that fails gives the reader's text:
// "invalid args `{key}` for command `{command}`: {reason}". It is thrown at once,
// unless the reader is deferring: then it is kept in `failure`, and every read
// from there on returns an empty value without looking at its key.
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
  // Whether a failure is kept rather than thrown. Only the dispatcher turns it on,
  // for commands that touch nothing but the database; taking the connection
  // (acquire(app, args)) turns it off, so nothing runs on the empty values.
  bool deferring = false;
  std::optional<std::string> failure = std::nullopt;  // the first failure's text, while deferring
  // The database generation the sending page read its records from, when it said;
  // acquire(app, args) refuses a connection to any other.
  std::optional<uint64_t> database_generation = std::nullopt;

  bool failed() const { return failure.has_value(); }

  std::string text(std::string_view key);                                            // string
  std::optional<std::string> optional_text(std::string_view key);                    // string?
  Patch<std::string> nullable_text(std::string_view key);                            // string??
  int64_t integer(std::string_view key);                                             // integer
  std::optional<int64_t> optional_integer(std::string_view key);                     // integer?
  Patch<int64_t> nullable_integer(std::string_view key);                             // integer??
  std::optional<bool> optional_bool(std::string_view key);                           // bool?
  std::vector<std::string> text_list(std::string_view key);                          // string[]
  std::optional<std::vector<std::string>> optional_text_list(std::string_view key);  // string[]?
  std::optional<nlohmann::json> json_value(std::string_view key);                    // JSON (null = not given)

  // A list of input records (PositionInput, SceneSequence, ...): each element an
  // object keyed by the record's field names, or an array of its field values in order.
  template <StoredRecord R>
  std::vector<R> records(std::string_view key, std::string_view record_name);

  // Helpers shared by the readers. `find` gives nullptr for an absent key and
  // after a failure; the others throw or keep their text, and do nothing once a
  // failure is kept, so the first one stands.
  const nlohmann::json* find(std::string_view key);
  void reject(std::string_view key, const std::string& reason);
  void missing(std::string_view key);
  void wrong_type(std::string_view key, const nlohmann::json& found, std::string_view expected);
  // Refuses, as out of range, an integer that stored sums could not hold
  // (beyond kSafeIntegerLimit either way, lib/safe_integer.h); `value` as read.
  void within_safe_range(std::string_view key, int64_t value);
};

// Readers of one value of an input record's field; false when it failed.
bool read_input_value(Args& a, std::string_view key, const nlohmann::json& v, std::string& out);
bool read_input_value(Args& a, std::string_view key, const nlohmann::json& v, int64_t& out);
bool read_input_value(Args& a, std::string_view key, const nlohmann::json& v, double& out);
bool read_input_value(Args& a, std::string_view key, const nlohmann::json& v, bool& out);

template <class T>
bool read_input_field(Args& a, std::string_view key, const nlohmann::json* v, std::string_view field_name, T& out) {
  if (!v) {
    a.reject(key, "missing field `" + std::string(field_name) + "`");
    return false;
  }
  return read_input_value(a, key, *v, out);
}

template <class T>
bool read_input_field(Args& a, std::string_view key, const nlohmann::json* v, std::string_view, std::optional<T>& out) {
  if (!v || v->is_null()) {
    out.reset();
    return true;
  }
  out.emplace();
  return read_input_value(a, key, *v, *out);
}

template <StoredRecord R>
std::vector<R> Args::records(std::string_view key, std::string_view record_name) {
  const nlohmann::json* list = find(key);
  if (!list) {
    missing(key);
    return {};
  }
  if (!list->is_array()) {
    wrong_type(key, *list, "a sequence");
    return {};
  }
  constexpr auto fs = R::fields();
  constexpr size_t n = std::tuple_size_v<decltype(fs)>;
  const std::string expected = "struct " + std::string(record_name);
  std::vector<R> out;
  out.reserve(list->size());
  for (const auto& item : *list) {
    R record{};
    bool read = false;
    if (item.is_object()) {
      auto lookup = [&](std::string_view name) -> const nlohmann::json* {
        auto it = item.find(name);
        return it == item.end() ? nullptr : &*it;
      };
      // && stops at the first field that fails, as the order of the fields asks.
      read = std::apply(
          [&](const auto&... f) {
            return (read_input_field(*this, key, lookup(f.name), f.name, record.*(f.member)) && ...);
          },
          fs);
    } else if (item.is_array()) {
      size_t i = 0;
      auto next = [&](const auto& f, auto& member) {
        if (i < item.size()) return read_input_field(*this, key, &item[i++], f.name, member);
        reject(key, "invalid length " + std::to_string(i) + ", expected " + expected + " with " + std::to_string(n) +
                        " elements");
        return false;
      };
      read = std::apply([&](const auto&... f) { return (next(f, record.*(f.member)) && ...); }, fs);
      if (read && item.size() > n) {
        reject(key, "invalid length " + std::to_string(item.size()) + ", expected fewer elements in array");
        read = false;
      }
    } else {
      wrong_type(key, item, expected);
    }
    if (!read) return {};
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace vc
