/*
 * Handles the chapters of a book: create, read, list, update, delete and move to another book.
 * Reads go through one shared SELECT that joins the book for its title, so single and listed
 * chapters have the same shape. Commands that change several rows, or choose a place from the
 * existing ones, do so inside a transaction, and arguments are checked before a connection is
 * acquired.
 */
#include "commands/chapters.h"

#include "commands/perspectives.h"
#include "commands/scenes.h"
#include "db/query.h"
#include "lib/clock.h"
#include "lib/records.h"
#include "lib/safe_integer.h"

namespace vc {

namespace {

// A chapter with its book's title; each read adds its own clause.
const char* const kChapterSelect =
    "\n    SELECT c.*, b.title AS book_title\n    FROM chapters c\n    JOIN books b ON c.book_id = b.id\n";

// The inner join means a chapter is found only while its book row exists; no match fails in
// query_one instead of giving an empty chapter.
Chapter fetch_chapter_by_id(Connection& c, const std::string& id) {
  return query_one<Chapter>(c, std::string(kChapterSelect) + " WHERE c.id = ?", id);
}

}  // namespace

std::string create_chapter(App& app, Args& args) {
  Chapter chapter;
  chapter.book_id = args.text("bookId");
  chapter.title = args.text("title");
  chapter.summary = args.optional_text("summary");
  chapter.image_url = args.optional_text("imageUrl");
  if (args.failed()) return {};
  chapter.id = new_record_id();
  chapter.created_at = now_timestamp();
  chapter.updated_at = chapter.created_at;
  Connection c = acquire(app, args);
  // Read and insert under one write lock: chapters created at once get distinct places.
  with_transaction(c, [&] {
    // For a book without chapters COALESCE supplies -1 in place of NULL, so the dereferenced
    // scalar is a number. The result is written to the captured chapter, which is how the JSON
    // returned after the transaction carries the chosen place.
    chapter.sequence = next_sequence(*query_scalar<int64_t>(
        c, "SELECT COALESCE(MAX(sequence), -1) FROM chapters WHERE book_id = ?", chapter.book_id));
    exec(c,
         "INSERT INTO chapters (id, book_id, title, summary, sequence, image_url, created_at, updated_at) VALUES (?, "
         "?, ?, ?, ?, ?, ?, ?)",
         chapter.id, chapter.book_id, chapter.title, chapter.summary, chapter.sequence, chapter.image_url,
         chapter.created_at, chapter.updated_at);
  });
  return to_json(chapter);
}

std::string get_chapter(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return to_json(fetch_chapter_by_id(c, id));
}

std::string list_chapters(App& app, Args& args) {
  std::string book_id = args.text("bookId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return query_json<Chapter>(c, std::string(kChapterSelect) + " WHERE c.book_id = ? ORDER BY c.sequence ASC", book_id);
}

std::string update_chapter(App& app, Args& args) {
  std::string id = args.text("id");
  auto title = args.optional_text("title");
  auto summary = args.nullable_text("summary");
  auto image_url = args.nullable_text("imageUrl");
  if (args.failed()) return {};
  PartialUpdate u("chapters", now_timestamp());
  if (title) u.set("title", *title);
  if (summary.given) u.set("summary", summary.value);
  if (image_url.given) u.set("image_url", image_url.value);
  Connection c = acquire(app, args);
  // An unknown id updates no row and raises no error here; it is the read on the next line that
  // fails. That read also picks up the columns the caller did not send.
  exec(c, u.sql(), u.values, id);
  return to_json(fetch_chapter_by_id(c, id));
}

std::string delete_chapter(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // One transaction: a failure part-way leaves the whole chapter as it was.
  with_transaction(c, [&] {
    // Perspectives of other chapters' scenes that are shown in this chapter go home
    // first, so their text stays reachable.
    exec(c,
         std::string(kMovePerspectivesHome) +
             "chapter_id = ? AND scene_id NOT IN (SELECT id FROM scenes WHERE chapter_id = ?)",
         id, id);
    // Runs while the scenes still exist, since its subquery looks them up by chapter; the scenes
    // then go before the chapter they point to.
    delete_references_of_scenes(c, "SELECT id FROM scenes WHERE chapter_id = ?", id);
    exec(c, "DELETE FROM scenes WHERE chapter_id = ?", id);
    exec(c, "DELETE FROM chapters WHERE id = ?", id);
  });
  return "null";
}

// Moves a chapter by rewriting its book, place and update time in one statement. Its scenes need
// no change because they refer to the chapter, not to the book. The answer wraps the chapter in an
// object under the key "chapter", unlike the other commands, which return the bare record.
std::string reparent_chapter(App& app, Args& args) {
  std::string chapter_id = args.text("chapterId");
  std::string target_book_id = args.text("targetBookId");
  if (args.failed()) return {};
  std::string now = now_timestamp();
  Connection c = acquire(app, args);
  Chapter chapter = with_transaction(c, [&] {
    int64_t sequence = next_sequence(
        *query_scalar<int64_t>(c, "SELECT COALESCE(MAX(sequence), 0) FROM chapters WHERE book_id = ?", target_book_id));
    exec(c, "UPDATE chapters SET book_id = ?, sequence = ?, updated_at = ? WHERE id = ?", target_book_id, sequence, now,
         chapter_id);
    // Read after the update, so the joined book_title is that of the target book.
    return fetch_chapter_by_id(c, chapter_id);
  });
  std::string out;
  ObjectWriter(out).field("chapter", chapter).end();
  return out;
}

}  // namespace vc
