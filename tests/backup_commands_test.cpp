// The four backup commands against the local stand-in service: the round trip,
// every failure text, what travels where, and that neither a backup nor a
// restore can damage the author's database.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <thread>

#include "backup_stand_in.h"
#include "commands/backup.h"
#include "commands/backup_crypto.h"
#include "commands/backup_service.h"
#include "db/query.h"
#include "lib/dispatch.h"
#include "lib/failure.h"
#include "test_app.h"

namespace vc::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Two different failures: this text is expected when decryption itself rejects the bytes, as for a
// wrong password or a single flipped bit. The next one is expected when decryption succeeds but
// the plaintext is not a sound database.
const std::string kWrong = "Decryption failed \u2014 wrong password";
const std::string kNotDatabase = "Decryption failed \u2014 wrong password or corrupted backup";

// Binary mode keeps the bytes exact, which the before-and-after comparisons need. A file that
// cannot be opened reads as an empty string, without an error.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// rfind with start position 0 can match at the very beginning and nowhere else, so the rest of a
// long text is not searched.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Opens a database file on its own (not through the pool) and answers one value.
std::string scalar_of(const fs::path& file, const std::string& sql) {
  // Read-only, so looking at a missing file cannot create it. The "<error>" preset survives a
  // failed open, a failed prepare and a query without rows, while an SQL NULL comes back as
  // "<null>"; an expectation can therefore tell these from a real value.
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string out = "<error>";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) ?: "<null>";
  // The statement has to be finalized before the close, since sqlite3_close refuses while a
  // statement is still open. Finalizing a null statement after a failed prepare does nothing.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

struct BackupCommands : ::testing::Test {
  StandIn service;  // first: started before the app's threads exist
  TestApp t;

  void SetUp() override { t.app.backup = service.settings(); }

  fs::path db() { return t.dir / "vesprel.db"; }
  // After a restore this file holds the database as it stood just before that restore.
  fs::path bak() { return t.dir / "vesprel.db.bak"; }

  // Writes the one row p1 that most tests use as their marker for which database is in place. The
  // title is pasted into the SQL unescaped, so it must not contain a single quote.
  void set_title(const std::string& title) {
    t.sql("INSERT OR REPLACE INTO projects (id, title, created_at, updated_at) VALUES ('p1', '" + title +
          "', 't', 't')");
  }
  // Takes the first cell of the first row, so p1 has to exist when this is called.
  std::string title() { return t.rows("SELECT title FROM projects WHERE id = 'p1'")[0][0].get<std::string>(); }

  // A failed backup is recorded as a test failure and gives an empty id, so the error text is
  // never parsed as JSON. The default password matches the one in restore and seed_encrypted.
  std::string create(const std::string& password = "secret-1") {
    Reply r = t.call("create_backup", json{{"password", password}});
    EXPECT_TRUE(r.ok) << r.text;
    return r.ok ? json::parse(r.text)["id"].get<std::string>() : "";
  }
  // Hands back the reply unchecked, since many tests expect the restore to fail and compare its
  // text.
  Reply restore(const std::string& id, const std::string& password = "secret-1") {
    return t.call("restore_backup", json{{"backupId", id}, {"password", password}});
  }
  // A backup file as the service would keep it, made straight from bytes.
  void seed_encrypted(const std::string& id, const std::string& plaintext) {
    // Uses the same password and salt as a normal backup, so decryption succeeds and the outcome
    // of a restore depends on the plaintext alone.
    service.seed(id, encrypt_backup(plaintext, "secret-1", kDefaultBackupSalt).bytes);
  }
  json requests_to(const std::string& path_prefix) {
    json out = json::array();
    for (const auto& r : service.log())
      if (starts_with(r["path"].get<std::string>(), path_prefix)) out.push_back(r);
    return out;
  }
};

TEST_F(BackupCommands, RoundTripRestoresTheDataAndKeepsThePreviousFile) {
  set_title("Before");
  Reply created = t.call("create_backup", json{{"password", "secret-1"}});
  ASSERT_TRUE(created.ok) << created.text;
  json entry = json::parse(created.text);
  std::vector<std::string> keys;
  for (auto it = entry.begin(); it != entry.end(); ++it) keys.push_back(it.key());
  // The key order is checked on the raw text, because the parsed json object sorts its keys.
  // Position 1 means that "id" follows the opening brace directly.
  EXPECT_EQ(created.text.find("\"id\""), 1u);  // keys in record order
  EXPECT_LT(created.text.find("size_bytes"), created.text.find("size_mb"));
  EXPECT_LT(created.text.find("size_mb"), created.text.find("created_at"));
  EXPECT_EQ(created.text.find("file_name"), std::string::npos);
  const std::string id = entry["id"];

  std::string stored = service.stored(id);
  // The reported size is that of the encrypted bytes as stored, not of the database inside them.
  EXPECT_EQ(entry["size_bytes"], stored.size());
  CryptoResult plain = decrypt_backup(stored, "secret-1", kDefaultBackupSalt);
  ASSERT_FALSE(plain.error);
  EXPECT_TRUE(is_sound_database(plain.bytes));

  Reply listed = t.call("list_backups");
  ASSERT_TRUE(listed.ok) << listed.text;
  json list = json::parse(listed.text);
  ASSERT_EQ(list["backups"].size(), 1u);
  EXPECT_EQ(list["backups"][0]["id"], id);
  EXPECT_EQ(list["count"], 1);
  EXPECT_FALSE(list["backups"][0].contains("file_name"));

  set_title("After");
  Reply restored = restore(id);
  ASSERT_TRUE(restored.ok) << restored.text;
  // A command without a result answers with the JSON text null, not with an empty string.
  EXPECT_EQ(restored.text, "null");
  EXPECT_EQ(title(), "Before");  // the pool goes on with the restored file
  // Read through a separate connection, so this looks at the file on disk. The copy must hold
  // "After", the state just before the restore, not the backed-up "Before".
  EXPECT_EQ(scalar_of(bak(), "SELECT title FROM projects WHERE id = 'p1'"), "After");
  EXPECT_EQ(scalar_of(db(), "PRAGMA integrity_check"), "ok");
  EXPECT_TRUE(t.call("list_projects").ok);
  for (const auto& e : fs::directory_iterator(t.dir))  // no temporary file left behind
    EXPECT_TRUE(e.path().filename() == "vesprel.db" || e.path().filename() == "vesprel.db.bak") << e.path();

  // A second restore keeps the database as it stood between the two.
  set_title("Between");
  // The .bak from the first restore is already there, so this also shows that an existing copy is
  // replaced by a newer one.
  ASSERT_TRUE(restore(id).ok);
  EXPECT_EQ(scalar_of(bak(), "SELECT title FROM projects WHERE id = 'p1'"), "Between");
  // The copy holds the author's whole text, so nobody but its owner may read or write it. The mask
  // limits the comparison to the ordinary permission bits.
  EXPECT_EQ((fs::status(bak()).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);

  Reply deleted = t.call("delete_backup", json{{"backupId", id}});
  EXPECT_TRUE(deleted.ok) << deleted.text;
  EXPECT_EQ(deleted.text, "null");
  EXPECT_EQ(t.call("list_backups").text, R"({"backups":[],"count":0})");

  // The token goes to the service only: never to the download address.
  for (const auto& r : service.log()) {
    // The log has null where a request carried no authorization header. The service's own routes
    // must show the bearer token, and the /files/ address must show null.
    bool download = starts_with(r["path"], "/files/");
    EXPECT_EQ(r["authorization"], download ? json(nullptr) : json("Bearer " + service.token)) << r["path"];
    if (r["method"] == "POST") EXPECT_EQ(r["content_type"], "application/octet-stream");
  }
  // One download for each of the two restores above.
  EXPECT_EQ(requests_to("/files/").size(), 2u);
}

TEST_F(BackupCommands, ARestoreRefusesCommandsOfPagesThatReadTheFileBefore) {
  set_title("Before");
  const std::string id = create();
  // The pool's generation tells which database file a page was reading. A successful restore
  // raises it by exactly one, so a page that still carries the old number can be recognized.
  uint64_t before = t.app.pool->generation.load();
  ASSERT_TRUE(restore(id).ok);
  uint64_t after = t.app.pool->generation.load();
  EXPECT_EQ(after, before + 1);

  // Sends update_project as a page would, with the generation that page last saw, or nullopt when
  // the caller names none. The reply is returned as soon as run_command comes back, so this relies
  // on the callback having run by then.
  auto run = [&](std::optional<uint64_t> generation, const std::string& args) {
    Reply r;
    run_command(
        t.app, *find_command_entry("update_project"), args,
        [&](bool ok, std::string text) {
          r = {ok, std::move(text)};
        },
        generation);
    return r;
  };
  // The page read the file before the restore, so its edit must not land in the restored data: the
  // command is refused and the title stays as it was.
  Reply stale = run(before, R"({"id": "p1", "title": "Stale"})");
  EXPECT_FALSE(stale.ok);
  EXPECT_EQ(stale.text, kStaleDatabase);
  EXPECT_EQ(title(), "Before");
  EXPECT_TRUE(run(after, R"({"id": "p1", "title": "Fresh"})").ok);
  // A caller that gives no generation is not checked at all, so its command goes through even
  // after a restore.
  EXPECT_TRUE(run(std::nullopt, R"({"id": "p1", "title": "Untold"})").ok);
  EXPECT_EQ(title(), "Untold");
}

TEST_F(BackupCommands, RestoreWithoutADatabaseFileMakesNoCopy) {
  set_title("Only");
  const std::string id = create();
  // The file is removed between pausing and resuming the pool, because a connection left open
  // would go on working with the unlinked file and the restore would not meet a truly missing
  // database.
  ASSERT_TRUE(pause_pool(*t.app.pool));
  fs::remove(db());
  resume_pool(*t.app.pool);
  ASSERT_TRUE(restore(id).ok);
  EXPECT_FALSE(fs::exists(bak()));
  EXPECT_EQ(title(), "Only");
}

TEST_F(BackupCommands, RestoresADatabaseKeptInWalMode) {
  // A file from another build may be in WAL mode; it is checked and restored alike.
  fs::path other = t.dir / "other.db";
  sqlite3* db = nullptr;
  sqlite3_open(other.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; CREATE TABLE projects (id TEXT PRIMARY KEY, title TEXT NOT NULL, "
               "created_at TEXT, updated_at TEXT); INSERT INTO projects VALUES ('p1', 'From WAL', 't', 't');",
               nullptr, nullptr, nullptr);
  // Closing the last connection moves the contents of the WAL back into the main file, so the
  // bytes read next hold the whole database without its side file.
  sqlite3_close(db);
  std::string bytes = read_bytes(other);
  fs::remove(other);
  // Byte 18 of an SQLite header is the write version, and 2 stands for WAL. Without this check the
  // test could pass on an ordinary rollback-journal file and prove nothing about WAL.
  ASSERT_EQ(bytes[18], 2);
  seed_encrypted("wal", bytes);
  Reply r = restore("wal");
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(title(), "From WAL");
  // The planted file has no scenes table, so a count of 0 in place of an error shows that the
  // restore created the missing tables.
  EXPECT_EQ(t.rows("SELECT count(*) FROM scenes")[0][0], 0);  // brought up to the current tables
  EXPECT_EQ(t.rows("PRAGMA integrity_check")[0][0], "ok");
}

// The journal a save cut short leaves beside a copy of `file`: the earlier pages
// of what it changed, which the next connection would write back into the file.
std::string cut_short_journal(const fs::path& file) {
  // Works on a copy in the same folder, so the real database is left alone. The copy starts with
  // the same pages, which is why its journal also fits the original file.
  const fs::path copy = file.parent_path() / "cut-short.db";
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  // A cache of one page spills the changes into the file, which first puts the
  // journal on disk complete with its page count: it reads as hot from then on.
  EXPECT_EQ(sqlite3_exec(db,
                         "PRAGMA cache_size = 1; BEGIN; UPDATE projects SET title = 'Cut short'; "
                         "CREATE TABLE filler (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 200) INSERT INTO filler SELECT randomblob(2000) FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The journal has to be read while the transaction is still open: closing the connection rolls
  // the changes back and takes the journal away. The 200 rows of 2000 bytes, about 400 KB, far
  // exceed the one-page cache and so force the spill.
  std::string journal = read_bytes(copy.string() + "-journal");
  sqlite3_close(db);
  fs::remove(copy);
  fs::remove(copy.string() + "-journal");
  return journal;
}

TEST_F(BackupCommands, AJournalLeftBesideTheOldFileIsNotPlayedIntoTheRestoredOne) {
  set_title("Backed up");
  const std::string id = create();
  set_title("Edited since");
  const std::string journal = cut_short_journal(db());
  // A journal header fills at least one 512-byte sector, so a longer file also carries saved
  // pages. With a bare header there would be nothing to play back, and the test would pass without
  // proving anything.
  ASSERT_GT(journal.size(), 512u);
  std::ofstream(db().string() + "-journal", std::ios::binary) << journal;

  Reply r = restore(id);
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_FALSE(fs::exists(db().string() + "-journal"));
  // Compares the whole table, so a leftover row would be noticed as well as a wrong title.
  EXPECT_EQ(t.rows("SELECT title FROM projects"), json::parse(R"([["Backed up"]])"));
  EXPECT_EQ(t.rows("PRAGMA integrity_check")[0][0], "ok");
  // The saved pages date from before "Cut short" was written, so the old database still reads
  // "Edited since", whether or not the journal was played into it.
  EXPECT_EQ(scalar_of(bak(), "SELECT title FROM projects WHERE id = 'p1'"), "Edited since");
}

TEST_F(BackupCommands, BadFilesLeaveBothFilesByteIdentical) {
  set_title("Current");
  const std::string good = create();
  ASSERT_TRUE(restore(good).ok);  // so a .bak exists to compare as well
  set_title("Edited");
  // Twelve bytes are too few to be an encrypted backup at all and get their own message. The 200
  // bytes below are long enough to be tried, and fail in decryption.
  service.seed("short", std::string(12, 'x'));
  service.seed("garbage", std::string(200, 'x'));
  seed_encrypted("not-a-db", "hello, this is no database at all");
  // This decrypts properly but is shorter than an SQLite header, so the check of the plaintext
  // must cope with a file that ends early.
  seed_encrypted("tiny", "SQLite");
  std::string damaged_db = read_bytes(db());
  // SQLite stores the page size as two big-endian bytes at offset 16. Bytes 0x10 and 0x00 give (16
  // << 8) | 0 = 4096, which is also the offset where page 2 begins. Page 1 stays intact, so the
  // file still looks like a database and only a deeper check finds the damage.
  const size_t page_size = (uint8_t(damaged_db[16]) << 8) | uint8_t(damaged_db[17]);
  damaged_db.replace(page_size, 200, std::string(200, '\xAB'));  // the header of page 2
  seed_encrypted("damaged-db", damaged_db);
  std::string flipped = service.stored(good);
  // One changed bit in the middle must be enough to make decryption fail, even with the right
  // password.
  flipped[flipped.size() / 2] ^= 1;
  service.seed("flipped", flipped);

  const std::string db_before = read_bytes(db()), bak_before = read_bytes(bak());
  // Each case is matched by index with the expected text below, so the two lists must be changed
  // together. The last case differs from the right password in one capital letter.
  std::pair<std::string, std::string> cases[] = {
      {good, "wrong-password"}, {"short", "secret-1"},      {"garbage", "secret-1"}, {"not-a-db", "secret-1"},
      {"tiny", "secret-1"},     {"damaged-db", "secret-1"}, {"flipped", "secret-1"}, {good, "Secret-1"},
  };
  const std::string expected[] = {
      kWrong, "Invalid encrypted data", kWrong, kNotDatabase, kNotDatabase, kNotDatabase, kWrong, kWrong};
  for (size_t i = 0; i < std::size(cases); ++i) {
    Reply r = restore(cases[i].first, cases[i].second);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, expected[i]) << cases[i].first;
  }
  // Comparing inside EXPECT_TRUE keeps the contents of two binary files out of the failure
  // message.
  EXPECT_TRUE(read_bytes(db()) == db_before);
  EXPECT_TRUE(read_bytes(bak()) == bak_before);
  EXPECT_EQ(title(), "Edited");
}

// A sound file the schema cannot be brought up to date on (a table of another
// shape) is refused before it replaces anything.
TEST_F(BackupCommands, AFileTheSchemaCannotUpdateIsRefusedAndTheDatabaseKept) {
  set_title("Current");
  fs::path other = t.dir / "other.db";
  sqlite3* file = nullptr;
  sqlite3_open(other.c_str(), &file);
  sqlite3_exec(file,
               "CREATE TABLE projects (id TEXT PRIMARY KEY, title TEXT NOT NULL, created_at TEXT, updated_at TEXT); "
               "INSERT INTO projects VALUES ('p1', 'Planted', 't', 't'); "
               "CREATE TABLE scenes (id TEXT PRIMARY KEY, chapter_id TEXT, title TEXT);",
               nullptr, nullptr, nullptr);
  sqlite3_close(file);
  seed_encrypted("other-shape", read_bytes(other));
  fs::remove(other);
  std::set<fs::path> files_before;
  // Taken after other.db is removed, so the set holds just what belongs in the folder, and a
  // temporary file left by the restore would show up as a difference.
  for (const auto& e : fs::directory_iterator(t.dir)) files_before.insert(e.path());
  const std::string before = read_bytes(db());

  Reply r = restore("other-shape");
  EXPECT_FALSE(r.ok);
  // The planted scenes table has no word_count column, so creating the index fails. The text must
  // carry both the database's error and the statement that caused it.
  EXPECT_EQ(r.text,
            "Failed to write restored database: error returned from database: (code: 1) no such column: "
            "word_count (while running: CREATE INDEX IF NOT EXISTS idx_scenes_chapter_word_count ON scenes "
            "(chapter_id, word_count))");
  EXPECT_TRUE(read_bytes(db()) == before);
  EXPECT_EQ(title(), "Current");
  // No temporary is left; the copy of the previous file is taken before the check.
  std::set<fs::path> files_after;
  for (const auto& e : fs::directory_iterator(t.dir))
    if (e.path() != bak()) files_after.insert(e.path());
  EXPECT_EQ(files_after, files_before);
}

TEST_F(BackupCommands, EveryReplyIsJudgedWithItsText) {
  set_title("T");
  const std::string id = create();
  // Download cases show that the body decides there, not the status: a 404 with the 10 bytes "not
  // found!" is too short to be a backup, while the 37-byte HTML page is long enough to be tried
  // and fails as a wrong password. On the other routes a failing status gives a fixed text, except
  // for uploads, which quote the reply body, converted to UTF-8 from its declared charset.
  struct Case {
    json fault;
    std::string command;
    json args;
    std::string error;  // exact, or a prefix when it ends in "..."
  } cases[] = {
      {{{"route", "list"}, {"status", 401}}, "list_backups", {}, "Failed to fetch backup list"},
      {{{"route", "list"}, {"status", 500}, {"body", "oops"}}, "list_backups", {}, "Failed to fetch backup list"},
      {{{"route", "list"}, {"status", 200}, {"body", "not json"}}, "list_backups", {}, "error decoding response body"},
      {{{"route", "list"}, {"status", 200}, {"body", R"({"backups":[],"count":-1})"}},
       "list_backups",
       {},
       "error decoding response body"},
      {{{"route", "list"}, {"status", 200}, {"body", "["}, {"repeat", 5 << 20}},
       "list_backups",
       {},
       "error reading response body for url (" + service.origin() + "/api/v1/backups): reply larger than..."},
      {{{"route", "list"}, {"status", 302}, {"location", service.origin() + "/elsewhere"}},
       "list_backups",
       {},
       "Failed to fetch backup list"},
      {{{"route", "upload"}, {"status", 500}, {"body", "disk full"}},
       "create_backup",
       {{"password", "secret-1"}},
       "Backup upload failed: disk full"},
      {{{"route", "upload"},
        {"status", 507},
        {"body_b64", "Y2Fm6SBwbGVpbg=="},
        {"content_type", "text/plain; charset=iso-8859-1"}},
       "create_backup",
       {{"password", "secret-1"}},
       "Backup upload failed: caf\xC3\xA9 plein"},
      {{{"route", "upload"}, {"status", 201}, {"body", R"({"id":"x","size_bytes":1.5,"size_mb":0,"created_at":"t"})"}},
       "create_backup",
       {{"password", "secret-1"}},
       "error decoding response body"},
      {{{"route", "address"}, {"status", 404}},
       "restore_backup",
       {{"backupId", id}, {"password", "secret-1"}},
       "Backup not found"},
      {{{"route", "address"}, {"status", 403}},
       "restore_backup",
       {{"backupId", id}, {"password", "secret-1"}},
       "Backup not found"},
      {{{"route", "address"}, {"download_url", "files/relative"}},
       "restore_backup",
       {{"backupId", id}, {"password", "secret-1"}},
       "Download failed: builder error..."},
      {{{"route", "address"}, {"download_url", "http://127.0.0.1:9/plain?signature=hidden-sig"}},
       "restore_backup",
       {{"backupId", id}, {"password", "secret-1"}},
       "Download failed: error sending request for url (http://127.0.0.1:9/plain)..."},
      {{{"route", "download"}, {"status", 302}, {"location", "http://127.0.0.1:9/plain"}},
       "restore_backup",
       {{"backupId", id}, {"password", "secret-1"}},
       "Download failed: error sending request for url (" + service.origin() + "/files/..."},
      {{{"route", "download"}, {"status", 404}, {"body", "not found!"}},
       "restore_backup",
       {{"backupId", id}, {"password", "secret-1"}},
       "Invalid encrypted data"},
      {{{"route", "download"}, {"status", 404}, {"body", "<html>no such backup file here</html>"}},
       "restore_backup",
       {{"backupId", id}, {"password", "secret-1"}},
       kWrong},
      {{{"route", "delete"}, {"status", 404}}, "delete_backup", {{"backupId", id}}, "Failed to delete backup"},
      {{{"route", "delete"}, {"status", 200}, {"body", "anything at all"}}, "delete_backup", {{"backupId", id}}, ""},
  };
  for (const auto& c : cases) {
    // Reset comes first, so that no fault or log entry carries over from the previous case; the
    // seed and the new fault must follow it.
    service.control("reset");
    service.seed(id, read_bytes(db()));  // any bytes: these cases never get as far as a good file
    service.fault(c.fault);
    // Cases written with empty braces have null arguments, and the command is given an empty
    // object in their place.
    Reply r = t.call(c.command, c.args.is_null() ? json::object() : c.args);
    // An empty error marks a case that must succeed, such as a delete whose reply body is not
    // JSON.
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok) << c.fault.dump() << ": " << r.text;
      continue;
    }
    EXPECT_FALSE(r.ok) << c.fault.dump();
    // The size test comes before the subtraction because size() is unsigned, and a text shorter
    // than three characters would wrap around to a huge position.
    if (c.error.size() > 3 && c.error.substr(c.error.size() - 3) == "...")
      EXPECT_TRUE(starts_with(r.text, c.error.substr(0, c.error.size() - 3))) << c.fault.dump() << ": " << r.text;
    else
      EXPECT_EQ(r.text, c.error) << c.fault.dump();
    EXPECT_EQ(r.text.find("signature"), std::string::npos) << r.text;  // signed queries stay out of texts
    EXPECT_EQ(r.text.find(service.token), std::string::npos);
  }
  // A redirect from the service is not followed, and a status failure of the
  // download address never fetches the download.
  service.control("reset");
  service.fault({{"route", "list"}, {"status", 307}, {"location", service.origin() + "/api/v1/backups2"}});
  EXPECT_EQ(t.call("list_backups").text, "Failed to fetch backup list");
  service.fault({{"route", "address"}, {"status", 404}});
  restore(id);
  // The log was emptied by the reset above, so these two checks cover just the redirected list and
  // the restore with the failed address.
  EXPECT_TRUE(requests_to("/api/v1/backups2").empty());
  EXPECT_TRUE(requests_to("/files/").empty());
}

TEST_F(BackupCommands, SendingFailuresNameTheAddressButNoSecret) {
  t.app.backup.base_url = "https://127.0.0.1:1/api/v1";  // nothing listens there
  const std::string shown = "error sending request for url (https://127.0.0.1:1/api/v1/backups";
  std::pair<std::string, std::string> cases[] = {
      {"list_backups", "Failed to list backups: " + shown + "): "},
      {"create_backup", "Upload failed: " + shown + "/upload): "},
      {"restore_backup", "Failed to get download URL: " + shown + "/b%2F1/download): "},
      {"delete_backup", "Delete failed: " + shown + "/b%2F1): "},
  };
  for (const auto& [command, prefix] : cases) {
    // One argument object serves all four commands, each of which reads the fields it needs. The
    // slash in "b/1" must appear as %2F in the address shown.
    Reply r = t.call(command, json{{"password", "secret-1"}, {"backupId", "b/1"}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(starts_with(r.text, prefix)) << r.text;
  }
  // Only https: a plain address is refused before anything is sent.
  t.app.backup.base_url = "http://" + service.origin().substr(8) + "/api/v1";
  Reply r = t.call("list_backups");
  EXPECT_TRUE(starts_with(r.text, "Failed to list backups: error sending request for url (http://")) << r.text;
  // A user name and password written into the base address must not reach the error text.
  t.app.backup.base_url = "https://user:pw@127.0.0.1:1/api/v1";
  EXPECT_EQ(t.call("list_backups").text.find("pw@"), std::string::npos);
  // Certificates are checked: without the test authority the stand-in is refused.
  t.app.backup = service.settings();
  t.app.backup.ca_file.clear();
  r = t.call("list_backups");
  EXPECT_TRUE(starts_with(r.text, "Failed to list backups: error sending request for url (" + service.origin()))
      << r.text;
  // Neither the plain address nor the unverified certificate let a request through, so no token
  // was sent on those attempts.
  EXPECT_TRUE(service.log().empty());
  // The token must be the service's: a wrong one is a status failure.
  t.app.backup = service.settings();
  t.app.backup.token = "wrong";
  EXPECT_EQ(t.call("list_backups").text, "Failed to fetch backup list");
  // This request did reach the service and was turned down there, in contrast to the attempts
  // before it.
  EXPECT_EQ(service.log().size(), 1u);
}

TEST_F(BackupCommands, MissingSettingsSendNothing) {
  // With everything else in place, the missing token alone must stop each of the four commands
  // before it contacts the service.
  t.app.backup.token.clear();
  for (const char* command : {"create_backup", "list_backups", "restore_backup", "delete_backup"}) {
    Reply r = t.call(command, json{{"password", "secret-1"}, {"backupId", "b1"}});
    EXPECT_EQ(r.text, "Backup service not configured: VESPREL_BACKUP_TOKEN is not set") << command;
  }
  t.app.backup = service.settings();
  t.app.backup.base_url.clear();
  EXPECT_EQ(t.call("list_backups").text, "Backup service not configured: VESPREL_BACKUP_URL is not set");
  EXPECT_TRUE(service.log().empty());
}

TEST_F(BackupCommands, BackupIdsAddressExactlyOneBackup) {
  set_title("T");
  const std::string plain = read_bytes(db());
  // These ids hold characters that would change the meaning of an address if sent as they are: a
  // slash starts a new segment, a question mark a query and a hash a fragment.
  for (const char* id : {"a/b?c", ".", "..", "a b#c", "plain"}) seed_encrypted(id, plain);
  for (const char* id : {"a/b?c", ".", "..", "a b#c"}) {
    EXPECT_TRUE(restore(id).ok) << id;
    EXPECT_TRUE(t.call("delete_backup", json{{"backupId", id}}).ok) << id;
  }
  json paths = json::array();
  // Leaves out the downloads themselves, so the list holds the address request and the delete
  // request for each id, in that order.
  for (const auto& r : service.log())
    if (r["method"] != "GET" || !starts_with(r["path"], "/files/")) paths.push_back(r["path"]);
  // Dots are escaped too, because a bare ".." segment is resolved away:
  // /api/v1/backups/../download would become /api/v1/download.
  EXPECT_EQ(paths, json({"/api/v1/backups/a%2Fb%3Fc/download", "/api/v1/backups/a%2Fb%3Fc",
                         "/api/v1/backups/%2E/download", "/api/v1/backups/%2E", "/api/v1/backups/%2E%2E/download",
                         "/api/v1/backups/%2E%2E", "/api/v1/backups/a%20b%23c/download", "/api/v1/backups/a%20b%23c"}));
  json left = json::parse(t.call("list_backups").text)["backups"];
  // The untouched backup is still there, so the four deletes removed their own targets and nothing
  // more.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["id"], "plain");
  // An empty id is no segment at all: "/backups/" would name the whole collection.
  service.control("reset");
  EXPECT_EQ(restore("").text, "Backup not found");
  EXPECT_EQ(t.call("delete_backup", json{{"backupId", ""}}).text, "Failed to delete backup");
  EXPECT_TRUE(service.log().empty());
}

TEST_F(BackupCommands, BackupTakenWhileAScriptSavesIsWhole) {
  t.sql(
      "INSERT INTO projects (id, title, created_at, updated_at) VALUES ('p1', 'P', 't', 't');"
      "INSERT INTO books (id, project_id, title) VALUES ('b1', 'p1', 'B');"
      "INSERT INTO chapters (id, book_id, title) VALUES ('c1', 'b1', 'C');"
      // word_count -1 with no revision keeps the invariant checked below before the first save.
      "INSERT INTO scenes (id, chapter_id, title, content, word_count) VALUES ('s1', 'c1', 'S', '', -1);");
  std::atomic<bool> stop{false};
  std::atomic<int> saves{0};
  std::thread writer([&] {
    // Save number i stores i as the word count and adds one revision, so i + 1 revisions exist
    // once it commits. After i = 4 there are 5 revisions, and 5 - (4 + 1) = 0.
    for (int i = 0; !stop; ++i) {
      Connection c = acquire(*t.app.pool);
      // Both writes share one transaction. Were they separate, a backup could correctly fall
      // between them and the difference checked below would not be 0.
      with_transaction(c, [&] {
        exec(c, "UPDATE scenes SET content = ?, word_count = ? WHERE id = 's1'", std::string(20000 + i % 7, 'w'),
             int64_t{i});
        exec(c, "INSERT INTO scene_revisions (id, scene_id, content) VALUES (?, 's1', ?)", "r" + std::to_string(i),
             std::string(3000, 'r'));
      });
      ++saves;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a busy author, not a flood
    }
  });
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(create());
  // The writer uses the pool and the local flags by reference, so it must be stopped and joined
  // before the test goes on to the checks or ends.
  stop = true;
  writer.join();
  // Without a single save the backups would have met no concurrent writer.
  EXPECT_GT(saves.load(), 0);
  for (const auto& id : ids) {
    CryptoResult plain = decrypt_backup(service.stored(id), "secret-1", kDefaultBackupSalt);
    ASSERT_FALSE(plain.error);
    fs::path copy = t.dir / "check.db";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // scalar_of opens it.
    std::ofstream(copy, std::ios::binary) << plain.bytes;
    EXPECT_EQ(scalar_of(copy, "PRAGMA integrity_check"), "ok");
    // Each copy is one committed state: as many revisions as the last saved word count says.
    EXPECT_EQ(scalar_of(copy, "SELECT (SELECT count(*) FROM scene_revisions) - (SELECT word_count + 1 FROM scenes)"),
              "0");
    fs::remove(copy);
  }
}

TEST_F(BackupCommands, RestoreWhileCommandsRunLeavesASoundDatabase) {
  set_title("Restored");
  const std::string id = create();
  std::atomic<bool> stop{false};
  std::atomic<int> ok_calls{0};
  std::vector<std::thread> workers;
  // The worker number is captured by value, since the loop variable changes while the threads run.
  // It is part of the row ids, so the workers write different rows.
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&, w] {
      for (int i = 0; !stop; ++i) {
        // A restore may make these calls fail, which is allowed here, but an exception leaving the
        // thread function would end the whole process. The connection also goes out of scope with
        // this block, before list_projects is called.
        try {
          Connection c = acquire(*t.app.pool);
          // The remainder keeps each worker to 50 ids, so the four together add at most 200 rows
          // however long the restores take.
          exec(c, "INSERT OR REPLACE INTO projects (id, title, created_at, updated_at) VALUES (?, 'w', 't', 't')",
               "w" + std::to_string(w) + "-" + std::to_string(i % 50));
        } catch (...) {
        }
        if (t.call("list_projects").ok) ++ok_calls;
      }
    });
  for (int i = 0; i < 3; ++i) {
    Reply r = restore(id);
    EXPECT_TRUE(r.ok) << r.text;
  }
  stop = true;
  for (auto& w : workers) w.join();
  EXPECT_GT(ok_calls.load(), 0);
  EXPECT_EQ(t.rows("PRAGMA integrity_check")[0][0], "ok");
  // The workers never write to p1, so its title comes from the restored backup.
  EXPECT_EQ(title(), "Restored");
}

TEST_F(BackupCommands, FailedWriteLeavesTheDatabaseAsItWas) {
  // A big backup, then a small database that a file-size limit lets stand but
  // that the restored content would exceed.
  t.sql("INSERT INTO projects (id, title, premise, created_at, updated_at) VALUES ('p1', 'Big', '" +
        std::string(3 << 20, 'x') + "', 't', 't')");
  const std::string id = create();
  // Clearing the premise merely frees pages inside the file; VACUUM is what shrinks the file below
  // the limit. The backup taken before still holds the 3 MiB text.
  t.sql("UPDATE projects SET title = 'Small', premise = NULL; VACUUM;");
  const std::string before = read_bytes(db());
  ASSERT_LT(before.size(), 1u << 20);

  // By default this signal ends a process that writes past its file-size limit. Ignored, the write
  // fails with an error that the restore can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Just the soft limit is lowered, to 1048576 bytes, because an ordinary process may raise that
  // one again up to the unchanged hard limit.
  small.rlim_cur = 1 << 20;
  setrlimit(RLIMIT_FSIZE, &small);
  Reply r = restore(id);
  // Lifted before any check runs, so the limit applies to the restore alone.
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_EQ(r.text, "Failed to write restored database: File too large (os error 27)");
  // The restore failed partway through writing, so this shows that the incomplete content never
  // took the place of the database.
  EXPECT_TRUE(read_bytes(db()) == before);
  EXPECT_EQ(title(), "Small");  // and the pool works on it again
  for (const auto& e : fs::directory_iterator(t.dir))
    EXPECT_TRUE(e.path().filename() == "vesprel.db" || e.path().filename() == "vesprel.db.bak") << e.path();
}

// The address space the process has mapped now, in bytes.
rlim_t address_space_in_use() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The kernel gives the value in kB, hence the factor 1024. The text after the 7 characters of
  // "VmSize:" starts with blanks, which stoull skips, and it stops at the unit: "VmSize: 1000 kB"
  // gives 1024000.
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
  // Reached when the status file cannot be read or has no such line.
  return 0;
}

TEST_F(BackupCommands, BackupLargerThanMemoryIsToldAsSuch) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators end the process instead of throwing std::bad_alloc";
#endif
  set_title("Kept");
  const std::string id = create();
  const std::string before = read_bytes(db());
  // A download of 512 MiB where the memory left holds an eighth of it.
  service.fault({{"route", "download"}, {"zeros", 512 << 20}});
  rlimit old{};
  getrlimit(RLIMIT_AS, &old);
  rlimit small = old;
  // The limit is set from what is mapped at this moment, so the process keeps running and has 64
  // MiB left to grow. The 512 MiB download cannot fit in that.
  small.rlim_cur = address_space_in_use() + (64u << 20);
  // If the limit could not be set, the download might fit and the test would be checking something
  // else, so it stops here.
  ASSERT_EQ(setrlimit(RLIMIT_AS, &small), 0);
  Reply r = restore(id);
  setrlimit(RLIMIT_AS, &old);

  EXPECT_EQ(r.text, kBackupTooLargeToRestore);
  EXPECT_TRUE(read_bytes(db()) == before);
  EXPECT_EQ(title(), "Kept");
}

TEST_F(BackupCommands, ReadOnlyFolderLeavesTheDatabaseAsItWas) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  set_title("Kept");
  const std::string id = create();
  const std::string before = read_bytes(db());
  // Without write permission on the folder no new file can be created in it, although the files
  // already there can still be opened.
  fs::permissions(t.dir, fs::perms::owner_read | fs::perms::owner_exec);
  Reply r = restore(id);
  // Write permission comes back before the checks, so the folder can be used and cleared away
  // whatever they find.
  fs::permissions(t.dir, fs::perms::owner_all);
  EXPECT_EQ(r.text, "Failed to write restored database: Permission denied (os error 13)");
  EXPECT_TRUE(read_bytes(db()) == before);
  EXPECT_EQ(title(), "Kept");
}

// The same write step for a test run as root, whom permissions do not bind: a
// child process that has given up root meets the read-only folder.
TEST_F(BackupCommands, ReadOnlyFolderLeavesTheDatabaseAsItWasForAnOrdinaryUser) {
  if (geteuid() != 0) GTEST_SKIP() << "the test above covers it";
  set_title("Kept");
  // Done in the parent, so the child needs the decrypted bytes and the write step but not the
  // service.
  CryptoResult plain = decrypt_backup(service.stored(create()), "secret-1", kDefaultBackupSalt);
  ASSERT_FALSE(plain.error);
  const std::string before = read_bytes(db());
  const uid_t nobody = 65534;
  // The block runs in a child process, so giving up root does not affect the tests that follow.
  // The group is changed first, because after setuid the right to do so is gone. Exit code 0 means
  // the expected failure with the file unchanged, 1 another text or a changed file, 2 that the
  // write succeeded, and 3 that root could not be dropped.
  EXPECT_EXIT(
      {
        for (const auto& e : fs::directory_iterator(t.dir)) chown(e.path().c_str(), nobody, nobody);
        chown(t.dir.c_str(), nobody, nobody);
        fs::permissions(t.dir, fs::perms::owner_read | fs::perms::owner_exec);
        if (setgid(nobody) != 0 || setuid(nobody) != 0) std::_Exit(3);
        auto pool = open_pool(db());
        try {
          // This is the writing part of a restore, called directly. The _Exit calls around it skip
          // destructors, so the child does not tear down the fixture it shares with the parent.
          install_database(*pool, db(), plain.bytes);
          std::_Exit(2);
        } catch (const CommandFailure& f) {
          bool kept = read_bytes(db()) == before;
          std::_Exit(f.text == "Failed to write restored database: Permission denied (os error 13)" && kept ? 0 : 1);
        }
      },
      ::testing::ExitedWithCode(0), "");
  fs::permissions(t.dir, fs::perms::owner_all);
  EXPECT_TRUE(read_bytes(db()) == before);
  EXPECT_EQ(title(), "Kept");
}

TEST_F(BackupCommands, SlowServiceDoesNotHoldUpDatabaseCommands) {
  service.hold("list");
  std::vector<std::future<Reply>> slow;
  // The async policy gives each call its own thread; a deferred call would not start until get()
  // and would never be held at the service.
  for (int i = 0; i < 12; ++i) slow.push_back(std::async(std::launch::async, [&] { return t.call("list_backups"); }));
  // Waits until all 12 calls have arrived, so the database commands below really run while every
  // one of them is pending.
  service.wait_held("list", 12);
  // With every slow call still waiting on the service, database commands answer.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(t.call("list_projects").ok);
  // A zero wait that times out means the call has not finished, which proves the database commands
  // did not answer merely because the slow ones were over.
  for (auto& f : slow) EXPECT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  // Must happen before the futures are destroyed, since a future from std::async waits for its
  // call to end.
  service.release("list");
  for (auto& f : slow) EXPECT_TRUE(f.get().ok);
}

TEST_F(BackupCommands, TimeLimitsEndSlowRequests) {
  // The defaults are checked first, because the test then shortens the request limit to 3 seconds
  // to finish quickly.
  EXPECT_EQ(BackupSettings{}.request_limit, std::chrono::seconds(15));
  EXPECT_EQ(BackupSettings{}.transfer_limit, std::chrono::seconds(120));
  t.app.backup.request_limit = std::chrono::seconds(3);
  t.app.backup.transfer_limit = std::chrono::seconds(60);
  // A list held at the service runs until its limit ends it. Started while a
  // transfer is held, it ends after the transfer has run past that limit too.
  service.hold("list");
  auto list_times_out = [&] {
    Reply r = t.call("list_backups");
    EXPECT_TRUE(starts_with(
        r.text, "Failed to list backups: error sending request for url (" + service.origin() + "/api/v1/backups): "))
        << r.text;
  };
  service.hold("upload");
  auto upload = std::async(std::launch::async, [&] { return t.call("create_backup", json{{"password", "secret-1"}}); });
  service.wait_held("upload", 1);
  // Takes about as long as the 3-second request limit, and the upload is held all that time. An
  // upload still pending afterwards was therefore not bound by the short limit.
  list_times_out();
  EXPECT_EQ(upload.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the upload was cut off";
  service.release("upload");
  Reply r = upload.get();
  ASSERT_TRUE(r.ok) << r.text;
  const std::string id = json::parse(r.text)["id"];

  service.hold("download");
  auto download = std::async(std::launch::async, [&] { return restore(id); });
  service.wait_held("download", 1);
  // The same measure for the download: the list request uses up its own limit while the transfer
  // keeps waiting.
  list_times_out();
  EXPECT_EQ(download.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the download was cut off";
  service.release("download");
  r = download.get();
  EXPECT_TRUE(r.ok) << r.text;
  service.release("list");

  // The long limit ends a transfer too.
  t.app.backup.transfer_limit = std::chrono::seconds(1);
  // The download stays held while the restore runs on this very thread, so the call can return
  // only because the 1-second transfer limit ends it. The limit was changed after both earlier
  // transfers had finished, so no running call sees it change.
  service.hold("download");
  r = restore(id);
  EXPECT_TRUE(starts_with(r.text, "Download failed: error sending request for url (" + service.origin() + "/files/"))
      << r.text;
  service.release("download");
}

}  // namespace
}  // namespace vc::testing
