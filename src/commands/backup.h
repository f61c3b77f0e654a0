// Commands of the backup group: the whole database, encrypted under the author's
// password, kept on the backup service, listed, restored and deleted.
#pragma once
#include <filesystem>
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

std::string create_backup(App& app, Args& args);
std::string list_backups(App& app, Args& args);
std::string restore_backup(App& app, Args& args);
std::string delete_backup(App& app, Args& args);

// A consistent copy of the whole database file, taken through SQLite's online
// backup on one pooled connection, so a write running meanwhile cannot tear it.
// Fails with "Failed to read database: {}".
std::string snapshot_database(Pool& pool);

// True when the bytes open as a SQLite database that passes PRAGMA quick_check.
bool is_sound_database(const std::string& bytes);

// Puts `content` in place of the database file at `path`, which the pool holds
// open: pauses the pool, keeps the previous file as "<name>.bak", writes and checks
// the new file under a temporary name, renames it into place and lets the pool
// open it afresh. On any failure the database file is left as it was; fails with
// "Failed to write restored database: {}".
void install_database(Pool& pool, const std::filesystem::path& path, const std::string& content);

}  // namespace vc
