/*
 * Keeps one layout document and cover reference for a book, along with named revisions copied from
 * them. Documents are stored as JSON text: layout_document_text writes them and
 * parse_layout_document reads them back. Because writing recurses, depth is tested on both ways
 * in, on the parsed value when saving and on the raw text when loading. Creating a revision copies
 * what is currently stored, and restoring one writes its document and cover back over the book's
 * row through the same store function as a save.
 */
#include "commands/layout.h"

#include <utility>
#include <vector>

#include "db/query.h"
#include "lib/clock.h"
#include "lib/json_out.h"
#include "lib/records.h"

namespace vc {

namespace {

// Nesting depth of a parsed value, walked with an explicit stack so that a hostile
// document cannot exhaust the thread's stack; stops as soon as `limit` is passed.
bool nests_deeper_than(const nlohmann::json& value, size_t limit) {
  // Each entry pairs a value with the number of arrays and objects around it. The pointers stay
  // valid because the document is not changed during the walk.
  std::vector<std::pair<const nlohmann::json*, size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    auto [v, depth] = pending.back();
    pending.pop_back();
    if (!v->is_structured()) continue;
    // An array or object counts as one level itself, even when empty. With limit 1, [] gives 0 + 1
    // and passes, while the inner array of [[]] gives 1 + 1 and is too deep. Plain values add no
    // level.
    if (depth + 1 > limit) return true;
    for (const auto& child : *v) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

// The same test on a JSON text before it is parsed: brackets outside strings.
bool text_nests_deeper_than(std::string_view text, size_t limit) {
  // Counts the brackets open at the current character. In {"a":"[["} the depth reaches only 1, as
  // the two brackets inside the string are skipped.
  size_t depth = 0;
  bool in_string = false, escaped = false;
  for (char ch : text) {
    if (in_string) {
      // The character after a backslash is passed over whatever it is, so \" does not end the
      // string. In "a\\" the second backslash is the escaped one and the quote after it does end
      // the string.
      if (escaped)
        escaped = false;
      else if (ch == '\\')
        escaped = true;
      else if (ch == '"')
        in_string = false;
    } else if (ch == '"') {
      in_string = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > limit) return true;
    } else if ((ch == ']' || ch == '}') && depth > 0) {
      // The depth > 0 test keeps a stray closing bracket from wrapping the unsigned counter round
      // to a huge value. Whether brackets match in kind is not checked here; the parser decides
      // that.
      --depth;
    }
  }
  return false;
}

// Writes a parsed value with the answers' own writer; recursion is bounded by the
// depth limit every document is checked against first.
void append_document(std::string& out, const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      // nlohmann::json keeps object members in a sorted map by default, which gives the stored
      // text its key order: {"b":1,"a":2} is written as {"a":2,"b":1}.
      for (const auto& [key, member] : v.items()) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, key);
        out += ':';
        append_document(out, member);
      }
      out += '}';
      break;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        append_document(out, v[i]);
      }
      out += ']';
      break;
    }
    case nlohmann::json::value_t::string: append_json_string(out, v.get_ref<const std::string&>()); break;
    case nlohmann::json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case nlohmann::json::value_t::number_integer: append_json_int(out, v.get<int64_t>()); break;
    // Unsigned values need their own case, since those above the int64_t maximum, such as
    // 18446744073709551615, would not survive the signed conversion.
    case nlohmann::json::value_t::number_unsigned: out += std::to_string(v.get<uint64_t>()); break;
    case nlohmann::json::value_t::number_float: append_json_real(out, v.get<double>()); break;
    default: out += "null";
  }
}

// A document as an answer value: its stored form, or null when there is none.
RawJson document_answer(const std::optional<nlohmann::json>& document) {
  return RawJson{document ? layout_document_text(*document) : std::string()};
}

// The two columns as stored, with the document still unparsed. They are read together so that the
// cover does not depend on the document being readable.
struct LayoutRow {
  OptText layout_settings, cover_image_url;
  static constexpr auto fields() {
    return std::tuple{field("layout_settings", &LayoutRow::layout_settings),
                      field("cover_image_url", &LayoutRow::cover_image_url)};
  }
};

// A revision as its table row holds it; fetch_book_revision turns it into a BookRevision by
// parsing the document text.
struct BookRevisionRow {
  std::string id, name;
  OptText notes, layout_settings, cover_image_url;
  std::string created_at;
  static constexpr auto fields() {
    using R = BookRevisionRow;
    return std::tuple{field("id", &R::id),
                      field("name", &R::name),
                      field("notes", &R::notes),
                      field("layout_settings", &R::layout_settings),
                      field("cover_image_url", &R::cover_image_url),
                      field("created_at", &R::created_at)};
  }
};

struct BookRevision {
  std::string id, name;
  OptText notes, cover;
  nlohmann::json document;  // null when the revision holds none or its text does not parse
  std::string created_at;
};

BookRevision fetch_book_revision(Connection& c, const std::string& revision_id) {
  auto row = query_one<BookRevisionRow>(
      c, "SELECT id, name, notes, layout_settings, cover_image_url, created_at FROM book_revisions WHERE id = ?",
      revision_id);
  // A default json value is null, so a NULL column, the stored text "null" and a text that does
  // not parse all end up as the same null document.
  nlohmann::json document;
  if (row.layout_settings) document = parse_layout_document(*row.layout_settings).value_or(nullptr);
  // The values follow the member order of BookRevision, where the cover comes before the document.
  // Several neighbours share a type, so a swapped pair would still compile.
  return {row.id, row.name, row.notes, row.cover_image_url, std::move(document), row.created_at};
}

}  // namespace

std::string layout_document_text(const nlohmann::json& document) {
  std::string out;
  append_document(out, document);
  return out;
}

std::optional<nlohmann::json> parse_layout_document(std::string_view text) {
  // Runs before parsing, so a text that is too deep is never built into a value that later
  // recursive code would have to walk.
  if (text_nests_deeper_than(text, kLayoutMaxDepth)) return std::nullopt;
  // The last argument turns exceptions off: malformed text comes back as a discarded value, which
  // the next line maps to nothing.
  auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

StoredLayout load_layout_settings(Connection& c, const std::string& book_id) {
  auto row = query_optional<LayoutRow>(
      c, "SELECT layout_settings, cover_image_url FROM book_layout_settings WHERE book_id = ?", book_id);
  // A book without a row is no error; it reads as having neither document nor cover.
  if (!row) return {};
  StoredLayout stored;
  stored.cover = row->cover_image_url;
  // A text that does not parse is no document; the cover is still given.
  if (row->layout_settings) stored.document = parse_layout_document(*row->layout_settings);
  return stored;
}

void store_layout_settings(Connection& c, const std::string& book_id, const std::optional<nlohmann::json>& document,
                           const std::optional<std::string>& cover) {
  const std::string now = now_timestamp();
  // No document leaves this empty, which differs from a document that is JSON null: that one is
  // stored as the text "null".
  std::optional<std::string> text;
  if (document) text = layout_document_text(*document);
  // A first save inserts the row and a later one overwrites it. Both the document and the cover
  // are replaced, so a caller wanting to keep one of them has to pass it again.
  exec(c,
       "INSERT INTO book_layout_settings (book_id, layout_settings, cover_image_url, updated_at) VALUES (?, ?, ?, ?) "
       "ON CONFLICT(book_id) DO UPDATE SET layout_settings = excluded.layout_settings, cover_image_url = "
       "excluded.cover_image_url, updated_at = excluded.updated_at",
       book_id, text, cover, now);
}

std::string get_book_layout_settings(App& app, Args& args) {
  const std::string book_id = args.text("bookId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  StoredLayout stored = load_layout_settings(c, book_id);
  std::string out;
  ObjectWriter(out)
      .field("layoutSettings", document_answer(stored.document))
      .field("coverImageUrl", stored.cover)
      .end();
  return out;
}

std::string save_book_layout_settings(App& app, Args& args) {
  const std::string book_id = args.text("bookId");
  // Checked before the value is copied or written: both walk it recursively, and a
  // document stored deeper than the load accepts would read back as no document.
  if (const auto* given = args.find("layoutSettings"); given && nests_deeper_than(*given, kLayoutMaxDepth))
    args.reject("layoutSettings", "recursion limit exceeded");
  const auto document = args.json_value("layoutSettings");
  const auto cover = args.optional_text("coverImageUrl");
  // A document rejected for its depth stops here along with other bad arguments, before anything
  // is stored.
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  store_layout_settings(c, book_id, document, cover);
  return "null";
}

std::string list_book_revisions(App& app, Args& args) {
  const std::string book_id = args.text("bookId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // Newest first; revisions with an equal created_at have no fixed order among themselves.
  return query_json<BookRevisionSummary>(
      c, "SELECT id, name, notes, created_at FROM book_revisions WHERE book_id = ? ORDER BY created_at DESC", book_id);
}

std::string create_book_revision(App& app, Args& args) {
  // The summary supplies the inserted values and is then the answer, so no read back is needed.
  // The copied document is not part of it.
  BookRevisionSummary summary;
  const std::string book_id = args.text("bookId");
  summary.name = args.text("name");
  summary.notes = args.optional_text("notes");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // The revision is taken from what is stored for the book, not from anything in the request.
  // Unsaved edits are not in it, and a book with nothing stored gives a revision without document
  // or cover.
  StoredLayout stored = load_layout_settings(c, book_id);
  summary.id = new_record_id();
  summary.created_at = now_timestamp();
  std::optional<std::string> text;
  if (stored.document) text = layout_document_text(*stored.document);
  exec(c,
       "INSERT INTO book_revisions (id, book_id, name, notes, layout_settings, cover_image_url, created_at) VALUES "
       "(?, ?, ?, ?, ?, ?, ?)",
       summary.id, book_id, summary.name, summary.notes, text, stored.cover, summary.created_at);
  return to_json(summary);
}

std::string get_book_revision(App& app, Args& args) {
  const std::string revision_id = args.text("revisionId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  BookRevision r = fetch_book_revision(c, revision_id);
  std::string out;
  // A null document needs no special case here, because layout_document_text writes the word null
  // for it.
  ObjectWriter(out)
      .field("id", r.id)
      .field("name", r.name)
      .field("layoutSettings", RawJson{layout_document_text(r.document)})
      .field("coverImageUrl", r.cover)
      .field("notes", r.notes)
      .field("createdAt", r.created_at)
      .end();
  return out;
}

std::string restore_book_revision(App& app, Args& args) {
  const std::string book_id = args.text("bookId");
  const std::string revision_id = args.text("revisionId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // The revision read and the store form one step: what is answered is what was stored.
  return with_transaction(c, [&]() -> std::string {
    // The revision's cover is stored with its document, so a revision without a cover clears the
    // book's current one.
    BookRevision r = fetch_book_revision(c, revision_id);
    // The document is passed on even when null, so the book's row holds the text "null".
    store_layout_settings(c, book_id, r.document, r.cover);
    std::string out;
    ObjectWriter(out)
        .field("ok", true)
        .field("layoutSettings", RawJson{layout_document_text(r.document)})
        .field("coverImageUrl", r.cover)
        .end();
    return out;
  });
}

std::string delete_book_revision(App& app, Args& args) {
  const std::string revision_id = args.text("revisionId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // The row count is not looked at, so deleting an absent revision also answers null. The book's
  // current settings are in another table and stay as they are.
  exec(c, "DELETE FROM book_revisions WHERE id = ?", revision_id);
  return "null";
}

}  // namespace vc
