/*
 * Stores and serves the characters of a project, with their traits kept as a JSON list in one text
 * column. Input is read and checked in full before a connection is acquired. Creation answers from
 * the record built in memory, whereas an update reads the row back, so its answer includes the
 * fields left unchanged. Deletion clears the linking tables before the character itself.
 */
#include "commands/characters.h"

#include "db/query.h"
#include "lib/clock.h"

namespace vc {

// Kept outside an unnamed namespace because the header offers it to other commands too.
Character fetch_character_by_id(Connection& c, const std::string& id) {
  return query_one<Character>(c, "SELECT * FROM characters WHERE id = ?", id);
}

std::string create_character(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  std::string name = args.text("name");
  auto role = args.optional_text("role");
  auto description = args.optional_text("description");
  auto appearance = args.optional_text("appearance");
  auto traits = args.optional_text_list("traits");
  auto backstory = args.optional_text("backstory");
  if (args.failed()) return {};

  Character ch;
  ch.id = new_record_id();
  // One clock reading fills both fields, so a new character has equal creation and update times.
  ch.created_at = ch.updated_at = now_timestamp();
  ch.project_id = std::move(project_id);
  ch.name = std::move(name);
  // The default applies only when no role was passed; an empty string that was passed is stored as
  // it is.
  ch.role = role ? std::move(*role) : "Supporting";
  ch.description = std::move(description);
  ch.appearance = std::move(appearance);
  // Without a traits argument the list keeps its initial state, and that is what text_list_json
  // writes to the column.
  if (traits) ch.traits.items = std::move(*traits);
  ch.backstory = std::move(backstory);

  Connection c = acquire(app, args);
  exec(c,
       "INSERT INTO characters (id, project_id, name, role, description, appearance, traits, backstory, created_at, "
       "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
       ch.id, ch.project_id, ch.name, ch.role, ch.description, ch.appearance, text_list_json(ch.traits.items),
       ch.backstory, ch.created_at, ch.updated_at);
  return to_json(ch);
}

std::string get_character(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return to_json(fetch_character_by_id(c, id));
}

std::string update_character(App& app, Args& args) {
  std::string id = args.text("id");
  auto name = args.optional_text("name");
  auto role = args.optional_text("role");
  auto description = args.nullable_text("description");
  auto appearance = args.nullable_text("appearance");
  auto traits = args.optional_text_list("traits");
  auto backstory = args.nullable_text("backstory");
  auto avatar_url = args.nullable_text("avatarUrl");
  if (args.failed()) return {};

  PartialUpdate u("characters", now_timestamp());
  if (name) u.set("name", *name);
  if (role) u.set("role", *role);
  if (description.given) u.set("description", description.value);
  if (appearance.given) u.set("appearance", appearance.value);
  // The list is replaced as a whole, not merged: sending one trait for a character that has three
  // leaves one. It is serialized the same way as on creation, so both paths store the same format.
  if (traits) u.set("traits", text_list_json(*traits));
  if (backstory.given) u.set("backstory", backstory.value);
  if (avatar_url.given) u.set("avatar_url", avatar_url.value);

  Connection c = acquire(app, args);
  // The id is passed after the collected values, matching the order of the placeholders in the
  // built statement.
  exec(c, u.sql(), u.values, id);
  return to_json(fetch_character_by_id(c, id));
}

std::string delete_character(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // Every row that names the character through a foreign key goes first; all of it
  // or none, so a failure never leaves a character stripped of half its links.
  // Canvas rows name it by text only and stay until the canvas next saves its layout.
  with_transaction(c, [&] {
    exec(c, "DELETE FROM scene_characters WHERE character_id = ?", id);
    exec(c, "DELETE FROM perspective_characters WHERE character_id = ?", id);
    // A relationship names two characters, so both columns are tested; otherwise rows in which
    // another character points to this one would remain.
    exec(c, "DELETE FROM character_relationships WHERE character_id = ? OR target_character_id = ?", id, id);
    // An id that matches nothing deletes no rows and the command still answers null, so repeating
    // a deletion is harmless.
    exec(c, "DELETE FROM characters WHERE id = ?", id);
  });
  return "null";
}

std::string list_characters(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return query_json<Character>(c, "SELECT * FROM characters WHERE project_id = ? ORDER BY name ASC", project_id);
}

}  // namespace vc
