/*
 * Manages perspectives, which belong to a scene but carry their own book and chapter placement,
 * text, cast and places. Reads go through kPerspectiveSelect, whose inner joins add the titles, so
 * the writes check a placement with require_row first. Creating and updating use a transaction for
 * steps that depend on each other: the place in the order with the insert, and the word record
 * with the text. The long text is left out of lists and update answers and is read separately for
 * a single perspective.
 */
#include "commands/perspectives.h"

#include "commands/writing_stats.h"
#include "db/query.h"
#include "lib/clock.h"
#include "lib/failure.h"
#include "lib/safe_integer.h"

namespace vc {

// Puts perspectives back where their scene is: for a scene in chapter C2 of book B1, chapter_id
// becomes C2 and book_id B1. The text stops after WHERE, so the user must append a condition
// choosing the rows. The extern is needed because a const at namespace scope is otherwise local to
// its source file.
extern const char* const kMovePerspectivesHome =
    "UPDATE scene_perspectives SET "
    "chapter_id = (SELECT s.chapter_id FROM scenes s WHERE s.id = scene_perspectives.scene_id), "
    "book_id = (SELECT ch.book_id FROM scenes s JOIN chapters ch ON s.chapter_id = ch.id "
    "WHERE s.id = scene_perspectives.scene_id) WHERE ";

namespace {

// A perspective without its text, with its placement's book and chapter titles.
const char* const kPerspectiveSelect =
    "\n"
    "    SELECT p.id, p.scene_id, p.book_id, p.chapter_id, p.title, p.ai_summary,\n"
    "           p.pov_character_id, p.time_of_day, p.mood, p.status, p.sequence,\n"
    "           p.word_count, p.created_at, p.updated_at,\n"
    "           b.title AS book_title, c.title AS chapter_title\n"
    "    FROM scene_perspectives p\n"
    "    JOIN books b ON p.book_id = b.id\n"
    "    JOIN chapters c ON p.chapter_id = c.id\n";

// The added condition uses the alias p from the shared select, so renaming that alias means
// changing the callers that append to it as well.
ScenePerspective fetch_perspective_by_id(Connection& c, const std::string& id) {
  return query_one<ScenePerspective>(c, std::string(kPerspectiveSelect) + " WHERE p.id = ?", id);
}

// Every read joins the placement with inner joins, so a perspective placed in a
// book or chapter that does not exist could never be read again. Such a placement
// is refused before anything is written.
void require_row(Connection& c, const char* sql, const std::string& id) {
  // The statements passed in select the constant 1, so what is tested is whether a row came back
  // and not the number in it.
  if (!query_scalar<int64_t>(c, sql, id)) fail(std::string(kNoRows));
}

}  // namespace

std::string create_perspective(App& app, Args& args) {
  std::string scene_id = args.text("sceneId");
  std::string book_id = args.text("bookId");
  std::string chapter_id = args.text("chapterId");
  auto title = args.optional_text("title");
  auto pov_character_id = args.optional_text("povCharacterId");
  auto mood = args.optional_text("mood");
  auto time_of_day = args.optional_text("timeOfDay");
  auto status = args.optional_text("status");
  if (args.failed()) return {};

  std::string id = new_record_id();
  std::string now = now_timestamp();
  Connection c = acquire(app, args);
  // Read and insert under one write lock: perspectives created at once get distinct places.
  ScenePerspective created = with_transaction(c, [&] {
    // Both checks share the insert's transaction, so the rows they found cannot be deleted by
    // another writer before the insert.
    require_row(c, "SELECT 1 FROM books WHERE id = ?", book_id);
    require_row(c, "SELECT 1 FROM chapters WHERE id = ?", chapter_id);
    // An aggregate without GROUP BY gives one row even for a scene with no perspectives, where
    // COALESCE turns the NULL into -1, so there is a value to dereference. With sequences 0, 1 and
    // 4 stored, next_sequence gets 4: gaps are not filled.
    int64_t sequence = next_sequence(*query_scalar<int64_t>(
        c, "SELECT COALESCE(MAX(sequence), -1) FROM scene_perspectives WHERE scene_id = ?", scene_id));
    // No text or word count is inserted; those columns start at whatever the table gives them.
    // Both time columns get the same value.
    exec(c,
         "INSERT INTO scene_perspectives (id, scene_id, book_id, chapter_id, title, pov_character_id, mood, "
         "time_of_day, status, sequence, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         id, scene_id, book_id, chapter_id, title, pov_character_id, mood, time_of_day, status.value_or("draft"),
         sequence, now, now);
    // The answer needs the joined titles, which the insert does not know. Reading inside the
    // transaction means a failing read undoes the insert.
    return fetch_perspective_by_id(c, id);
  });
  return to_json(created);
}

std::string update_perspective(App& app, Args& args) {
  std::string id = args.text("id");
  auto title = args.optional_text("title");
  auto content = args.optional_text("content");
  // For the nullable arguments, given tells a missing one from an explicit null: null clears the
  // column, while a missing one leaves it alone.
  auto ai_summary = args.nullable_text("aiSummary");
  auto pov_character_id = args.nullable_text("povCharacterId");
  auto mood = args.nullable_text("mood");
  auto time_of_day = args.nullable_text("timeOfDay");
  auto status = args.optional_text("status");
  auto chapter_id = args.optional_text("chapterId");
  if (args.failed()) return {};

  PartialUpdate u("scene_perspectives", now_timestamp());
  int64_t words = 0;
  if (title) u.set("title", *title);
  // The count is kept for the writing record below, which uses it only when content was given, so
  // the initial 0 is not recorded as a count.
  if (content) words = set_counted_content(u, *content);
  if (ai_summary.given) u.set("ai_summary", ai_summary.value);
  if (pov_character_id.given) u.set("pov_character_id", pov_character_id.value);
  if (mood.given) u.set("mood", mood.value);
  if (time_of_day.given) u.set("time_of_day", time_of_day.value);
  if (status) u.set("status", *status);
  if (chapter_id) u.set("chapter_id", *chapter_id);

  Connection c = acquire(app, args);
  // The writing record and the text are saved together: a failed save counts no words.
  with_transaction(c, [&] {
    // Checked only when the request moves the perspective; failing here comes before the record
    // and the row are touched.
    if (chapter_id) require_row(c, "SELECT 1 FROM chapters WHERE id = ?", *chapter_id);
    if (content) {
      // The old count has to be read before the update replaces it. An unknown id has none, so no
      // words are recorded for it.
      if (auto stored = query_scalar<int64_t>(c, "SELECT word_count FROM scene_perspectives WHERE id = ?", id))
        add_word_change(c, *stored, words);
    }
    exec(c, u.sql(), u.values, id);
  });
  // Read after the commit: a saved text stays saved even when the perspective
  // cannot be read back.
  return to_json(fetch_perspective_by_id(c, id));
}

std::string delete_perspective(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  with_transaction(c, [&] {
    // Rows that refer to the perspective go before the perspective itself, so none is left
    // pointing at a deleted one between steps. The transaction makes the four deletes one change.
    exec(c, "DELETE FROM perspective_characters WHERE perspective_id = ?", id);
    exec(c, "DELETE FROM perspective_places WHERE perspective_id = ?", id);
    // Matched by perspective_id, so revisions in this table that do not carry this id are kept.
    exec(c, "DELETE FROM scene_revisions WHERE perspective_id = ?", id);
    exec(c, "DELETE FROM scene_perspectives WHERE id = ?", id);
  });
  return "null";
}

std::string list_perspectives(App& app, Args& args) {
  std::string scene_id = args.text("sceneId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // The select ends in a line break and the condition starts with a space, so the joined text
  // stays valid SQL. The texts are not in the list; get_perspective gives one.
  return query_json<ScenePerspective>(
      c, std::string(kPerspectiveSelect) + " WHERE p.scene_id = ? ORDER BY p.sequence ASC", scene_id);
}

std::string get_perspective(App& app, Args& args) {
  std::string id = args.text("perspectiveId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  ScenePerspective perspective = fetch_perspective_by_id(c, id);
  // Two levels of optional: the outer one is empty when there is no such row, the inner one when
  // the row's content is NULL. Only the first is a failure; a NULL text is answered as it is.
  auto content = query_scalar<std::optional<std::string>>(c, "SELECT content FROM scene_perspectives WHERE id = ?", id);
  if (!content) fail(std::string(kNoRows));
  // The link rows hold only ids, so the join brings in what is shown of each character, sorted by
  // name.
  auto characters = query_all<PerspectiveCharacterBrief>(
      c,
      "SELECT ch.id, ch.name, ch.role, ch.avatar_url FROM perspective_characters pc JOIN characters ch ON "
      "pc.character_id = ch.id WHERE pc.perspective_id = ? ORDER BY ch.name",
      id);
  auto places = query_all<PerspectivePlaceBrief>(
      c,
      "SELECT pl.id, pl.name, pl.atmosphere, pl.image_url FROM perspective_places pp JOIN places pl ON pp.place_id "
      "= pl.id WHERE pp.perspective_id = ? ORDER BY pl.name",
      id);
  std::string out;
  ObjectWriter w(out);
  // The text, the characters and the places are added beside the perspective's own fields in one
  // flat object, which end() closes.
  write_fields(w, perspective).field("content", *content).field("characters", characters).field("places", places);
  w.end();
  return out;
}

std::string assign_character_to_perspective(App& app, Args& args) {
  std::string perspective_id = args.text("perspectiveId");
  std::string character_id = args.text("characterId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // OR IGNORE makes assigning the same character again a success that changes nothing.
  exec(c, "INSERT OR IGNORE INTO perspective_characters (perspective_id, character_id) VALUES (?, ?)", perspective_id,
       character_id);
  return "null";
}

std::string unassign_character_from_perspective(App& app, Args& args) {
  std::string perspective_id = args.text("perspectiveId");
  std::string character_id = args.text("characterId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // Both ids must match, so the perspective's other characters stay. A pair that is not there
  // deletes nothing and still answers null.
  exec(c, "DELETE FROM perspective_characters WHERE perspective_id = ? AND character_id = ?", perspective_id,
       character_id);
  return "null";
}

std::string assign_place_to_perspective(App& app, Args& args) {
  std::string perspective_id = args.text("perspectiveId");
  std::string place_id = args.text("placeId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // Works like the character link, on the table of places.
  exec(c, "INSERT OR IGNORE INTO perspective_places (perspective_id, place_id) VALUES (?, ?)", perspective_id,
       place_id);
  return "null";
}

std::string unassign_place_from_perspective(App& app, Args& args) {
  std::string perspective_id = args.text("perspectiveId");
  std::string place_id = args.text("placeId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // Removes the link alone; the place stays available to other perspectives.
  exec(c, "DELETE FROM perspective_places WHERE perspective_id = ? AND place_id = ?", perspective_id, place_id);
  return "null";
}

}  // namespace vc
