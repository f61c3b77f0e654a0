// Statements bound with positional "?" parameters, run on a pooled connection, and
// their rows read into stored records by column name. Every failure throws
// CommandFailure with the database layer's text.
#pragma once
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "db/pool.h"
#include "lib/failure.h"
#include "lib/record.h"

namespace vc {

inline constexpr std::string_view kNoRows = "no rows returned by a query that expected to return at least one row";

// A value bound at run time (the partial-update builder's list).
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

void bind_value(sqlite3_stmt* s, int i, std::nullptr_t);
void bind_value(sqlite3_stmt* s, int i, std::nullopt_t);
void bind_value(sqlite3_stmt* s, int i, int64_t v);
void bind_value(sqlite3_stmt* s, int i, int v);
void bind_value(sqlite3_stmt* s, int i, bool v);
void bind_value(sqlite3_stmt* s, int i, double v);
void bind_value(sqlite3_stmt* s, int i, std::string_view v);
inline void bind_value(sqlite3_stmt* s, int i, const std::string& v) { bind_value(s, i, std::string_view(v)); }
inline void bind_value(sqlite3_stmt* s, int i, const char* v) { bind_value(s, i, std::string_view(v)); }
void bind_value(sqlite3_stmt* s, int i, const SqlValue& v);

template <class T>
void bind_value(sqlite3_stmt* s, int i, const std::optional<T>& v) {
  if (v)
    bind_value(s, i, *v);
  else
    bind_value(s, i, nullptr);
}

// Binds the parameters in order; a std::vector<SqlValue> spreads into as many.
struct ParamBinder {
  sqlite3_stmt* stmt;
  int next = 1;
  void operator()(const std::vector<SqlValue>& values) {
    for (const auto& v : values) bind_value(stmt, next++, v);
  }
  template <class T>
  void operator()(const T& v) {
    bind_value(stmt, next++, v);
  }
};

// One result row; columns are looked up by name once per statement result.
struct Row {
  sqlite3_stmt* stmt;
  int column_index(std::string_view name) const;  // fails "no column found for name: {}"
};

void read_column(sqlite3_stmt* s, int i, const char* name, std::string& out);
void read_column(sqlite3_stmt* s, int i, const char* name, std::optional<std::string>& out);
void read_column(sqlite3_stmt* s, int i, const char* name, int64_t& out);
void read_column(sqlite3_stmt* s, int i, const char* name, std::optional<int64_t>& out);
void read_column(sqlite3_stmt* s, int i, const char* name, double& out);
void read_column(sqlite3_stmt* s, int i, const char* name, bool& out);
void read_column(sqlite3_stmt* s, int i, const char* name, TextList& out);

// The column of each field of record R, looked up by name at a statement's first
// row and kept for the rows after it.
template <StoredRecord R>
struct ColumnIndex {
  static constexpr size_t kFields = std::tuple_size_v<decltype(R::fields())>;
  std::array<int, kFields> index{};
  bool resolved = false;

  const std::array<int, kFields>& of(sqlite3_stmt* s) {
    if (!resolved) {
      Row row{s};
      size_t k = 0;
      std::apply([&](const auto&... f) { ((index[k++] = row.column_index(f.name)), ...); }, R::fields());
      resolved = true;
    }
    return index;
  }
};

// Reads records of type R from the rows of a statement that has been stepped once.
template <StoredRecord R>
struct RecordReader {
  ColumnIndex<R> columns;

  R read(sqlite3_stmt* s) {
    constexpr auto fs = R::fields();
    const auto& index = columns.of(s);
    R record{};
    size_t k = 0;
    std::apply([&](const auto&... f) { (read_column(s, index[k++], f.name.data(), record.*(f.member)), ...); }, fs);
    return record;
  }
};

// Writes a column straight into an answer as the JSON value of a field of type T,
// with exactly the rules of read_column (NULL reads, decoding errors) but without
// building the record: the bulk reads of the project loader.
void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<std::string>, std::string& out);
void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<std::optional<std::string>>,
                  std::string& out);
void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<int64_t>, std::string& out);
void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<std::optional<int64_t>>,
                  std::string& out);
void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<double>, std::string& out);
void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<bool>, std::string& out);
void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<TextList>, std::string& out);

template <class Record, class T>
constexpr std::type_identity<T> field_type(const Field<Record, T>&) {
  return {};
}

// Writes rows of a statement as JSON objects of record R (the same keys, order and
// values as to_json of the record read by RecordReader).
template <StoredRecord R>
struct RecordWriter {
  ColumnIndex<R> columns;

  void write(sqlite3_stmt* s, std::string& out) {
    constexpr auto fs = R::fields();
    const auto& index = columns.of(s);
    out += '{';
    size_t k = 0;
    auto member = [&](const auto& f) {
      if (k) out += ',';
      append_json_string(out, f.name);
      out += ':';
      write_column(s, index[k++], f.name.data(), field_type(f), out);
    };
    std::apply([&](const auto&... f) { (member(f), ...); }, fs);
    out += '}';
  }
};

// Prepares (from the connection's cache) and binds one statement; resets it when done.
struct Statement {
  sqlite3_stmt* stmt;
  sqlite3* db;
  WriteTurn turn;  // a writing statement runs in the pool's writer turn

  template <class... P>
  Statement(Connection& c, std::string_view sql, const P&... params)
      : stmt(cached_statement(c, sql)), db(c.db()), turn(c, !sqlite3_stmt_readonly(stmt)) {
    [[maybe_unused]] ParamBinder b{stmt};
    (b(params), ...);
  }
  Statement(const Statement&) = delete;
  // Reset first: that ends the statement's own autocommit transaction before the
  // writer turn is given back.
  ~Statement() { sqlite3_reset(stmt); }

  // true: a row is ready; false: done. Fails with the database layer's text.
  bool step();
};

// Runs a statement to completion; answers the number of rows it changed.
template <class... P>
int64_t exec(Connection& c, std::string_view sql, const P&... params) {
  Statement st(c, sql, params...);
  while (st.step()) {
  }
  return sqlite3_changes64(c.db());
}

template <StoredRecord R, class... P>
std::vector<R> query_all(Connection& c, std::string_view sql, const P&... params) {
  Statement st(c, sql, params...);
  RecordReader<R> reader;
  std::vector<R> rows;
  while (st.step()) rows.push_back(reader.read(st.stmt));
  return rows;
}

// Appends the rows of a query to `out` as a JSON array of R, without building the
// records; the first row that cannot be read fails the whole read.
template <StoredRecord R, class... P>
void append_query_json(Connection& c, std::string& out, std::string_view sql, const P&... params) {
  Statement st(c, sql, params...);
  RecordWriter<R> writer;
  out += '[';
  bool first = true;
  while (st.step()) {
    if (!first) out += ',';
    first = false;
    writer.write(st.stmt, out);
  }
  out += ']';
}

// A list answer: the rows of a query as a JSON array of R, written as they are
// stepped (the answer of to_json(query_all<R>(...)), without the records).
template <StoredRecord R, class... P>
std::string query_json(Connection& c, std::string_view sql, const P&... params) {
  std::string out;
  append_query_json<R>(c, out, sql, params...);
  return out;
}

// An answer buffer with room for the rows of a large part of the file (a whole
// project), so the answer is not copied again at every doubling. The reservation
// costs address space only until it is written.
std::string answer_buffer_for_file(const Pool& pool);

template <StoredRecord R, class... P>
std::optional<R> query_optional(Connection& c, std::string_view sql, const P&... params) {
  Statement st(c, sql, params...);
  if (!st.step()) return std::nullopt;
  RecordReader<R> reader;
  return reader.read(st.stmt);
}

// A read that must find a row: fails with the no-rows text otherwise.
template <StoredRecord R, class... P>
R query_one(Connection& c, std::string_view sql, const P&... params) {
  auto row = query_optional<R>(c, sql, params...);
  if (!row) fail(std::string(kNoRows));
  return std::move(*row);
}

// The first column of the first row, when there is one (NULL reads as the type's empty value).
template <class T, class... P>
std::optional<T> query_scalar(Connection& c, std::string_view sql, const P&... params) {
  Statement st(c, sql, params...);
  if (!st.step()) return std::nullopt;
  T value{};
  read_column(st.stmt, 0, sqlite3_column_name(st.stmt, 0), value);
  return value;
}

// Runs a whole script of statements (no parameters), stopping at the first failure.
void exec_script(Connection& c, const char* sql);

// Runs `body` inside BEGIN IMMEDIATE ... COMMIT on this one connection. Whatever
// `body` throws rolls the transaction back first, so a failing command leaves the
// stored rows exactly as they were; the failure's text is passed on unchanged.
template <class F>
auto with_transaction(Connection& c, F&& body) -> decltype(body()) {
  // The writer turn is taken before BEGIN IMMEDIATE and held to the end, so a
  // transaction never queues on the file lock behind another writer of ours.
  WriteTurn turn(c, true);
  exec_script(c, "BEGIN IMMEDIATE");
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      exec_script(c, "COMMIT");
    } else {
      auto result = body();
      exec_script(c, "COMMIT");
      return result;
    }
  } catch (...) {
    if (!sqlite3_get_autocommit(c.db())) sqlite3_exec(c.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// "UPDATE <table> SET updated_at = ?, <col> = ?, ... WHERE id = ?" with only the
// fields that were given, in the order they are added.
struct PartialUpdate {
  std::string table;
  std::string sets;
  std::vector<SqlValue> values;

  PartialUpdate(std::string_view table_name, std::string_view updated_at) : table(table_name) {
    sets = "updated_at = ?";
    values.emplace_back(std::string(updated_at));
  }
  void set(std::string_view column, SqlValue value) {
    sets += ", ";
    sets += column;
    sets += " = ?";
    values.push_back(std::move(value));
  }
  // A nullable field: no value binds NULL, which clears the column.
  template <class T>
  void set(std::string_view column, const std::optional<T>& value) {
    if (value)
      set(column, SqlValue(*value));
    else
      set(column, SqlValue(nullptr));
  }
  std::string sql() const { return "UPDATE " + table + " SET " + sets + " WHERE id = ?"; }
};

}  // namespace vc
