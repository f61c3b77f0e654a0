#include "commands/revisions.h"

#include "db/query.h"
#include "lib/clock.h"
#include "lib/count_words.h"
#include "lib/failure.h"

namespace vc {

namespace {

// How many automatic revisions a scene keeps, counted over the scene and all its
// perspectives together.
constexpr int64_t kAutoRevisionsKept = 30;

struct RevisionSource {
  std::string title;  // a null title reads as empty text
  OptText content;
  static constexpr auto fields() {
    return std::tuple{field("title", &RevisionSource::title), field("content", &RevisionSource::content)};
  }
};

// Copies the current title and text of the perspective (when one is named) or of the
// scene into a new revision; answers the new revision's id.
std::string insert_revision_snapshot(Connection& c, const std::string& scene_id,
                                     const std::optional<std::string>& perspective_id, std::string_view type,
                                     const std::optional<std::string>& label,
                                     const std::optional<std::string>& content_hash) {
  RevisionSource source =
      perspective_id
          ? query_one<RevisionSource>(c, "SELECT title, content FROM scene_perspectives WHERE id = ?", *perspective_id)
          : query_one<RevisionSource>(c, "SELECT title, content FROM scenes WHERE id = ?", scene_id);
  const std::string id = new_record_id(), created_at = now_timestamp();
  const int64_t word_count = source.content ? count_words(*source.content) : 0;
  exec(c,
       "INSERT INTO scene_revisions (id, scene_id, perspective_id, title, content, word_count, type, label, "
       "content_hash, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
       id, scene_id, perspective_id, source.title, source.content, word_count, type, label, content_hash, created_at);
  return id;
}

// A perspective is only reached through its own scene: a revision filed under
// another scene would be listed and restored there, over a text it never held.
void require_perspective_of_scene(Connection& c, const std::string& scene_id,
                                  const std::optional<std::string>& perspective_id) {
  if (!perspective_id) return;
  auto owner = query_scalar<std::string>(c, "SELECT scene_id FROM scene_perspectives WHERE id = ?", *perspective_id);
  if (owner && *owner != scene_id) fail("Perspective does not belong to this scene");
}

SceneRevision fetch_revision_by_id(Connection& c, const std::string& id) {
  return query_one<SceneRevision>(
      c,
      "SELECT id, scene_id, perspective_id, title, content, word_count, type AS revision_type, label, created_at "
      "FROM scene_revisions WHERE id = ?",
      id);
}

}  // namespace

std::string list_revisions(App& app, Args& args) {
  const std::string scene_id = args.text("sceneId");
  const auto perspective_id = args.optional_text("perspectiveId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  if (perspective_id)
    return query_json<SceneRevisionSummary>(
        c,
        "SELECT id, type AS revision_type, label, word_count, created_at FROM scene_revisions WHERE scene_id = ? AND "
        "perspective_id = ? ORDER BY created_at DESC",
        scene_id, *perspective_id);
  return query_json<SceneRevisionSummary>(
      c,
      "SELECT id, type AS revision_type, label, word_count, created_at FROM scene_revisions WHERE scene_id = ? AND "
      "perspective_id IS NULL ORDER BY created_at DESC",
      scene_id);
}

std::string get_revision(App& app, Args& args) {
  const std::string revision_id = args.text("revisionId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return to_json(fetch_revision_by_id(c, revision_id));
}

std::string create_manual_revision(App& app, Args& args) {
  const std::string scene_id = args.text("sceneId");
  const auto label = args.optional_text("label");
  const auto perspective_id = args.optional_text("perspectiveId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  require_perspective_of_scene(c, scene_id, perspective_id);
  const std::string id = insert_revision_snapshot(c, scene_id, perspective_id, "manual", label, std::nullopt);
  return to_json(fetch_revision_by_id(c, id));
}

std::string create_auto_revision(App& app, Args& args) {
  const std::string scene_id = args.text("sceneId");
  const std::string content_hash = args.text("contentHash");
  const auto perspective_id = args.optional_text("perspectiveId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // The skip test, the insert and the pruning see one state of the scene's history
  // and commit together: a failing prune leaves no extra revision behind.
  return with_transaction(c, [&]() -> std::string {
    require_perspective_of_scene(c, scene_id, perspective_id);
    auto newest = query_scalar<std::optional<std::string>>(
        c,
        "SELECT content_hash FROM scene_revisions WHERE scene_id = ? AND type = 'auto' ORDER BY created_at DESC "
        "LIMIT 1",
        scene_id);
    if (newest && *newest && **newest == content_hash) return R"({"skipped":true})";
    const std::string id = insert_revision_snapshot(c, scene_id, perspective_id, "auto", std::nullopt, content_hash);
    exec(c,
         "DELETE FROM scene_revisions WHERE scene_id = ? AND type = 'auto' AND id NOT IN (SELECT id FROM "
         "scene_revisions WHERE scene_id = ? AND type = 'auto' ORDER BY created_at DESC LIMIT ?)",
         scene_id, scene_id, kAutoRevisionsKept);
    std::string out = R"({"revision":)";
    ObjectWriter(out).field("id", id).end();
    return out + "}";
  });
}

std::string restore_revision(App& app, Args& args) {
  const std::string scene_id = args.text("sceneId");
  const std::string revision_id = args.text("revisionId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // The restore point and the write-back commit together: the current text is never
  // overwritten without its copy, and a failed write-back leaves no stray restore point.
  return with_transaction(c, [&]() -> std::string {
    SceneRevision revision = fetch_revision_by_id(c, revision_id);
    if (revision.scene_id != scene_id) fail("Revision does not belong to this scene");
    // Also a revision filed through the wrong scene before this check existed.
    require_perspective_of_scene(c, scene_id, revision.perspective_id);
    const std::string restore_point_id =
        insert_revision_snapshot(c, scene_id, revision.perspective_id, "restore_point", "Before restore", std::nullopt);
    const std::string title = revision.title.value_or(""), content = revision.content.value_or("");
    const int64_t word_count = count_words(content);
    const std::string updated_at = now_timestamp();
    if (revision.perspective_id)
      exec(c, "UPDATE scene_perspectives SET title = ?, content = ?, word_count = ?, updated_at = ? WHERE id = ?",
           title, content, word_count, updated_at, *revision.perspective_id);
    else
      exec(c,
           "UPDATE scenes SET title = ?, content = ?, word_count = ?, ai_summary = NULL, updated_at = ? WHERE id = ?",
           title, content, word_count, updated_at, scene_id);
    std::string out = R"({"scene":)";
    ObjectWriter(out)
        .field("id", scene_id)
        .field("title", title)
        .field("content", content)
        .field("word_count", word_count)
        .field("updated_at", updated_at)
        .end();
    out += ",\"restore_point_id\":";
    append_json_string(out, restore_point_id);
    return out + "}";
  });
}

}  // namespace vc
