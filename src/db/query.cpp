/*
 * Moves values between C++ and SQLite: parameters go in through the bind overloads, and a stepped
 * row comes out either as typed values or as JSON text appended to an answer. Both ways out apply
 * the same rules: the storage class is checked first, NULL becomes the target type's empty value,
 * text must be valid UTF-8, and a mismatch fails with the column's name. Text is borrowed in both
 * directions, so bound text must stay alive while the statement runs, and column text must be
 * copied or written out before the next step. Scripts bypass binding and run whole under the
 * pool's writer turn.
 */
#include "db/query.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "lib/heap_release.h"
#include "lib/utf8.h"

namespace vc {

void bind_value(sqlite3_stmt* s, int i, std::nullptr_t) { sqlite3_bind_null(s, i); }
void bind_value(sqlite3_stmt* s, int i, std::nullopt_t) { sqlite3_bind_null(s, i); }
void bind_value(sqlite3_stmt* s, int i, int64_t v) { sqlite3_bind_int64(s, i, v); }
// A plain int needs its own overload: converting it to int64_t, double or bool would rank equally,
// and the call would be ambiguous.
void bind_value(sqlite3_stmt* s, int i, int v) { sqlite3_bind_int64(s, i, v); }
void bind_value(sqlite3_stmt* s, int i, bool v) { sqlite3_bind_int64(s, i, v ? 1 : 0); }
void bind_value(sqlite3_stmt* s, int i, double v) { sqlite3_bind_double(s, i, v); }
// The bound text outlives the statement's run (a Statement lives inside one call).
void bind_value(sqlite3_stmt* s, int i, std::string_view v) {
  // SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes. The explicit length
  // means the view needs no terminating zero.
  sqlite3_bind_text64(s, i, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
}
void bind_value(sqlite3_stmt* s, int i, const SqlValue& v) {
  // Overload resolution picks the binding for the alternative held. A string is bound as a view
  // into v itself, so the variant must outlive the run too.
  std::visit([&](const auto& x) { bind_value(s, i, x); }, v);
}

bool Statement::step() {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other result code ends here, including a lock still held when the busy time-out runs out.
  fail(database_error(db));
}

// Compares names exactly, case included, and the leftmost match wins: a join that yields two
// columns called id gives the first, so such queries need aliases.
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

// Position of the first byte that breaks UTF-8 (overlong forms, surrogates and
// values beyond U+10FFFF included), or npos.
size_t invalid_utf8_at(const unsigned char* p, size_t n) {
  // Example: in 20 bytes that are ASCII except for 0xFF at position 10, the first block moves i to
  // 8, the next block stops the fast loop, bytes 8 and 9 pass singly, and 10 is returned. Empty
  // text skips the loop and gives npos.
  size_t i = 0;
  while (i < n) {
    // Runs of ASCII, eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t x;
      // Copying avoids an unaligned read through a cast pointer.
      std::memcpy(&x, p + i, 8);
      // The mask tests the top bit of all eight bytes at once; ASCII bytes have it clear.
      if (x & 0x8080808080808080ull) break;
      i += 8;
    }
    // The block loop may end exactly at n, as with 8 ASCII bytes; p[i] would then lie past the
    // text.
    if (i >= n) break;
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = utf8_sequence(p + i, n - i);
    if (len == 0) return i;
    i += len;
  }
  return std::string::npos;
}

// The column's text, checked to be UTF-8; valid until the statement moves on.
std::string_view checked_text(sqlite3_stmt* s, int i, const char* name) {
  // The text is fetched before its length: this call may convert the value to UTF-8, and the byte
  // count must describe the converted form.
  const unsigned char* p = sqlite3_column_text(s, i);
  size_t n = static_cast<size_t>(sqlite3_column_bytes(s, i));
  if (size_t bad = invalid_utf8_at(p, n); bad != std::string::npos)
    decode_error(name, "invalid utf-8 sequence at byte " + std::to_string(bad));
  return {reinterpret_cast<const char*>(p), n};
}

void write_checked_text(sqlite3_stmt* s, int i, const char* name, std::string& out) {
  // Same order as in checked_text, but the append does the UTF-8 check and reports the bad
  // position, so no std::string is built in between.
  const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  size_t n = static_cast<size_t>(sqlite3_column_bytes(s, i));
  if (size_t bad = append_json_string_checked(out, {p, n}); bad != std::string_view::npos)
    decode_error(name, "invalid utf-8 sequence at byte " + std::to_string(bad));
}

void read_text(sqlite3_stmt* s, int i, const char* name, std::string& out) { out.assign(checked_text(s, i, name)); }

}  // namespace

void read_column(sqlite3_stmt* s, int i, const char* name, std::string& out) {
  // The type is read before any text access, since a conversion can change what SQLite reports.
  // Nothing is coerced: an integer stored here fails with "expected TEXT, found INTEGER".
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
  // The string is created inside the optional and filled in place, so empty text stays distinct
  // from NULL.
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
  // An integer is refused even though it would fit. Columns declared REAL store 240 as a floating
  // value and pass, but an integer expression, such as a SUM over integers, does not.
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
  // Any non-zero integer counts as true, so 2 reads the same as 1.
  out = sqlite3_column_int64(s, i) != 0;
}

void read_column(sqlite3_stmt* s, int i, const char* name, TextList& out) {
  std::string text;
  // Going through the string overload gives lists the same type and UTF-8 checks as plain text.
  read_column(s, i, name, text);
  out = parse_text_list(text);
}

// The unused type_identity argument only selects the overload, because the output parameter is the
// same string for every field type.
void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<std::string>, std::string& out) {
  int type = sqlite3_column_type(s, i);
  if (type == SQLITE_NULL) {
    out += "\"\"";
    return;
  }
  if (type != SQLITE_TEXT) mismatch(name, "TEXT", type);
  write_checked_text(s, i, name, out);
}

void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<std::optional<std::string>>,
                  std::string& out) {
  int type = sqlite3_column_type(s, i);
  if (type == SQLITE_NULL) {
    // Unlike the plain string overload, which writes an empty JSON string, a nullable field keeps
    // NULL visible to the reader.
    out += "null";
    return;
  }
  if (type != SQLITE_TEXT) mismatch(name, "TEXT", type);
  write_checked_text(s, i, name, out);
}

void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<int64_t>, std::string& out) {
  int64_t v = 0;
  read_column(s, i, name, v);
  append_json_int(out, v);
}

void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<std::optional<int64_t>>,
                  std::string& out) {
  std::optional<int64_t> v;
  read_column(s, i, name, v);
  append_value(out, v);
}

void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<double>, std::string& out) {
  double v = 0;
  read_column(s, i, name, v);
  append_json_real(out, v);
}

void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<bool>, std::string& out) {
  bool v = false;
  read_column(s, i, name, v);
  out += v ? "true" : "false";
}

void write_column(sqlite3_stmt* s, int i, const char* name, std::type_identity<TextList>, std::string& out) {
  TextList v;
  // The stored text is parsed and written anew, not copied, so the answer holds what a record's
  // field would hold.
  read_column(s, i, name, v);
  append_value(out, v);
}

std::string answer_buffer_for_file(const Pool& pool) {
  std::string out;
  std::error_code no_size;
  uintmax_t file_size = std::filesystem::file_size(pool.path, no_size);
  // Asks for the file's size plus an eighth, capped at 256 MiB: an 80 MiB file asks for 90 MiB, a
  // 240 MiB one for the cap instead of 270. If the size cannot be read, 64 KiB is reserved and the
  // string grows as usual.
  out.reserve(
      no_size ? size_t{1} << 16
              : huge_page_capacity(static_cast<size_t>(std::min<uintmax_t>(file_size + file_size / 8, 256u << 20))));
  prefer_huge_pages(out.data(), out.capacity());
  return out;
}

void exec_script(Connection& c, const char* sql) {
  // A script may write anything (or open a transaction, which keeps the turn).
  WriteTurn turn(c, true);
  char* err = nullptr;
  if (sqlite3_exec(c.db(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // SQLite allocated this message and fail throws, so it is freed first; the reported text comes
    // from the connection instead. Outside a transaction, statements that ran before the failing
    // one stay committed.
    sqlite3_free(err);
    fail(database_error(c.db()));
  }
}

}  // namespace vc
