// The files that make up the database on disk: the file itself, the companions
// SQLite keeps beside it (journal, write-ahead log, shared-memory index), the
// previous file a restore keeps, and the temporary files a restore writes before
// it renames them into place. Nothing but the database layer and the backup
// commands may touch any of them.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace vc {

inline constexpr std::string_view kDatabaseFileName = "vesprel.db";

// What a restore's temporary file is for: the new database, or the copy of the old one.
inline constexpr std::string_view kRestoreTemporary = "restore";
inline constexpr std::string_view kPreviousCopyTemporary = "bak";

// The mkstemp template of a temporary beside `db`: ".<name>.<purpose>-XXXXXX".
std::string temporary_template(const std::filesystem::path& db, std::string_view purpose);

// Is `path` (resolved, absolute) the database `db` or one of its files?
bool is_database_file(const std::filesystem::path& db, const std::filesystem::path& path);

// Removes the temporaries that a restore killed part-way left beside `db`, with
// their journals. Run before the database is opened, when no restore can be running.
void remove_leftover_temporaries(const std::filesystem::path& db);

}  // namespace vc
