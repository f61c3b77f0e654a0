#include "commands/projects.h"

#include "db/query.h"
#include "lib/records.h"

namespace vc {

// The project select head, shared by the list and by every read-back of a project.
extern const char* const kProjectSelect =
    "SELECT p.id, p.title, p.genres, p.premise, p.status, p.created_at, p.updated_at, "
    "COALESCE((SELECT SUM(s.word_count) FROM scenes s JOIN chapters c ON s.chapter_id = c.id "
    "JOIN books b ON c.book_id = b.id WHERE b.project_id = p.id), 0) AS total_words FROM projects p";

std::string list_projects(App& app, const Args&) {
  Connection c = acquire(*app.pool);
  return to_json(query_all<ProjectSummary>(
      c, std::string(kProjectSelect) + " WHERE p.deleted_at IS NULL ORDER BY p.updated_at DESC"));
}

}  // namespace vc
