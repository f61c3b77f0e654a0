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

// Every command but the backups reaches nothing but the database.
constexpr Reach kDatabaseOnly = Reach::database_only;

// Entries may stand in any order, and to_array takes the size from the list, so a new command
// needs just its line here and its header above. Names must be unique: nothing here rejects a
// duplicate, and a lookup would reach only one of the two. A command with effects outside the
// database must not be marked kDatabaseOnly: the reader may defer failures for database-only
// commands, and such an effect could then run on empty argument values before acquire throws.
// Entries without a fourth value take CommandEntry's default for it.
constexpr auto kUnsorted = std::to_array<CommandEntry>({
    // projects
    {"list_projects", list_projects, kDatabaseOnly},
    {"create_project", create_project, kDatabaseOnly},
    {"update_project", update_project, kDatabaseOnly},
    {"delete_project", delete_project, kDatabaseOnly},

    // books
    {"create_book", create_book, kDatabaseOnly},
    {"get_book", get_book, kDatabaseOnly},
    {"update_book", update_book, kDatabaseOnly},
    {"delete_book", delete_book, kDatabaseOnly},
    {"list_books", list_books, kDatabaseOnly},

    // chapters
    {"create_chapter", create_chapter, kDatabaseOnly},
    {"get_chapter", get_chapter, kDatabaseOnly},
    {"update_chapter", update_chapter, kDatabaseOnly},
    {"delete_chapter", delete_chapter, kDatabaseOnly},
    {"list_chapters", list_chapters, kDatabaseOnly},
    {"reparent_chapter", reparent_chapter, kDatabaseOnly},

    // scenes
    {"create_scene", create_scene, kDatabaseOnly},
    {"update_scene", update_scene, kDatabaseOnly},
    {"delete_scene", delete_scene, kDatabaseOnly},
    {"list_scenes", list_scenes, kDatabaseOnly},
    {"list_project_scenes", list_project_scenes, kDatabaseOnly},
    {"reparent_scene", reparent_scene, kDatabaseOnly},
    {"split_scene", split_scene, kDatabaseOnly},
    {"merge_scenes", merge_scenes, kDatabaseOnly},
    {"resequence_chapter_scenes", resequence_chapter_scenes, kDatabaseOnly},

    // perspectives
    {"create_perspective", create_perspective, kDatabaseOnly},
    {"get_perspective", get_perspective, kDatabaseOnly},
    {"update_perspective", update_perspective, kDatabaseOnly},
    {"delete_perspective", delete_perspective, kDatabaseOnly},
    {"list_perspectives", list_perspectives, kDatabaseOnly},
    {"assign_character_to_perspective", assign_character_to_perspective, kDatabaseOnly},
    {"unassign_character_from_perspective", unassign_character_from_perspective, kDatabaseOnly},
    {"assign_place_to_perspective", assign_place_to_perspective, kDatabaseOnly},
    {"unassign_place_from_perspective", unassign_place_from_perspective, kDatabaseOnly},

    // characters
    {"create_character", create_character, kDatabaseOnly},
    {"get_character", get_character, kDatabaseOnly},
    {"update_character", update_character, kDatabaseOnly},
    {"delete_character", delete_character, kDatabaseOnly},
    {"list_characters", list_characters, kDatabaseOnly},

    // places
    {"create_place", create_place, kDatabaseOnly},
    {"get_place", get_place, kDatabaseOnly},
    {"update_place", update_place, kDatabaseOnly},
    {"delete_place", delete_place, kDatabaseOnly},
    {"list_places", list_places, kDatabaseOnly},

    // relationships
    {"list_character_relationships", list_character_relationships, kDatabaseOnly},
    {"create_character_relationship", create_character_relationship, kDatabaseOnly},
    {"update_character_relationship", update_character_relationship, kDatabaseOnly},
    {"delete_character_relationship", delete_character_relationship, kDatabaseOnly},

    // canvas
    {"get_canvas_data", get_canvas_data, kDatabaseOnly},
    {"save_canvas_positions", save_canvas_positions, kDatabaseOnly},
    {"save_canvas_connections", save_canvas_connections, kDatabaseOnly},

    // full_canvas
    {"fetch_canvas_data", fetch_canvas_data, kDatabaseOnly},
    {"get_scene", get_scene, kDatabaseOnly},
    {"assign_character_to_scene", assign_character_to_scene, kDatabaseOnly},
    {"unassign_character_from_scene", unassign_character_from_scene, kDatabaseOnly},
    {"assign_place_to_scene", assign_place_to_scene, kDatabaseOnly},
    {"unassign_place_from_scene", unassign_place_from_scene, kDatabaseOnly},
    {"save_scene_content", save_scene_content, kDatabaseOnly},

    // notes
    {"create_note", create_note, kDatabaseOnly},
    {"update_note", update_note, kDatabaseOnly},
    {"delete_note", delete_note, kDatabaseOnly},
    {"create_frame", create_frame, kDatabaseOnly},
    {"update_frame", update_frame, kDatabaseOnly},
    {"delete_frame", delete_frame, kDatabaseOnly},

    // revisions
    {"list_revisions", list_revisions, kDatabaseOnly},
    {"get_revision", get_revision, kDatabaseOnly},
    {"create_manual_revision", create_manual_revision, kDatabaseOnly},
    {"create_auto_revision", create_auto_revision, kDatabaseOnly},
    {"restore_revision", restore_revision, kDatabaseOnly},

    // writing_stats
    {"get_writing_stats", get_writing_stats, kDatabaseOnly},
    {"upsert_daily_goal", upsert_daily_goal, kDatabaseOnly},
    {"delete_daily_goal", delete_daily_goal, kDatabaseOnly},
    {"upsert_monthly_goal", upsert_monthly_goal, kDatabaseOnly},
    {"delete_monthly_goal", delete_monthly_goal, kDatabaseOnly},
    {"record_writing_session", record_writing_session, kDatabaseOnly},

    // layout
    {"get_book_layout_settings", get_book_layout_settings, kDatabaseOnly},
    {"save_book_layout_settings", save_book_layout_settings, kDatabaseOnly},
    {"list_book_revisions", list_book_revisions, kDatabaseOnly},
    {"create_book_revision", create_book_revision, kDatabaseOnly},
    {"get_book_revision", get_book_revision, kDatabaseOnly},
    {"restore_book_revision", restore_book_revision, kDatabaseOnly},
    {"delete_book_revision", delete_book_revision, kDatabaseOnly},

    // exports
    {"get_export_data", get_export_data, kDatabaseOnly},

    // backup
    {"create_backup", create_backup, Reach::beyond_database, true},
    {"list_backups", list_backups, Reach::beyond_database, true},
    {"restore_backup", restore_backup, Reach::beyond_database, true},
    {"delete_backup", delete_backup, Reach::beyond_database, true},

});

// Takes the table by value because kUnsorted is constant and can't be sorted in place; the copy is
// what gets ordered and returned. The parameter's size follows kUnsorted, so adding an entry needs
// no change here.
constexpr auto sorted(std::array<CommandEntry, kUnsorted.size()> table) {
  // Orders by plain character comparison, the same order find_command_entry searches by; changing
  // one without the other would make the binary search miss names that are present. The underscore
  // sorts before lower-case letters, so "list_book_revisions" comes before "list_books", and a
  // name comes before its own extensions, as "create_book" before "create_book_revision".
  std::sort(table.begin(), table.end(), [](const CommandEntry& a, const CommandEntry& b) { return a.name < b.name; });
  return table;
}

// Being constexpr, the sorted table exists before any code runs, so a lookup can't meet it half
// built, and being constant it can be read from several threads without a lock.
constexpr auto kCommands = sorted(kUnsorted);

}  // namespace

// Gives the whole entry, with its reach as well as its function, or null for an unknown name. The
// match is exact, including case. The pointer leads into kCommands itself, so it stays valid for
// the life of the program and must not be freed.
const CommandEntry* find_command_entry(std::string_view name) {
  // Finds the first entry whose name is not less than the one asked for, in about seven
  // comparisons for the 86 entries. lower_bound passes the entry first and the sought name second,
  // hence the comparator's two different parameter types.
  auto it = std::lower_bound(kCommands.begin(), kCommands.end(), name,
                             [](const CommandEntry& e, std::string_view n) { return e.name < n; });
  // That position is only where the name would stand, so it has to be compared. "get_books" lands
  // on "get_canvas_data" and gives null; a name after "upsert_monthly_goal" lands on end(), which
  // must be ruled out before the entry is read.
  return it != kCommands.end() && it->name == name ? &*it : nullptr;
}

// For callers that need only the function; the entry's reach is lost here, so code that decides by
// it must use find_command_entry.
CommandFn find_command(std::string_view name) {
  const CommandEntry* entry = find_command_entry(name);
  // An unknown name gives a null function, which the caller has to test before calling it.
  return entry ? entry->run : nullptr;
}

// A view of the table, not a copy, valid for the whole run. Entries come in name order, not in the
// groups they are written in above.
std::span<const CommandEntry> command_table() { return kCommands; }

}  // namespace vc
