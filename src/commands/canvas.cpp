#include "commands/canvas.h"

#include "db/query.h"
#include "lib/clock.h"
#include "lib/records.h"

namespace vc {

namespace {

// The canvas writes and reads only this view mode; rows of any other stay untouched.
constexpr std::string_view kDefaultView = "default";

}  // namespace

std::string get_canvas_data(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  auto positions = query_all<CanvasPosition>(
      c, "SELECT * FROM canvas_positions WHERE project_id = ? AND view_mode = 'default'", project_id);
  auto connections =
      query_all<CanvasConnection>(c, "SELECT * FROM canvas_connections WHERE project_id = ?", project_id);
  std::string out;
  ObjectWriter(out).field("positions", positions).field("connections", connections).end();
  return out;
}

std::string save_canvas_positions(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  auto positions = args.records<PositionInput>("positions", "PositionInput");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // The layout is replaced as a whole or not at all: a failing item (the same
  // entity twice, an unknown project) keeps the previous layout, and two saves of
  // one project cannot interleave their deletes and inserts.
  with_transaction(c, [&] {
    exec(c, "DELETE FROM canvas_positions WHERE project_id = ? AND view_mode = ?", project_id, kDefaultView);
    for (const auto& p : positions)
      exec(c,
           "INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, width, height, collapsed, "
           "view_mode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           new_record_id(), project_id, p.entity_type, p.entity_id, p.x, p.y, p.width, p.height, p.collapsed,
           kDefaultView);
  });
  return "null";
}

std::string save_canvas_connections(App& app, Args& args) {
  std::string project_id = args.text("projectId");
  auto connections = args.records<ConnectionInput>("connections", "ConnectionInput");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  // Whole-list replacement in one unit, as for the positions.
  with_transaction(c, [&] {
    exec(c, "DELETE FROM canvas_connections WHERE project_id = ?", project_id);
    for (const auto& k : connections)
      exec(c,
           "INSERT INTO canvas_connections (id, project_id, from_type, from_id, to_type, to_id, connection_type, "
           "label, source_handle, target_handle) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           new_record_id(), project_id, k.from_type, k.from_id, k.to_type, k.to_id, k.connection_type, k.label,
           k.source_handle, k.target_handle);
  });
  return "null";
}

}  // namespace vc
