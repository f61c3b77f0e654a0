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

    // writing_stats

    // layout

    // exports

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
