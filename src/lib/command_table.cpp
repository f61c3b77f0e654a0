// The one table of command names. Each group keeps its entries under its own
// heading; the table is sorted at compile time so the lookup is a binary search
// over string views (no allocation).
#include <algorithm>
#include <array>

#include "commands/backup.h"
#include "commands/books.h"
#include "commands/canvas.h"
#include "commands/chapters.h"
#include "commands/characters.h"
#include "commands/exports.h"
#include "commands/full_canvas.h"
#include "commands/layout.h"
#include "commands/notes.h"
#include "commands/perspectives.h"
#include "commands/places.h"
#include "commands/projects.h"
#include "commands/relationships.h"
#include "commands/revisions.h"
#include "commands/scenes.h"
#include "commands/writing_stats.h"
#include "lib/dispatch.h"

namespace vc {

namespace {

constexpr auto kUnsorted = std::to_array<CommandEntry>({
    // projects
    {"list_projects", list_projects},

    // books

    // chapters

    // scenes

    // perspectives

    // characters
    {"create_character", create_character},
    {"get_character", get_character},
    {"update_character", update_character},
    {"delete_character", delete_character},
    {"list_characters", list_characters},

    // places
    {"create_place", create_place},
    {"get_place", get_place},
    {"update_place", update_place},
    {"delete_place", delete_place},
    {"list_places", list_places},

    // relationships
    {"list_character_relationships", list_character_relationships},
    {"create_character_relationship", create_character_relationship},
    {"update_character_relationship", update_character_relationship},
    {"delete_character_relationship", delete_character_relationship},

    // canvas
    {"get_canvas_data", get_canvas_data},
    {"save_canvas_positions", save_canvas_positions},
    {"save_canvas_connections", save_canvas_connections},

    // full_canvas
    {"fetch_canvas_data", fetch_canvas_data},
    {"assign_character_to_scene", assign_character_to_scene},
    {"unassign_character_from_scene", unassign_character_from_scene},
    {"assign_place_to_scene", assign_place_to_scene},
    {"unassign_place_from_scene", unassign_place_from_scene},
    {"save_scene_content", save_scene_content},

    // notes
    {"create_note", create_note},
    {"update_note", update_note},
    {"delete_note", delete_note},
    {"create_frame", create_frame},
    {"update_frame", update_frame},
    {"delete_frame", delete_frame},

    // revisions

    // writing_stats

    // layout

    // exports

    // backup

});

constexpr auto sorted(std::array<CommandEntry, kUnsorted.size()> table) {
  std::sort(table.begin(), table.end(), [](const CommandEntry& a, const CommandEntry& b) { return a.name < b.name; });
  return table;
}

constexpr auto kCommands = sorted(kUnsorted);

}  // namespace

CommandFn find_command(std::string_view name) {
  auto it = std::lower_bound(kCommands.begin(), kCommands.end(), name,
                             [](const CommandEntry& e, std::string_view n) { return e.name < n; });
  return it != kCommands.end() && it->name == name ? it->run : nullptr;
}

size_t command_count() { return kCommands.size(); }

}  // namespace vc
