/*
 * Creates, reads, changes, deletes and lists places, each command answering with JSON text. A
 * command takes its arguments first and returns an empty string if args recorded a failure, so a
 * connection is acquired only for arguments that read cleanly. Changes are written straight to the
 * row, while get and update share fetch_place_by_id for their answer.
 */
#include "commands/places.h"

#include "db/query.h"
#include "lib/clock.h"

namespace vc {

Place fetch_place_by_id(Connection& c, const std::string& id) {
  return query_one<Place>(c, "SELECT * FROM places WHERE id = ?", id);
}

std::string create_place(App& app, Args& args) {
  Place p;
  p.project_id = args.text("projectId");
  p.name = args.text("name");
  p.description = args.optional_text("description");
  p.atmosphere = args.optional_text("atmosphere");
  p.image_url = args.optional_text("imageUrl");
  if (args.failed()) return {};
  p.id = new_record_id();
  p.created_at = p.updated_at = now_timestamp();

  Connection c = acquire(app, args);
  exec(c,
       "INSERT INTO places (id, project_id, name, description, atmosphere, image_url, created_at, updated_at) "
       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
       p.id, p.project_id, p.name, p.description, p.atmosphere, p.image_url, p.created_at, p.updated_at);
  // Answers from the struct whose values were just bound, so no read-back is needed.
  return to_json(p);
}

std::string get_place(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return to_json(fetch_place_by_id(c, id));
}

std::string update_place(App& app, Args& args) {
  std::string id = args.text("id");
  auto name = args.optional_text("name");
  auto description = args.nullable_text("description");
  auto atmosphere = args.nullable_text("atmosphere");
  auto image_url = args.nullable_text("imageUrl");
  if (args.failed()) return {};

  // An argument that was not sent adds no column, so that field keeps its stored value. The three
  // nullable ones tell "not sent" from "sent as null": a null description has given set and clears
  // the column, while the name can be replaced but not cleared.
  PartialUpdate u("places", now_timestamp());
  if (name) u.set("name", *name);
  if (description.given) u.set("description", description.value);
  if (atmosphere.given) u.set("atmosphere", atmosphere.value);
  if (image_url.given) u.set("image_url", image_url.value);

  Connection c = acquire(app, args);
  exec(c, u.sql(), u.values, id);
  // The update itself does not check that a row matched; for an unknown id it is this read-back
  // that fails.
  return to_json(fetch_place_by_id(c, id));
}

std::string delete_place(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // The cast links that name the place go first, and the whole delete is one unit:
  // a failure leaves the place and all of its links as they were. Canvas rows name
  // it by text only and stay until the canvas next saves its layout.
  with_transaction(c, [&] {
    exec(c, "DELETE FROM scene_places WHERE place_id = ?", id);
    exec(c, "DELETE FROM perspective_places WHERE place_id = ?", id);
    exec(c, "DELETE FROM places WHERE id = ?", id);
  });
  return "null";
}

std::string list_places(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return query_json<Place>(c, "SELECT * FROM places WHERE project_id = ? ORDER BY name ASC", project_id);
}

}  // namespace vc
