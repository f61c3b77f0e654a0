/*
 * Answers a project's whole canvas as one JSON object, answers one scene with its cast, edits the
 * cast links and saves a scene's text. Arguments are read first, and a failed one returns an empty
 * string before a connection is acquired. The reading commands build their JSON by hand around
 * query results, while the writing commands answer the text null. The four cast commands share
 * run_cast_statement and differ only in the argument name and the SQL they pass. Saving a text
 * also feeds the writing record, so both run in one transaction.
 */
#include "commands/full_canvas.h"

#include "commands/scenes.h"
#include "commands/writing_stats.h"
#include "db/query.h"
#include "lib/clock.h"
#include "lib/count_words.h"
#include "lib/failure.h"
#include "lib/records.h"

namespace vc {

std::string fetch_canvas_data(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // The answer is written as the rows are read; a failing statement throws and the
  // partly written answer is dropped, so only its error text is ever answered.
  std::string out = answer_buffer_for_file(*app.pool);
  // Keys and commas are literal text and append_query_json adds only the value after them. A new
  // section therefore has to bring its own leading comma and stand before the closing brace.
  out += "{\"books\":";
  append_query_json<Book>(c, out, "SELECT * FROM books WHERE project_id = ? ORDER BY sequence", project_id);
  out += ",\"chapters\":";
  // Ordered by the chapter's sequence alone, not by book first. If two books both number their
  // chapters 0 and 1, the rows come as 0, 0, 1, 1, so a reader has to group them by book_id.
  append_query_json<Chapter>(
      c, out,
      "SELECT c.id, c.book_id, c.title, c.summary, c.sequence, c.image_url, b.title as book_title, c.created_at, "
      "c.updated_at FROM chapters c JOIN books b ON c.book_id = b.id WHERE b.project_id = ? ORDER BY c.sequence",
      project_id);
  out += ",\"scenes\":";
  // A scene reaches its project only through its chapter and that chapter's book. The inner joins
  // supply both titles and leave out a scene whose chapter or book is missing.
  append_query_json<SceneWithTitles>(
      c, out,
      "SELECT s.id, s.chapter_id, s.title, s.content, s.sequence, s.pov_character_id, s.time_of_day, s.mood, "
      "s.word_count, s.status, s.image_url, s.ai_summary, c.title as chapter_title, b.title as book_title, b.id as "
      "book_id, s.created_at, s.updated_at FROM scenes s JOIN chapters c ON s.chapter_id = c.id JOIN books b ON "
      "c.book_id = b.id WHERE b.project_id = ? ORDER BY s.sequence",
      project_id);
  out += ",\"characters\":";
  append_query_json<Character>(c, out, "SELECT * FROM characters WHERE project_id = ? ORDER BY name", project_id);
  out += ",\"places\":";
  append_query_json<Place>(c, out, "SELECT * FROM places WHERE project_id = ? ORDER BY name", project_id);
  out += ",\"notes\":";
  append_query_json<Note>(c, out, "SELECT * FROM notes WHERE project_id = ?", project_id);
  out += ",\"frames\":";
  append_query_json<Frame>(c, out, "SELECT * FROM frames WHERE project_id = ?", project_id);
  out += ",\"positions\":";
  // Only positions of the 'default' view mode are answered; those the project holds under another
  // mode are filtered out.
  append_query_json<CanvasPosition>(
      c, out, "SELECT * FROM canvas_positions WHERE project_id = ? AND view_mode = 'default'", project_id);
  out += ",\"connections\":";
  append_query_json<CanvasConnection>(c, out, "SELECT * FROM canvas_connections WHERE project_id = ?", project_id);
  out += ",\"scene_characters\":";
  // The link is matched to the project by walking scene, chapter and book. Selecting sc.* keeps
  // the joined tables' columns out of the answer.
  append_query_json<SceneCharacterLink>(
      c, out,
      "SELECT sc.* FROM scene_characters sc JOIN scenes s ON sc.scene_id = s.id JOIN chapters c ON s.chapter_id = "
      "c.id JOIN books b ON c.book_id = b.id WHERE b.project_id = ?",
      project_id);
  out += ",\"scene_places\":";
  append_query_json<ScenePlaceLink>(
      c, out,
      "SELECT sp.* FROM scene_places sp JOIN scenes s ON sp.scene_id = s.id JOIN chapters c ON s.chapter_id = c.id "
      "JOIN books b ON c.book_id = b.id WHERE b.project_id = ?",
      project_id);
  out += ",\"perspectives\":";
  // Book and chapter come from the perspective's own columns, not from its scene, so it is listed
  // where it is placed. Its text is not among the selected columns.
  append_query_json<ScenePerspective>(
      c, out,
      "SELECT p.id, p.scene_id, p.book_id, p.chapter_id, p.title, p.ai_summary, p.pov_character_id, p.time_of_day, "
      "p.mood, p.status, p.sequence, p.word_count, p.created_at, p.updated_at, b.title AS book_title, c.title AS "
      "chapter_title FROM scene_perspectives p JOIN books b ON p.book_id = b.id JOIN chapters c ON p.chapter_id = "
      "c.id WHERE b.project_id = ? ORDER BY p.sequence",
      project_id);
  out += ",\"perspective_characters\":";
  // The project is found through the perspective's own book_id, which makes a join through the
  // scene unnecessary.
  append_query_json<PerspectiveCharacterLink>(
      c, out,
      "SELECT pc.* FROM perspective_characters pc JOIN scene_perspectives p ON pc.perspective_id = p.id JOIN books b "
      "ON p.book_id = b.id WHERE b.project_id = ?",
      project_id);
  out += ",\"perspective_places\":";
  append_query_json<PerspectivePlaceLink>(
      c, out,
      "SELECT pp.* FROM perspective_places pp JOIN scene_perspectives p ON pp.perspective_id = p.id JOIN books b ON "
      "p.book_id = b.id WHERE b.project_id = ?",
      project_id);
  out += '}';
  return out;
}

std::string get_scene(App& app, Args& args) {
  std::string scene_id = args.text("sceneId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  SceneWithTitles scene = fetch_scene_by_id(c, scene_id);
  auto characters = query_all<SceneCharacterBrief>(
      c,
      "SELECT ch.id, ch.name, ch.role FROM scene_characters sc JOIN characters ch ON sc.character_id = ch.id WHERE "
      "sc.scene_id = ? ORDER BY ch.name",
      scene_id);
  auto places = query_all<ScenePlaceBrief>(
      c,
      "SELECT pl.id, pl.name FROM scene_places sp JOIN places pl ON sp.place_id = pl.id WHERE sp.scene_id = ? ORDER "
      "BY pl.name",
      scene_id);
  std::string out;
  ObjectWriter w(out);
  // The scene's own fields and the two lists go into the same object: write_fields hands the
  // writer back and the lists are chained on. end() has to run before out is returned, as it
  // closes the object.
  write_fields(w, scene).field("characters", characters).field("places", places);
  w.end();
  return out;
}

namespace {

// The cast commands: one statement on the scene id and the other id, in that order.
// Adding a pair twice or removing an absent one succeeds; an unknown scene,
// character or place is refused by the foreign keys.
std::string run_cast_statement(App& app, Args& args, std::string_view other_key, std::string_view sql) {
  std::string scene_id = args.text("sceneId");
  std::string other_id = args.text(other_key);
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  exec(c, sql, scene_id, other_id);
  return "null";
}

}  // namespace

// OR IGNORE passes over a pair that breaks a uniqueness rule, but SQLite does not extend it to
// foreign keys, which is why an unknown id is still refused.
std::string assign_character_to_scene(App& app, Args& args) {
  return run_cast_statement(app, args, "characterId",
                            "INSERT OR IGNORE INTO scene_characters (scene_id, character_id) VALUES (?, ?)");
}

// Only the link row goes; the statement leaves the scene and the character themselves alone.
std::string unassign_character_from_scene(App& app, Args& args) {
  return run_cast_statement(app, args, "characterId",
                            "DELETE FROM scene_characters WHERE scene_id = ? AND character_id = ?");
}

std::string assign_place_to_scene(App& app, Args& args) {
  return run_cast_statement(app, args, "placeId",
                            "INSERT OR IGNORE INTO scene_places (scene_id, place_id) VALUES (?, ?)");
}

std::string unassign_place_from_scene(App& app, Args& args) {
  return run_cast_statement(app, args, "placeId", "DELETE FROM scene_places WHERE scene_id = ? AND place_id = ?");
}

std::string save_scene_content(App& app, Args& args) {
  std::string scene_id = args.text("sceneId");
  std::string content = args.text("content");
  auto title = args.optional_text("title");
  if (args.failed()) return {};
  // The time and the word count are worked out before a connection is acquired, so counting a long
  // text keeps none occupied.
  std::string now = now_timestamp();
  int64_t words = count_words(content);

  Connection c = acquire(app, args);
  // The day's writing record and the scene change together: a failing update never
  // leaves a save counted that did not happen, and the stored count read here is
  // the one this update replaces.
  with_transaction(c, [&] {
    // Must run before the update, which overwrites word_count. With 120 words stored and 150 in
    // the new text, add_word_change gets 120 and 150. An unknown scene yields no stored count and
    // nothing is recorded.
    if (auto stored = query_scalar<int64_t>(c, "SELECT word_count FROM scenes WHERE id = ?", scene_id))
      add_word_change(c, *stored, words);
    // There are two statements because a title that was not given must leave the stored one as it
    // is; binding an empty value would replace it.
    int64_t changed =
        title ? exec(c, "UPDATE scenes SET content = ?, word_count = ?, title = ?, updated_at = ? WHERE id = ?",
                     content, words, *title, now, scene_id)
              : exec(c, "UPDATE scenes SET content = ?, word_count = ?, updated_at = ? WHERE id = ?", content, words,
                     now, scene_id);
    // An UPDATE that matches no row is no SQL error, so the zero count is the only sign of an
    // unknown scene. Failing inside the transaction makes the command answer an error instead of
    // null.
    if (changed == 0) fail(std::string(kSceneNotFound));
  });
  return "null";
}

}  // namespace vc
