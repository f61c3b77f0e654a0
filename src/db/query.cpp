#include "db/query.h"

#include <cstring>

namespace vc {

void bind_value(sqlite3_stmt* s, int i, std::nullptr_t) { sqlite3_bind_null(s, i); }
void bind_value(sqlite3_stmt* s, int i, std::nullopt_t) { sqlite3_bind_null(s, i); }
void bind_value(sqlite3_stmt* s, int i, int64_t v) { sqlite3_bind_int64(s, i, v); }
void bind_value(sqlite3_stmt* s, int i, int v) { sqlite3_bind_int64(s, i, v); }
void bind_value(sqlite3_stmt* s, int i, bool v) { sqlite3_bind_int64(s, i, v ? 1 : 0); }
void bind_value(sqlite3_stmt* s, int i, double v) { sqlite3_bind_double(s, i, v); }
// The bound text outlives the statement's run (a Statement lives inside one call).
void bind_value(sqlite3_stmt* s, int i, std::string_view v) {
  sqlite3_bind_text64(s, i, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
}
void bind_value(sqlite3_stmt* s, int i, const SqlValue& v) {
  std::visit([&](const auto& x) { bind_value(s, i, x); }, v);
}

bool Statement::step() {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(database_error(db));
}

int Row::column_index(std::string_view name) const {
  int n = sqlite3_column_count(stmt);
  for (int i = 0; i < n; ++i) {
    const char* col = sqlite3_column_name(stmt, i);
    if (col && std::string_view(col) == name) return i;
  }
  fail("no column found for name: " + std::string(name));
}

namespace {

const char* storage_class(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "INTEGER";
    case SQLITE_FLOAT: return "REAL";
    case SQLITE_TEXT: return "TEXT";
    case SQLITE_BLOB: return "BLOB";
    default: return "NULL";
  }
}

[[noreturn]] void decode_error(const char* name, const std::string& reason) {
  fail("error occurred while decoding column \"" + std::string(name) + "\": " + reason);
}

[[noreturn]] void mismatch(const char* name, const char* expected, int found) {
  decode_error(name, std::string("mismatched types; expected ") + expected + ", found " + storage_class(found));
}

// Position of the first byte that breaks UTF-8, or npos.
size_t invalid_utf8_at(const unsigned char* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (len == 0 || i + len > n) return i;
    for (size_t k = 1; k < len; ++k)
      if ((p[i + k] & 0xc0) != 0x80) return i;
    uint32_t cp = len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3f);
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return i;
    i += len;
  }
  return std::string::npos;
}

void read_text(sqlite3_stmt* s, int i, const char* name, std::string& out) {
  const unsigned char* p = sqlite3_column_text(s, i);
  size_t n = static_cast<size_t>(sqlite3_column_bytes(s, i));
  if (size_t bad = invalid_utf8_at(p, n); bad != std::string::npos)
    decode_error(name, "invalid utf-8 sequence at byte " + std::to_string(bad));
  out.assign(reinterpret_cast<const char*>(p), n);
}

}  // namespace

void read_column(sqlite3_stmt* s, int i, const char* name, std::string& out) {
  int type = sqlite3_column_type(s, i);
  if (type == SQLITE_NULL) {
    out.clear();
    return;
  }
  if (type != SQLITE_TEXT) mismatch(name, "TEXT", type);
  read_text(s, i, name, out);
}

void read_column(sqlite3_stmt* s, int i, const char* name, std::optional<std::string>& out) {
  int type = sqlite3_column_type(s, i);
  if (type == SQLITE_NULL) {
    out.reset();
    return;
  }
  if (type != SQLITE_TEXT) mismatch(name, "TEXT", type);
  out.emplace();
  read_text(s, i, name, *out);
}

void read_column(sqlite3_stmt* s, int i, const char* name, int64_t& out) {
  int type = sqlite3_column_type(s, i);
  if (type == SQLITE_NULL) {
    out = 0;
    return;
  }
  if (type != SQLITE_INTEGER) mismatch(name, "INTEGER", type);
  out = sqlite3_column_int64(s, i);
}

void read_column(sqlite3_stmt* s, int i, const char* name, std::optional<int64_t>& out) {
  int type = sqlite3_column_type(s, i);
  if (type == SQLITE_NULL) {
    out.reset();
    return;
  }
  if (type != SQLITE_INTEGER) mismatch(name, "INTEGER", type);
  out = sqlite3_column_int64(s, i);
}

void read_column(sqlite3_stmt* s, int i, const char* name, double& out) {
  int type = sqlite3_column_type(s, i);
  if (type == SQLITE_NULL) {
    out = 0.0;
    return;
  }
  if (type != SQLITE_FLOAT) mismatch(name, "REAL", type);
  out = sqlite3_column_double(s, i);
}

void read_column(sqlite3_stmt* s, int i, const char* name, bool& out) {
  int type = sqlite3_column_type(s, i);
  if (type == SQLITE_NULL) {
    out = false;
    return;
  }
  if (type != SQLITE_INTEGER) mismatch(name, "INTEGER", type);
  out = sqlite3_column_int64(s, i) != 0;
}

void read_column(sqlite3_stmt* s, int i, const char* name, TextList& out) {
  std::string text;
  read_column(s, i, name, text);
  out = parse_text_list(text);
}

void exec_script(Connection& c, const char* sql) {
  // A script may write anything (or open a transaction, which keeps the turn).
  WriteTurn turn(c, true);
  char* err = nullptr;
  if (sqlite3_exec(c.db(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
    sqlite3_free(err);
    fail(database_error(c.db()));
  }
}

}  // namespace vc
