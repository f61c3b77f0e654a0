#include "commands/backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "commands/backup_crypto.h"
#include "commands/backup_service.h"
#include "db/database_files.h"
#include "db/query.h"
#include "db/schema.h"
#include "lib/failure.h"

namespace vc {

namespace fs = std::filesystem;

namespace {

// A password argument, wiped when the command ends.
struct Secret {
  std::string text;
  ~Secret() { wipe(text); }
};

// "{message} (os error {code})", the form the author sees for a file failure.
std::string os_error(int code) {
  return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

constexpr char kSqliteHeader[] = "SQLite format 3";  // with its zero byte: 16 bytes

bool has_sqlite_header(const std::string& bytes) {
  return bytes.size() >= 16 && std::memcmp(bytes.data(), kSqliteHeader, 16) == 0;
}

// A file descriptor closed on every path.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Writes all bytes and flushes them to the disk; errno on failure.
int write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

// A temporary file (mode 0600) beside the target, removed unless it was renamed
// into place.
struct TempFile {
  std::string path;
  Fd file;
  bool kept = false;

  TempFile(const fs::path& target, std::string_view purpose) {
    path = temporary_template(target, purpose);
    file.fd = ::mkstemp(path.data());
    if (file.fd < 0) path.clear();
  }
  ~TempFile() {
    if (path.empty() || kept) return;
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path + suffix, ignored);
  }
};

// Makes a rename durable: the folder's entry is flushed as well.
void sync_folder(const fs::path& folder) {
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

// The previous database as "<name>.bak", made through a temporary file and a
// rename so a failure part-way never leaves a half-written copy under that name.
void keep_previous(const fs::path& db) {
  std::error_code ec;
  if (!fs::exists(db, ec)) return;
  fs::path bak = db;
  bak.replace_extension(db.extension().string() + ".bak");
  TempFile temp(db, kPreviousCopyTemporary);
  if (temp.file.fd < 0) return;
  Fd in{::open(db.c_str(), O_RDONLY)};
  if (in.fd < 0) return;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
    if (n == 0) break;
    ssize_t at = 0;
    while (at < n) {
      ssize_t w = ::write(temp.file.fd, buffer + at, n - at);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return;
      at += w;
    }
  }
  if (::fsync(temp.file.fd) != 0) return;
  if (::rename(temp.path.c_str(), bak.c_str()) != 0) return;
  temp.kept = true;
  sync_folder(db.parent_path());
}

// Runs the schema and the column migrations on a file through a pool of its own,
// whose connections are all closed again before this returns.
void bring_schema_up_to_date(const fs::path& file) {
  auto pool = open_pool(file);
  try {
    apply_schema(*pool);
  } catch (...) {
    pause_pool(*pool);
    throw;
  }
  pause_pool(*pool);
}

[[noreturn]] void read_failed(const std::string& why) { fail("Failed to read database: " + why); }
[[noreturn]] void write_failed(const std::string& why) { fail("Failed to write restored database: " + why); }

// Resumes the pool however the restore ends.
struct PauseGuard {
  Pool& pool;
  ~PauseGuard() { resume_pool(pool); }
};

}  // namespace

std::string snapshot_database(Pool& pool) {
  sqlite3* mem = nullptr;
  if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(mem);
    read_failed("out of memory");
  }
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> copy(mem, sqlite3_close);
  {
    Connection c = [&] {
      try {
        return acquire(pool);
      } catch (const CommandFailure& f) {
        read_failed(f.text);
      }
    }();
    // One read transaction around the whole copy: every page comes from the same
    // state of the file, whatever other connections commit meanwhile. Taking it
    // first lets the connection's busy time-out wait out a commit in progress.
    if (sqlite3_exec(c.db(), "BEGIN; SELECT count(*) FROM sqlite_schema;", nullptr, nullptr, nullptr) != SQLITE_OK)
      read_failed(sqlite3_errmsg(c.db()));
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", c.db(), "main");
    if (!backup) read_failed(sqlite3_errmsg(copy.get()));
    int rc = sqlite3_backup_step(backup, -1);
    for (int tries = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 100; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      rc = sqlite3_backup_step(backup, -1);
    }
    sqlite3_backup_finish(backup);
    sqlite3_exec(c.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_DONE) read_failed(sqlite3_errstr(rc));
  }
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(copy.get(), "main", &size, 0);
  if (!bytes) read_failed("out of memory");
  std::string out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  sqlite3_free(bytes);
  return out;
}

bool is_sound_database(const std::string& bytes) {
  if (!has_sqlite_header(bytes)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, sqlite3_close);
  // Read in place, without a copy; read-only, so the bytes are never changed. A
  // file in WAL mode (bytes 18 and 19) cannot be opened in memory: it is checked as
  // a copy marked for the rollback journal, which changes nothing else in it.
  std::string rollback_copy;
  const std::string* source = &bytes;
  if (bytes.size() >= 20 && (bytes[18] == 2 || bytes[19] == 2)) {
    rollback_copy = bytes;
    rollback_copy[18] = rollback_copy[19] = 1;
    source = &rollback_copy;
  }
  auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(source->data()));
  auto size = static_cast<sqlite3_int64>(bytes.size());
  if (sqlite3_deserialize(db, "main", data, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return false;
  bool ok = sqlite3_step(st) == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) ?: "") == "ok" &&
            sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  return ok;
}

void install_database(Pool& pool, const fs::path& path, const std::string& content) {
  // No statement may run on the file while it is swapped: running ones finish,
  // later ones wait, and every connection is closed so none keeps old pages.
  if (!pause_pool(pool)) write_failed("the database stayed busy with other commands");
  PauseGuard resume{pool};

  keep_previous(path);  // a failed copy does not stop the restore

  TempFile temp(path, kRestoreTemporary);
  if (temp.file.fd < 0) write_failed(os_error(errno));
  if (int err = write_all(temp.file.fd, content.data(), content.size())) write_failed(os_error(err));
  ::close(temp.file.fd);
  temp.file.fd = -1;
  // Brought up to the current tables and columns before it replaces anything, so a
  // file the program could not start on never takes the place of a good one.
  try {
    bring_schema_up_to_date(temp.path);
  } catch (const CommandFailure& f) {
    write_failed(f.text);
  }
  // The rename is the one step that switches files: before it the old database is
  // untouched, after it the new one is complete on disk.
  if (::rename(temp.path.c_str(), path.c_str()) != 0) write_failed(os_error(errno));
  temp.kept = true;
  // Still paused: the first connection handed out on the new file already sees it.
  pool.generation.fetch_add(1);
  sync_folder(path.parent_path());
  // A journal left beside the old file would be played back into the new one.
  std::error_code ignored;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(path.string() + suffix, ignored);
}

std::string create_backup(App& app, Args& args) {
  Secret password{args.text("password")};
  require_backup_service(app.backup);
  CryptoResult file;
  {
    std::string data = snapshot_database(*app.pool);
    file = encrypt_backup(data, password.text, app.backup.salt);
  }
  if (file.error) fail(*file.error);
  return to_json(service_upload(app.backup, file.bytes));
}

std::string list_backups(App& app, Args&) {
  require_backup_service(app.backup);
  return to_json(service_list(app.backup));
}

std::string restore_backup(App& app, Args& args) {
  std::string backup_id = args.text("backupId");
  Secret password{args.text("password")};
  require_backup_service(app.backup);
  fs::path path = database_path(app.data_dir);
  DownloadResp where = service_download_address(app.backup, backup_id);
  try {
    CryptoResult plain;
    {
      std::string file = service_download(app.backup, where.download_url);
      plain = decrypt_backup(file, password.text, app.backup.salt);
    }
    if (plain.error) fail(*plain.error);
    // Checked whole before anything on disk is touched.
    if (!is_sound_database(plain.bytes)) fail("Decryption failed \u2014 wrong password or corrupted backup");
    install_database(*app.pool, path, plain.bytes);
  } catch (const std::bad_alloc&) {
    fail(std::string(kBackupTooLargeToRestore));
  }
  return "null";
}

std::string delete_backup(App& app, Args& args) {
  std::string backup_id = args.text("backupId");
  require_backup_service(app.backup);
  service_delete(app.backup, backup_id);
  return "null";
}

}  // namespace vc
