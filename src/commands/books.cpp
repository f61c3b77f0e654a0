/*
 * Creates, reads, updates, deletes and lists the book rows of a project, answering in JSON text. A
 * command reads its arguments first and checks args.failed() once, returning an empty string
 * before it acquires a connection, so rejected input never reaches the database. Creation and
 * deletion run their statements in one transaction, while an update is a single statement followed
 * by a fresh read of the row.
 */
#include "commands/books.h"

#include "commands/perspectives.h"
#include "commands/scenes.h"
#include "db/query.h"
#include "lib/clock.h"
#include "lib/records.h"
#include "lib/safe_integer.h"

namespace vc {

namespace {

Book fetch_book_by_id(Connection& c, const std::string& id) {
  return query_one<Book>(c, "SELECT * FROM books WHERE id = ?", id);
}

}  // namespace

std::string create_book(App& app, Args& args) {
  Book book;
  book.project_id = args.text("projectId");
  book.title = args.text("title");
  book.description = args.optional_text("description");
  book.image_url = args.optional_text("imageUrl");
  if (args.failed()) return {};
  book.id = new_record_id();
  book.created_at = now_timestamp();
  book.updated_at = book.created_at;
  Connection c = acquire(app, args);
  // Read and insert under one write lock: books created at once get distinct places.
  with_transaction(c, [&] {
    // MAX over no rows is NULL, which COALESCE turns into -1; the aggregate still yields one row,
    // so the dereference has a value even for an empty project. With places 0, 1 and 4 taken,
    // next_sequence receives 4, not the count 3, so a gap left by a deletion does not lead to a
    // place already in use.
    book.sequence = next_sequence(*query_scalar<int64_t>(
        c, "SELECT COALESCE(MAX(sequence), -1) FROM books WHERE project_id = ?", book.project_id));
    exec(c,
         "INSERT INTO books (id, project_id, title, description, sequence, image_url, created_at, updated_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         book.id, book.project_id, book.title, book.description, book.sequence, book.image_url, book.created_at,
         book.updated_at);
  });
  return to_json(book);
}

std::string get_book(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return to_json(fetch_book_by_id(c, id));
}

std::string update_book(App& app, Args& args) {
  std::string id = args.text("id");
  auto title = args.optional_text("title");
  auto description = args.nullable_text("description");
  auto image_url = args.nullable_text("imageUrl");
  if (args.failed()) return {};
  PartialUpdate u("books", now_timestamp());
  if (title) u.set("title", *title);
  // The given flag tells an absent key, which leaves the column alone, from a key sent as null,
  // which is passed on as the new value.
  if (description.given) u.set("description", description.value);
  if (image_url.given) u.set("image_url", image_url.value);
  Connection c = acquire(app, args);
  exec(c, u.sql(), u.values, id);
  return to_json(fetch_book_by_id(c, id));
}

std::string delete_book(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // One transaction: a failure part-way leaves the whole book as it was.
  with_transaction(c, [&] {
    // Perspectives of other books' scenes that are shown in this book go home first,
    // so their text stays reachable.
    exec(c,
         std::string(kMovePerspectivesHome) +
             "(book_id = ? OR chapter_id IN (SELECT id FROM chapters WHERE book_id = ?)) "
             "AND scene_id NOT IN (SELECT s.id FROM scenes s JOIN chapters ch ON s.chapter_id = ch.id WHERE ch.book_id "
             "= ?)",
         id, id, id);
    // Must precede the two deletes below: the subquery finds the scenes through the scenes and
    // chapters rows, and would select nothing once they are gone.
    delete_references_of_scenes(
        c, "SELECT id FROM scenes WHERE chapter_id IN (SELECT id FROM chapters WHERE book_id = ?)", id);
    exec(c, "DELETE FROM scenes WHERE chapter_id IN (SELECT id FROM chapters WHERE book_id = ?)", id);
    exec(c, "DELETE FROM chapters WHERE book_id = ?", id);
    exec(c, "DELETE FROM book_layout_settings WHERE book_id = ?", id);
    exec(c, "DELETE FROM book_revisions WHERE book_id = ?", id);
    exec(c, "DELETE FROM books WHERE id = ?", id);
  });
  return "null";
}

std::string list_books(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return query_json<Book>(c, "SELECT * FROM books WHERE project_id = ? ORDER BY sequence ASC", project_id);
}

}  // namespace vc
