// What every command receives: the database pool and the few settings of the
// process. Built once by the setup step; commands keep nothing between calls.
#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "db/pool.h"
#include "lib/args.h"
#include "lib/task_pool.h"

namespace vc {

// The salt of the backup key (VESPREL_BACKUP_SALT when set). Changing it makes
// every earlier backup unreadable.
inline constexpr const char* kDefaultBackupSalt = "vesprel-corvane-backup-keysalt";

// Settings of the backup service, read from the environment at start-up.
struct BackupSettings {
  std::string base_url;                   // VESPREL_BACKUP_URL
  std::string token;                      // VESPREL_BACKUP_TOKEN; never logged or shown
  std::string ca_file;                    // VESPREL_BACKUP_CA_FILE: an extra trusted authority (tests)
  std::string salt = kDefaultBackupSalt;  // VESPREL_BACKUP_SALT
  // From connecting until the reply is read whole: the list, download-address and
  // delete requests, and the upload and download (tests shorten them).
  std::chrono::milliseconds request_limit{15000};
  std::chrono::milliseconds transfer_limit{120000};
};

// Reads the backup settings from the environment (the salt has a built-in default).
BackupSettings backup_settings_from_env();

struct App {
  std::filesystem::path data_dir;  // the application-data folder
  std::unique_ptr<Pool> pool;
  TaskPool tasks;
  BackupSettings backup;
};

// What a command from a page that read its records before the last restore answers.
inline constexpr std::string_view kStaleDatabase =
    "The database was restored from a backup. Reload the page to work on the restored data.";

// The one way a command takes a database connection. A failure that the
// command's argument reader kept is thrown here, so no statement ever runs on the
// empty values the reader gave after it; and from here on the reader throws at
// once, so an argument read after the connection is taken fails as it always did.
Connection acquire(App& app, Args& args);

// The application-data folder: $XDG_DATA_HOME/com.vesprel.corvane, else
// ~/.local/share/com.vesprel.corvane. Throws "failed to resolve app data dir: ...".
std::filesystem::path app_data_dir();

// The database file in the application-data folder, creating the folder when it is
// missing (a failure to create it shows when the file is opened).
std::filesystem::path database_path(const std::filesystem::path& data_dir);

}  // namespace vc
