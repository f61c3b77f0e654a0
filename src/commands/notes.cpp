/*
 * Creates, changes and deletes notes and frames, one command for each. Creating fills a whole
 * record in memory, inserts it and answers that same record without reading it again. Updating
 * sets only the columns that were given and then reads the row back, since the request need not
 * hold every field. Arguments are checked before an id is made or a connection acquired.
 */
#include "commands/notes.h"

#include "db/query.h"
#include "lib/clock.h"
#include "lib/records.h"

namespace vc {

std::string create_note(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  auto title = args.optional_text("title");
  auto content = args.optional_text("content");
  auto color = args.optional_text("color");
  auto tags = args.optional_text_list("tags");
  if (args.failed()) return {};

  Note n;
  n.id = new_record_id();
  // One clock reading fills both columns, so a note that was never changed has equal times.
  n.created_at = n.updated_at = now_timestamp();
  n.project_id = std::move(project_id);
  // Defaults are put into the record and not left to the table, so the stored row and the answer
  // agree.
  n.title = title.value_or("");
  n.content = content.value_or("");
  n.color = color.value_or("yellow");
  if (tags) n.tags.items = std::move(*tags);

  Connection c = acquire(app, args);
  // The tags share one column as a JSON list; a note created without tags stores the empty list.
  exec(c,
       "INSERT INTO notes (id, project_id, title, content, color, tags, created_at, updated_at) VALUES (?, ?, ?, ?, "
       "?, ?, ?, ?)",
       n.id, n.project_id, n.title, n.content, n.color, text_list_json(n.tags.items), n.created_at, n.updated_at);
  return to_json(n);
}

std::string update_note(App& app, Args& args) {
  std::string id = args.text("id");
  auto title = args.optional_text("title");
  auto content = args.nullable_text("content");
  auto color = args.optional_text("color");
  auto tags = args.optional_text_list("tags");
  if (args.failed()) return {};

  // Only given fields are added, so an omitted one keeps its stored value.
  PartialUpdate u("notes", now_timestamp());
  if (title) u.set("title", *title);
  // The content column is never NULL: an explicit null empties the note instead.
  if (content.given) u.set("content", content.value.value_or(""));
  if (color) u.set("color", *color);
  // The list is replaced as a whole; nothing is merged with the stored tags.
  if (tags) u.set("tags", text_list_json(*tags));

  Connection c = acquire(app, args);
  // The id is bound last, after the values of the set columns.
  exec(c, u.sql(), u.values, id);
  return to_json(query_one<Note>(c, "SELECT * FROM notes WHERE id = ?", id));
}

std::string delete_note(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // Deleting an id that has no note is not an error and answers null too.
  exec(c, "DELETE FROM notes WHERE id = ?", id);
  return "null";
}

std::string create_frame(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  auto title = args.optional_text("title");
  auto color = args.optional_text("color");
  if (args.failed()) return {};

  // Built like a note, but the default colour is teal.
  Frame f;
  f.id = new_record_id();
  f.created_at = f.updated_at = now_timestamp();
  f.project_id = std::move(project_id);
  f.title = title.value_or("");
  f.color = color.value_or("teal");

  Connection c = acquire(app, args);
  exec(c, "INSERT INTO frames (id, project_id, title, color, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)", f.id,
       f.project_id, f.title, f.color, f.created_at, f.updated_at);
  return to_json(f);
}

std::string update_frame(App& app, Args& args) {
  std::string id = args.text("id");
  auto title = args.optional_text("title");
  auto color = args.optional_text("color");
  if (args.failed()) return {};

  PartialUpdate u("frames", now_timestamp());
  if (title) u.set("title", *title);
  if (color) u.set("color", *color);

  Connection c = acquire(app, args);
  exec(c, u.sql(), u.values, id);
  // Read back so that the answer also holds the columns this request left alone, such as
  // created_at.
  return to_json(query_one<Frame>(c, "SELECT * FROM frames WHERE id = ?", id));
}

std::string delete_frame(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  exec(c, "DELETE FROM frames WHERE id = ?", id);
  return "null";
}

}  // namespace vc
