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
    {"create_project", create_project},
    {"update_project", update_project},
    {"delete_project", delete_project},

    // books
    {"create_book", create_book},
    {"get_book", get_book},
    {"update_book", update_book},
    {"delete_book", delete_book},
    {"list_books", list_books},

    // chapters
    {"create_chapter", create_chapter},
    {"get_chapter", get_chapter},
    {"update_chapter", update_chapter},
    {"delete_chapter", delete_chapter},
    {"list_chapters", list_chapters},
    {"reparent_chapter", reparent_chapter},

    // scenes
    {"create_scene", create_scene},
    {"update_scene", update_scene},
    {"delete_scene", delete_scene},
    {"list_scenes", list_scenes},
    {"list_project_scenes", list_project_scenes},
    {"reparent_scene", reparent_scene},
    {"split_scene", split_scene},
    {"merge_scenes", merge_scenes},
    {"resequence_chapter_scenes", resequence_chapter_scenes},

    // perspectives
    {"create_perspective", create_perspective},
    {"get_perspective", get_perspective},
    {"update_perspective", update_perspective},
    {"delete_perspective", delete_perspective},
    {"list_perspectives", list_perspectives},
    {"assign_character_to_perspective", assign_character_to_perspective},
    {"unassign_character_from_perspective", unassign_character_from_perspective},
    {"assign_place_to_perspective", assign_place_to_perspective},
    {"unassign_place_from_perspective", unassign_place_from_perspective},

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
    {"get_scene", get_scene},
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
    {"list_revisions", list_revisions},
    {"get_revision", get_revision},
    {"create_manual_revision", create_manual_revision},
    {"create_auto_revision", create_auto_revision},
    {"restore_revision", restore_revision},

    // writing_stats
    {"get_writing_stats", get_writing_stats},
    {"upsert_daily_goal", upsert_daily_goal},
    {"delete_daily_goal", delete_daily_goal},
    {"upsert_monthly_goal", upsert_monthly_goal},
    {"delete_monthly_goal", delete_monthly_goal},
    {"record_writing_session", record_writing_session},

    // layout
    {"get_book_layout_settings", get_book_layout_settings},
    {"save_book_layout_settings", save_book_layout_settings},
    {"list_book_revisions", list_book_revisions},
    {"create_book_revision", create_book_revision},
    {"get_book_revision", get_book_revision},
    {"restore_book_revision", restore_book_revision},
    {"delete_book_revision", delete_book_revision},

    // exports
    {"get_export_data", get_export_data},

    // backup
    {"create_backup", create_backup, true},
    {"list_backups", list_backups, true},
    {"restore_backup", restore_backup, true},
    {"delete_backup", delete_backup, true},

});

constexpr auto sorted(std::array<CommandEntry, kUnsorted.size()> table) {
  std::sort(table.begin(), table.end(), [](const CommandEntry& a, const CommandEntry& b) { return a.name < b.name; });
  return table;
}

constexpr auto kCommands = sorted(kUnsorted);

}  // namespace

const CommandEntry* find_command_entry(std::string_view name) {
  auto it = std::lower_bound(kCommands.begin(), kCommands.end(), name,
                             [](const CommandEntry& e, std::string_view n) { return e.name < n; });
  return it != kCommands.end() && it->name == name ? &*it : nullptr;
}

CommandFn find_command(std::string_view name) {
  const CommandEntry* entry = find_command_entry(name);
  return entry ? entry->run : nullptr;
}

size_t command_count() { return kCommands.size(); }

}  // namespace vc
