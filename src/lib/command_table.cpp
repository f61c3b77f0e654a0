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

    // places

    // relationships

    // canvas

    // full_canvas
    {"fetch_canvas_data", fetch_canvas_data},

    // notes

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
