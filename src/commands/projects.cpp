#include "commands/projects.h"

#include "db/query.h"
#include "lib/clock.h"
#include "lib/records.h"

namespace vc {

// The project select head, shared by the list and by every read-back of a project.
// A target that is not a whole number (text or a fraction from a hand edit) reads
// as none: the home shows progress from it, and it must not keep every project
// from being listed.
extern const char* const kProjectSelect =
    "SELECT p.id, p.title, p.genres, p.premise, p.status, p.created_at, p.updated_at, "
    "CASE WHEN typeof(p.target_word_count) = 'integer' THEN p.target_word_count END AS target_word_count, "
    "COALESCE((SELECT SUM(s.word_count) FROM scenes s JOIN chapters c ON s.chapter_id = c.id "
    "JOIN books b ON c.book_id = b.id WHERE b.project_id = p.id), 0) AS total_words FROM projects p";

std::string list_projects(App& app, Args& args) {
  Connection c = acquire(app, args);
  return query_json<ProjectSummary>(
      c, std::string(kProjectSelect) + " WHERE p.deleted_at IS NULL ORDER BY p.updated_at DESC");
}

std::string create_project(App& app, Args& args) {
  std::string title = args.text("title");
  std::vector<std::string> genres = args.text_list("genres");
  if (args.failed()) return {};
  ProjectSummary project;
  project.id = new_record_id();
  project.title = std::move(title);
  project.genres = text_list_json(genres);
  project.status = "active";
  project.created_at = now_timestamp();
  project.updated_at = project.created_at;
  Connection c = acquire(app, args);
  exec(c, "INSERT INTO projects (id, title, genres, created_at, updated_at) VALUES (?, ?, ?, ?, ?)", project.id,
       project.title, project.genres, project.created_at, project.updated_at);
  return to_json(project);
}

std::string update_project(App& app, Args& args) {
  std::string id = args.text("id");
  auto title = args.optional_text("title");
  auto premise = args.nullable_text("premise");
  auto genres = args.optional_text_list("genres");
  auto tone_tags = args.optional_text_list("toneTags");
  auto target_audience = args.nullable_text("targetAudience");
  auto target_word_count = args.nullable_integer("targetWordCount");
  auto target_date = args.nullable_text("targetDate");
  auto status = args.optional_text("status");
  if (args.failed()) return {};

  PartialUpdate u("projects", now_timestamp());
  if (title) u.set("title", *title);
  if (premise.given) u.set("premise", premise.value);
  if (genres) u.set("genres", text_list_json(*genres));
  if (tone_tags) u.set("tone_tags", text_list_json(*tone_tags));
  if (target_audience.given) u.set("target_audience", target_audience.value);
  if (target_word_count.given) u.set("target_word_count", target_word_count.value);
  if (target_date.given) u.set("target_date", target_date.value);
  if (status) u.set("status", *status);

  Connection c = acquire(app, args);
  exec(c, u.sql(), u.values, id);
  // The read-back does not look at deleted_at: a deleted project can still be changed.
  return to_json(query_one<ProjectSummary>(c, std::string(kProjectSelect) + " WHERE p.id = ?", id));
}

std::string delete_project(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  std::string now = now_timestamp();
  Connection c = acquire(app, args);
  // A project is only marked: its rows stay and the project list leaves it out.
  exec(c, "UPDATE projects SET deleted_at = ? WHERE id = ?", now, id);
  return "null";
}

}  // namespace vc
