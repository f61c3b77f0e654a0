/*
 * Creates, edits, orders, splits, merges and deletes scenes, and keeps the rows that hang on a
 * scene in step with it: cast links, perspectives, revisions and canvas rows. Commands read and
 * check their arguments before acquiring a connection, then run related writes in one transaction,
 * where a failure undoes them all. The copy, move and delete helpers open no transaction
 * themselves and count on the caller's. Answers that carry a stored scene go through kSceneSelect,
 * so they have its chapter and book titles. Sequence numbers order scenes within a chapter, and
 * new ones come from next_sequence.
 */
#include "commands/scenes.h"

#include "commands/writing_stats.h"
#include "db/query.h"
#include "lib/clock.h"
#include "lib/count_words.h"
#include "lib/failure.h"
#include "lib/safe_integer.h"
#include "lib/scene_paragraphs.h"

namespace vc {

// Ends without a condition, so callers append one that starts with white space. The joins are
// inner: a scene whose chapter or book row is gone is not returned at all.
extern const char* const kSceneSelect =
    "SELECT s.*, c.title AS chapter_title, b.title AS book_title, b.id AS book_id\n"
    "           FROM scenes s\n"
    "           JOIN chapters c ON s.chapter_id = c.id\n"
    "           JOIN books b ON c.book_id = b.id";

namespace {

// One entry of the order sent to resequence_chapter_scenes: a scene and its new number.
struct SceneSequence {
  std::string scene_id;
  int64_t sequence = 0;
  static constexpr auto fields() {
    return std::tuple{field("scene_id", &SceneSequence::scene_id), field("sequence", &SceneSequence::sequence)};
  }
};

struct SceneIdRow {
  std::string id;
  static constexpr auto fields() { return std::tuple{field("id", &SceneIdRow::id)}; }
};

// Where a scene lies on a project's canvas; split_scene reads it to place the continuation.
struct CanvasSpot {
  std::string project_id;
  double x = 0, y = 0;
  static constexpr auto fields() {
    return std::tuple{field("project_id", &CanvasSpot::project_id), field("x", &CanvasSpot::x),
                      field("y", &CanvasSpot::y)};
  }
};

// MIN and MAX over no rows still give one row, holding nulls. The optionals let query_one accept
// that row and mark a scene without perspectives.
struct SequenceSpan {
  std::optional<int64_t> lowest, highest;
  static constexpr auto fields() {
    return std::tuple{field("lowest", &SequenceSpan::lowest), field("highest", &SequenceSpan::highest)};
  }
};

// Leaves a blank line between the two texts that merge_scenes joins.
constexpr std::string_view kParagraphSeparator = "\n\n";

// Adds the characters and places of one scene to another and leaves the source links alone. OR
// IGNORE skips a link that would break a uniqueness rule, so a character found in both scenes of a
// merge does not stop it.
void copy_cast(Connection& c, const std::string& to_scene, const std::string& from_scene) {
  exec(c,
       "INSERT OR IGNORE INTO scene_characters (scene_id, character_id) SELECT ?, character_id FROM "
       "scene_characters WHERE scene_id = ?",
       to_scene, from_scene);
  exec(
      c,
      "INSERT OR IGNORE INTO scene_places (scene_id, place_id) SELECT ?, place_id FROM scene_places WHERE scene_id = ?",
      to_scene, from_scene);
}

// The absorbed scene's perspectives are the author's own text: they go to the
// surviving scene with their casts and revisions, numbered after its own.
void move_perspectives(Connection& c, const std::string& to_scene, const std::string& from_scene,
                       const std::string& now) {
  // Revisions go first: the subquery finds the perspectives by their old scene id, which the last
  // update of this function changes. Revisions of the absorbed scene's own text have no
  // perspective_id, are not matched, and are deleted with that scene.
  exec(c,
       "UPDATE scene_revisions SET scene_id = ? WHERE scene_id = ? AND perspective_id IN (SELECT id FROM "
       "scene_perspectives WHERE scene_id = ?)",
       to_scene, from_scene, from_scene);
  const char* span =
      "SELECT MIN(sequence) AS lowest, MAX(sequence) AS highest FROM scene_perspectives WHERE scene_id = ?";
  auto kept = query_one<SequenceSpan>(c, span, to_scene);
  auto moved = query_one<SequenceSpan>(c, span, from_scene);
  // The absorbed scene has no perspectives, so there is nothing to renumber.
  if (!moved.highest) return;
  // Worked out here, where an overflow is seen: in SQL it would store a REAL.
  const int64_t first = next_sequence(kept.highest.value_or(-1));
  // One shift for all moved rows keeps their order and gaps. With kept numbers up to 2 and moved
  // ones 5 to 7, first is 3 and shift is -2, so they become 3 to 5. With no kept perspectives, the
  // -1 default makes first 0. The value of last is needed only to show that the highest moved
  // number still fits.
  int64_t shift, last;
  if (__builtin_sub_overflow(first, *moved.lowest, &shift) || __builtin_add_overflow(*moved.highest, shift, &last))
    fail("No sequence numbers are left for the merged perspectives: renumber them first");
  exec(c, "UPDATE scene_perspectives SET scene_id = ?, sequence = sequence + ?, updated_at = ? WHERE scene_id = ?",
       to_scene, shift, now, from_scene);
}

}  // namespace

// Fails when no row matches. Commands that call it inside a transaction rely on that failure to
// roll back their earlier writes.
SceneWithTitles fetch_scene_by_id(Connection& c, const std::string& scene_id) {
  return query_one<SceneWithTitles>(c, std::string(kSceneSelect) + " WHERE s.id = ?", scene_id);
}

// Clears the cast, revisions and perspectives of a scene but keeps the scene row, for callers that
// delete scenes in their own way. Canvas rows are not touched.
void delete_scene_references(Connection& c, const std::string& scene_id) {
  exec(c, "DELETE FROM scene_characters WHERE scene_id = ?", scene_id);
  exec(c, "DELETE FROM scene_places WHERE scene_id = ?", scene_id);
  // Also the revisions of the scene's perspectives, which carry the scene's id.
  exec(c, "DELETE FROM scene_revisions WHERE scene_id = ?", scene_id);
  // The links of perspectives are found through scene_perspectives, so both of these deletes must
  // come before the perspectives themselves go; afterwards the subqueries would find nothing and
  // the links would stay behind.
  exec(c,
       "DELETE FROM perspective_characters WHERE perspective_id IN (SELECT id FROM scene_perspectives WHERE "
       "scene_id = ?)",
       scene_id);
  exec(c,
       "DELETE FROM perspective_places WHERE perspective_id IN (SELECT id FROM scene_perspectives WHERE scene_id = ?)",
       scene_id);
  exec(c, "DELETE FROM scene_perspectives WHERE scene_id = ?", scene_id);
}

// The scene row goes last, after everything that refers to it. Call it inside a transaction, since
// a failure between the two steps would otherwise leave a scene stripped of its cast and history.
void delete_scene_cascade(Connection& c, const std::string& scene_id) {
  delete_scene_references(c, scene_id);
  exec(c, "DELETE FROM scenes WHERE id = ?", scene_id);
}

// The select must take one parameter and return a column named id. Run this before deleting the
// scenes, while the select can still find them.
void delete_references_of_scenes(Connection& c, std::string_view select_scene_ids, const std::string& param) {
  for (const auto& row : query_all<SceneIdRow>(c, select_scene_ids, param)) delete_scene_references(c, row.id);
}

std::string create_scene(App& app, Args& args) {
  SceneWithTitles scene;
  scene.chapter_id = args.text("chapterId");
  scene.title = args.text("title");
  scene.content = args.optional_text("content");
  scene.mood = args.optional_text("mood");
  scene.time_of_day = args.optional_text("timeOfDay");
  auto status = args.optional_text("status");
  scene.pov_character_id = args.optional_text("povCharacterId");
  scene.image_url = args.optional_text("imageUrl");
  if (args.failed()) return {};

  scene.id = new_record_id();
  scene.created_at = now_timestamp();
  scene.updated_at = scene.created_at;
  scene.status = status.value_or("draft");
  // A scene without content counts as 0 words.
  scene.word_count = scene.content ? count_words(*scene.content) : 0;

  Connection c = acquire(app, args);
  // The highest sequence is read under the write lock, so scenes created at the
  // same moment in one chapter each get their own place.
  with_transaction(c, [&] {
    // The aggregate returns a row even for an empty chapter, so the result can be dereferenced. An
    // empty chapter gives -1 and the first scene gets 0; a highest number of 4 gives 5.
    scene.sequence = next_sequence(*query_scalar<int64_t>(
        c, "SELECT COALESCE(MAX(sequence), -1) FROM scenes WHERE chapter_id = ?", scene.chapter_id));
    exec(c,
         "INSERT INTO scenes (id, chapter_id, title, content, mood, time_of_day, status, pov_character_id, "
         "image_url, word_count, sequence, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         scene.id, scene.chapter_id, scene.title, scene.content, scene.mood, scene.time_of_day, scene.status,
         scene.pov_character_id, scene.image_url, scene.word_count, scene.sequence, scene.created_at, scene.updated_at);
  });
  // This is the struct filled above, not a read-back, so the chapter and book titles are not
  // looked up.
  return to_json(scene);
}

std::string update_scene(App& app, Args& args) {
  std::string id = args.text("id");
  auto title = args.optional_text("title");
  auto content = args.optional_text("content");
  auto status = args.optional_text("status");
  auto mood = args.nullable_text("mood");
  auto time_of_day = args.nullable_text("timeOfDay");
  auto pov_character_id = args.nullable_text("povCharacterId");
  auto ai_summary = args.nullable_text("aiSummary");
  auto image_url = args.nullable_text("imageUrl");
  if (args.failed()) return {};

  // Fields that were not sent are left out of the statement. Mood, time of day, point of view,
  // summary and image can also be cleared with a null; title, content and status can only be
  // replaced.
  PartialUpdate u("scenes", now_timestamp());
  int64_t words = 0;
  if (title) u.set("title", *title);
  // Stores the text with its word count and returns that count, which the writing record below
  // needs.
  if (content) words = set_counted_content(u, *content);
  if (status) u.set("status", *status);
  if (mood.given) u.set("mood", mood.value);
  if (time_of_day.given) u.set("time_of_day", time_of_day.value);
  if (pov_character_id.given) u.set("pov_character_id", pov_character_id.value);
  if (ai_summary.given) u.set("ai_summary", ai_summary.value);
  if (image_url.given) u.set("image_url", image_url.value);

  Connection c = acquire(app, args);
  // The day's writing record and the text are saved together: a save that fails
  // counts no words, and one that succeeds is counted once. A scene that is gone
  // (deleted or merged away) is an error, so no editor reports words stored nowhere.
  with_transaction(c, [&] {
    // The old count must be read before the update overwrites it. A scene going from 120 to 150
    // words passes 120 and 150; read afterwards, both would be 150. An edit without content leaves
    // the writing record alone.
    if (content) {
      if (auto stored = query_scalar<int64_t>(c, "SELECT word_count FROM scenes WHERE id = ?", id))
        add_word_change(c, *stored, words);
    }
    // The number of changed rows tells whether the scene exists. Failing here also rolls back the
    // word change recorded just above.
    if (exec(c, u.sql(), u.values, id) == 0) fail(std::string(kSceneNotFound));
  });
  return "null";
}

// An id that matches no scene deletes nothing and still answers null.
std::string delete_scene(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  with_transaction(c, [&] { delete_scene_cascade(c, id); });
  return "null";
}

std::string list_scenes(App& app, Args& args) {
  std::string chapter_id = args.text("chapterId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return query_json<SceneWithTitles>(c, std::string(kSceneSelect) + " WHERE s.chapter_id = ? ORDER BY s.sequence ASC",
                                     chapter_id);
}

std::string list_project_scenes(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // Every scene's text: about as large as the project's share of the file.
  std::string out = answer_buffer_for_file(*app.pool);
  // Sorted by book, then chapter, then scene, which gives the reading order of the whole project.
  append_query_json<SceneWithTitles>(
      c, out,
      std::string(kSceneSelect) +
          "\n           WHERE b.project_id = ?\n           ORDER BY b.sequence, c.sequence, s.sequence",
      project_id);
  return out;
}

// Moves a scene to the end of the target chapter. The numbers in the chapter it leaves are not
// closed up; order there still holds, with a gap.
std::string reparent_scene(App& app, Args& args) {
  std::string scene_id = args.text("sceneId");
  std::string target_chapter_id = args.text("targetChapterId");
  if (args.failed()) return {};
  std::string now = now_timestamp();
  Connection c = acquire(app, args);
  SceneWithTitles scene = with_transaction(c, [&] {
    int64_t sequence = next_sequence(*query_scalar<int64_t>(
        c, "SELECT COALESCE(MAX(sequence), 0) FROM scenes WHERE chapter_id = ?", target_chapter_id));
    exec(c, "UPDATE scenes SET chapter_id = ?, sequence = ?, updated_at = ? WHERE id = ?", target_chapter_id, sequence,
         now, scene_id);
    // Fetching inside the transaction also checks the move: an unknown scene, or a target chapter
    // that the joins cannot find, fails here and undoes the update.
    return fetch_scene_by_id(c, scene_id);
  });
  std::string out;
  ObjectWriter(out).field("scene", scene).end();
  return out;
}

std::string split_scene(App& app, Args& args) {
  std::string scene_id = args.text("sceneId");
  int64_t paragraph_index = args.integer("paragraphIndex");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // Either both scenes exist with their halves of the text, or the source scene is
  // untouched: a failure part-way must not leave text in neither or both.
  return with_transaction(c, [&] {
    SceneWithTitles source = fetch_scene_by_id(c, scene_id);
    std::string content = source.content.value_or("");
    auto parts = scene_paragraphs(content);
    auto n = static_cast<int64_t>(parts.size());
    // The index is the number of paragraphs the original keeps. With five paragraphs and index 2,
    // the first two stay and the last three go to the new scene. The limits 1 and n - 1 leave at
    // least one paragraph on each side, so a text of fewer than two cannot be split.
    if (paragraph_index < 1 || paragraph_index >= n)
      fail("paragraph_index must be between 1 and " + std::to_string(n == 0 ? 0 : n - 1));
    auto cut = static_cast<size_t>(paragraph_index);
    std::string first = join_scene_paragraphs(parts, 0, cut);
    std::string second = join_scene_paragraphs(parts, cut, parts.size());
    std::string now = now_timestamp();

    // The later scenes move up by one, which the highest of them must have room for.
    next_sequence(
        *query_scalar<int64_t>(c, "SELECT MAX(sequence) FROM scenes WHERE chapter_id = ?", source.chapter_id));
    // Frees the number right after the source. If the source is 3, the scenes at 4 and 5 become 5
    // and 6, and the continuation takes 4.
    exec(c, "UPDATE scenes SET sequence = sequence + 1 WHERE chapter_id = ? AND sequence > ?", source.chapter_id,
         source.sequence);
    std::string new_id = new_record_id();
    // The continuation takes over the point of view, time of day, mood and status. Perspectives,
    // revisions and the image stay with the original.
    exec(c,
         "INSERT INTO scenes (id, chapter_id, title, content, sequence, pov_character_id, time_of_day, mood, "
         "word_count, status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         new_id, source.chapter_id, source.title + " (cont.)", second, next_sequence(source.sequence),
         source.pov_character_id, source.time_of_day, source.mood, count_words(second), source.status, now, now);
    int64_t first_words = count_words(first);
    // The summary is cleared because it was made for the text before the cut.
    exec(c, "UPDATE scenes SET content = ?, word_count = ?, ai_summary = NULL, updated_at = ? WHERE id = ?", first,
         first_words, now, scene_id);
    copy_cast(c, new_id, scene_id);
    // Only a scene already on the canvas gets a second spot. The continuation keeps x and adds 200
    // to y, so a scene at (50, 100) is continued at (50, 300) and the two do not lie on the same
    // point.
    if (auto spot = query_optional<CanvasSpot>(
            c, "SELECT project_id, x, y FROM canvas_positions WHERE entity_type = 'scene' AND entity_id = ? LIMIT 1",
            scene_id))
      exec(c,
           "INSERT OR REPLACE INTO canvas_positions (id, project_id, entity_type, entity_id, x, y) VALUES (?, ?, "
           "'scene', ?, ?, ?)",
           new_record_id(), spot->project_id, new_id, spot->x, spot->y + 200.0);
    SceneWithTitles continuation = fetch_scene_by_id(c, new_id);

    std::string out;
    // The original is answered as just its id and new word count, the new scene as a whole record.
    ObjectWriter(out)
        .field("original_scene", SplitSceneOriginal{scene_id, first_words})
        .field("new_scene", continuation)
        .end();
    return out;
  });
}

// The scene named by sceneId survives with its own title, status and number; the one named by
// targetSceneId is absorbed and deleted.
std::string merge_scenes(App& app, Args& args) {
  std::string scene_id = args.text("sceneId");
  std::string target_id = args.text("targetSceneId");
  if (args.failed()) return {};
  // Merging a scene into itself would append its text to itself and then delete it.
  if (scene_id == target_id) fail("Cannot merge a scene with itself");
  Connection c = acquire(app, args);
  // The absorbed scene is deleted only together with the joined text being stored.
  SceneWithTitles merged = with_transaction(c, [&] {
    SceneWithTitles kept = fetch_scene_by_id(c, scene_id);
    SceneWithTitles absorbed = fetch_scene_by_id(c, target_id);
    if (kept.chapter_id != absorbed.chapter_id) fail("Target scene not found in same chapter");
    std::string joined = kept.content.value_or("");
    joined += kParagraphSeparator;
    joined += absorbed.content.value_or("");
    // Trimming removes the separator when one side is empty: an empty text joined with "B" gives
    // "B", not two line breaks and "B". Two empty texts give an empty one.
    std::string text(trim_white_space(joined));
    std::string now = now_timestamp();
    exec(c, "UPDATE scenes SET content = ?, word_count = ?, ai_summary = NULL, updated_at = ? WHERE id = ?", text,
         count_words(text), now, scene_id);
    // Cast and perspectives must leave the absorbed scene before the cascade, which deletes
    // whatever still carries its id.
    copy_cast(c, scene_id, target_id);
    move_perspectives(c, scene_id, target_id, now);
    delete_scene_cascade(c, target_id);
    // The cascade leaves canvas rows in place, so the absorbed scene's spot and its connections,
    // in either direction, are removed here.
    exec(c, "DELETE FROM canvas_positions WHERE entity_type = 'scene' AND entity_id = ?", target_id);
    exec(c,
         "DELETE FROM canvas_connections WHERE (from_type = 'scene' AND from_id = ?) OR (to_type = 'scene' AND "
         "to_id = ?)",
         target_id, target_id);
    return fetch_scene_by_id(c, scene_id);
  });
  std::string out;
  ObjectWriter(out).field("scene", merged).field("deleted_scene_id", target_id).end();
  return out;
}

std::string resequence_chapter_scenes(App& app, Args& args) {
  std::string chapter_id = args.text("chapterId");
  auto scenes = args.records<SceneSequence>("scenes", "SceneSequence");
  // Checked before the failure test below, so one number out of range rejects the whole request
  // before any write.
  for (const auto& s : scenes) args.within_safe_range("scenes", s.sequence);
  if (args.failed()) return {};
  std::string now = now_timestamp();
  Connection c = acquire(app, args);
  // All numbers or none: a half-applied order would show two scenes in one place.
  with_transaction(c, [&] {
    // The chapter condition keeps an entry for another chapter's scene from changing it. Scenes
    // not named in the request keep their numbers.
    for (const auto& s : scenes)
      exec(c, "UPDATE scenes SET sequence = ?, updated_at = ? WHERE id = ? AND chapter_id = ?", s.sequence, now,
           s.scene_id, chapter_id);
  });
  std::string out;
  // The count is the number of entries in the request.
  ObjectWriter(out).field("message", "Scenes resequenced").field("count", static_cast<int64_t>(scenes.size())).end();
  return out;
}

}  // namespace vc
