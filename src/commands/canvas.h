// Commands of the canvas group: the plan canvas's layout, stored as whole lists.
#pragma once
#include <optional>
#include <string>
#include <tuple>

#include "lib/app.h"
#include "lib/args.h"
#include "lib/record.h"

namespace vc {

// One node of a positions save; keys beyond these seven are ignored.
struct PositionInput {
  std::string entity_type, entity_id;
  double x = 0, y = 0, width = 0, height = 0;
  bool collapsed = false;
  static constexpr auto fields() {
    using R = PositionInput;
    return std::tuple{field("entity_type", &R::entity_type),
                      field("entity_id", &R::entity_id),
                      field("x", &R::x),
                      field("y", &R::y),
                      field("width", &R::width),
                      field("height", &R::height),
                      field("collapsed", &R::collapsed)};
  }
};

// One link of a connections save; the last three fields may be absent or null.
struct ConnectionInput {
  std::string from_type, from_id, to_type, to_id, connection_type;
  std::optional<std::string> label, source_handle, target_handle;
  static constexpr auto fields() {
    using R = ConnectionInput;
    return std::tuple{field("from_type", &R::from_type),
                      field("from_id", &R::from_id),
                      field("to_type", &R::to_type),
                      field("to_id", &R::to_id),
                      field("connection_type", &R::connection_type),
                      field("label", &R::label),
                      field("source_handle", &R::source_handle),
                      field("target_handle", &R::target_handle)};
  }
};

std::string get_canvas_data(App& app, Args& args);
std::string save_canvas_positions(App& app, Args& args);
std::string save_canvas_connections(App& app, Args& args);

}  // namespace vc
