#include "lib/app.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "db/database_files.h"
#include "lib/failure.h"

namespace vc {

Connection acquire(App& app, Args& args) {
  if (args.failure) fail(*args.failure);
  args.deferring = false;
  Connection c = acquire(*app.pool);
  // Checked once the connection is held: a restore waits for held connections and
  // bumps the generation before handing out the next, so no command of a page that
  // read the earlier file runs on the restored one.
  if (args.database_generation && *args.database_generation != app.pool->generation.load())
    fail(std::string(kStaleDatabase));
  return c;
}

std::filesystem::path app_data_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "com.vesprel.corvane";
  const char* home = std::getenv("HOME");
  if (home && *home && std::filesystem::path(home).is_absolute())
    return std::filesystem::path(home) / ".local" / "share" / "com.vesprel.corvane";
  throw std::runtime_error("failed to resolve app data dir: neither XDG_DATA_HOME nor HOME is an absolute path");
}

namespace {

// Reads a secret and takes it out of the environment: no process started later
// (the browser that opens a link) inherits it, and the bytes are wiped where the
// system shows the starting environment of the process.
std::string take_secret_from_env(const char* name) {
  char* v = std::getenv(name);
  if (!v) return "";
  std::string value = v;
  std::memset(v, 0, value.size());
  ::unsetenv(name);
  return value;
}

}  // namespace

BackupSettings backup_settings_from_env() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  BackupSettings s{env("VESPREL_BACKUP_URL"), take_secret_from_env("VESPREL_BACKUP_TOKEN"),
                   env("VESPREL_BACKUP_CA_FILE"), env("VESPREL_BACKUP_SALT")};
  // The salt is part of every backup's key: changing it makes every backup made
  // before unreadable. The default is the value every build has always used.
  if (s.salt.empty()) s.salt = kDefaultBackupSalt;
  return s;
}

std::filesystem::path database_path(const std::filesystem::path& data_dir) {
  std::error_code ignored;
  std::filesystem::create_directories(data_dir, ignored);
  return data_dir / kDatabaseFileName;
}

}  // namespace vc
