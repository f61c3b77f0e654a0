/*
 * Tells by directory and name which files belong to the database, and clears what an interrupted
 * restore left behind. One private prefix builds both the mkstemp template and the test for
 * temporaries, so a file made from the template is recognised by the ownership check and by the
 * clean-up.
 */
#include "db/database_files.h"

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace vc {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string temporary_prefix(const fs::path& db, std::string_view purpose) {
  return "." + db.filename().string() + "." + std::string(purpose) + "-";
}

bool is_temporary(const fs::path& db, std::string_view name) {
  return starts_with(name, temporary_prefix(db, kRestoreTemporary)) ||
         starts_with(name, temporary_prefix(db, kPreviousCopyTemporary));
}

}  // namespace

std::string temporary_template(const fs::path& db, std::string_view purpose) {
  return (db.parent_path() / (temporary_prefix(db, purpose) + "XXXXXX")).string();
}

// For "/d/a.db", "/d/a.db-wal" and "/d/.a.db.bak-x1Y2z3" match, but "/d/a.db2" does not.
bool is_database_file(const fs::path& db, const fs::path& path) {
  if (path.parent_path() != db.parent_path()) return false;
  const std::string name = path.filename().string(), base = db.filename().string();
  // "<name>-" covers the journal, "-wal", "-shm" and SQLite's super-journals.
  return name == base || starts_with(name, base + "-") || name == base + ".bak" || is_temporary(db, name);
}

void remove_leftover_temporaries(const fs::path& db) {
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (auto it = fs::directory_iterator(db.parent_path(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (is_temporary(db, it->path().filename().string()) && !it->is_directory(ec)) leftovers.push_back(it->path());
  // Removal waits until the listing ends, because deleting entries during a directory iteration
  // can disturb it.
  for (const auto& p : leftovers) fs::remove(p, ec);
}

}  // namespace vc
