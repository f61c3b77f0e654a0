// The database file, its schema and migrations, and the connection pool under load.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "commands/projects.h"
#include "commands/writing_stats.h"
#include "db/query.h"
#include "db/schema.h"
#include "test_app.h"

namespace vc::testing {
namespace {

using namespace std::chrono_literals;

struct Column {
  std::string name;
  int64_t cid = 0;
  std::optional<std::string> dflt_value;
  static constexpr auto fields() {
    return std::tuple{field("name", &Column::name), field("cid", &Column::cid),
                      field("dflt_value", &Column::dflt_value)};
  }
};

struct Name {
  std::string name;
  static constexpr auto fields() { return std::tuple{field("name", &Name::name)}; }
};

// Lists a table's columns in declaration order. ALTER TABLE ADD COLUMN appends, so a column added
// by a migration to an older file comes last, which is why the tests look at the end of the list.
// A table that does not exist gives an empty list, not an error.
std::vector<std::string> column_names(Pool& pool, const std::string& table) {
  Connection c = acquire(pool);
  std::vector<std::string> names;
  for (auto& col : query_all<Column>(c, "SELECT name, cid, dflt_value FROM pragma_table_info(?) ORDER BY cid", table))
    names.push_back(col.name);
  return names;
}

// Names of the schema objects of one type, sorted so that a test can compare the whole list. The
// LIKE filter drops SQLite's own objects, among them the automatic indexes behind PRIMARY KEY and
// UNIQUE, so only indexes made by CREATE INDEX remain.
std::vector<std::string> schema_objects(Pool& pool, const char* type) {
  Connection c = acquire(pool);
  std::vector<std::string> names;
  for (auto& n : query_all<Name>(
           c, "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name", type))
    names.push_back(n.name);
  return names;
}

// Joins the SQL of the schema objects into one string for comparing two starts. The alias lets
// Name read the sql column. It acquires a connection of its own, so a caller that already holds
// one needs a second one free in the pool.
std::string dump_schema(Pool& pool) {
  Connection c = acquire(pool);
  std::string out;
  for (auto& n : query_all<Name>(c, "SELECT sql AS name FROM sqlite_master ORDER BY name")) out += n.name + "\n";
  return out;
}

// A fresh folder that lives as long as the test. Declare it before the pool: locals are destroyed
// in reverse order, so connections and pool are gone before the folder is removed. The error_code
// overload keeps the destructor from throwing.
struct TempDir {
  std::filesystem::path path = make_temp_dir();
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

TEST(Schema, FreshFileHasEveryTableIndexAndMigratedColumn) {
  TempDir dir;
  auto pool = init_database(dir.path / "vesprel.db");
  auto tables = schema_objects(*pool, "table");
  // A table added to the schema changes this count and the same count in the next test.
  EXPECT_EQ(tables.size(), 21u);
  auto indexes = schema_objects(*pool, "index");
  EXPECT_EQ(indexes, (std::vector<std::string>{"idx_scenes_chapter_word_count", "idx_writing_goals_type_month"}));

  auto scenes = column_names(*pool, "scenes");
  ASSERT_EQ(scenes.size(), 14u);
  EXPECT_EQ(scenes.back(), "ai_summary");
  EXPECT_EQ(column_names(*pool, "writing_sessions"),
            (std::vector<std::string>{"id", "date", "words_added", "words_removed", "save_count"}));
  auto revisions = column_names(*pool, "scene_revisions");
  // Fatal on a mismatch, because the next check steps back three places from the end and needs at
  // least that many entries.
  ASSERT_EQ(revisions.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(revisions.end() - 3, revisions.end()),
            (std::vector<std::string>{"label", "perspective_id", "content_hash"}));
}

TEST(Schema, OldFileGetsTheMissingColumnsAndKeepsItsRows) {
  TempDir dir;
  auto path = dir.path / "vesprel.db";
  {
    // A file from before three of the migrations: scenes has its summary already.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Each table tries a different situation: scenes already has ai_summary, so adding it again
    // must be passed over; writing_sessions lacks save_count; scene_revisions lacks its last two
    // columns; projects is far narrower than the present schema. One row in each shows that the
    // data survives.
    const char* old = R"sql(
      CREATE TABLE scenes (id TEXT PRIMARY KEY, chapter_id TEXT NOT NULL, title TEXT NOT NULL, content TEXT,
        sequence INTEGER DEFAULT 0, pov_character_id TEXT, time_of_day TEXT, mood TEXT, word_count INTEGER DEFAULT 0,
        status TEXT DEFAULT 'draft', image_url TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')),
        updated_at TEXT NOT NULL DEFAULT (datetime('now')), ai_summary TEXT);
      CREATE TABLE writing_sessions (id TEXT PRIMARY KEY, date TEXT NOT NULL UNIQUE,
        words_added INTEGER NOT NULL DEFAULT 0, words_removed INTEGER NOT NULL DEFAULT 0);
      CREATE TABLE scene_revisions (id TEXT PRIMARY KEY, scene_id TEXT NOT NULL, title TEXT, content TEXT,
        word_count INTEGER DEFAULT 0, type TEXT DEFAULT 'auto', created_at TEXT NOT NULL DEFAULT (datetime('now')),
        label TEXT);
      CREATE TABLE projects (id TEXT PRIMARY KEY, title TEXT NOT NULL);
      INSERT INTO scenes (id, chapter_id, title, ai_summary) VALUES ('s', 'c', 'Old', 'kept');
      INSERT INTO writing_sessions VALUES ('w', '2026-01-01', 10, 2);
      INSERT INTO scene_revisions (id, scene_id, label) VALUES ('r', 's', 'mine');
      INSERT INTO projects VALUES ('p', 'Old project');
    )sql";
    ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the pool opens the file, so that no lock or open handle of this connection
    // plays a part in the migration.
    sqlite3_close(db);
  }
  auto pool = init_database(path);
  // Four tables were planted, so the start has created the other 17 beside them.
  EXPECT_EQ(schema_objects(*pool, "table").size(), 21u);
  EXPECT_EQ(schema_objects(*pool, "index").front(), "idx_scenes_chapter_word_count");
  EXPECT_EQ(column_names(*pool, "writing_sessions").back(), "save_count");
  auto revisions = column_names(*pool, "scene_revisions");
  EXPECT_EQ(std::vector<std::string>(revisions.end() - 3, revisions.end()),
            (std::vector<std::string>{"label", "perspective_id", "content_hash"}));
  // An existing table keeps lacking the columns the script has and no migration adds.
  EXPECT_EQ(column_names(*pool, "projects"), (std::vector<std::string>{"id", "title"}));

  Connection c = acquire(*pool);
  // The row was written before the column existed, so it reads the default that the migration
  // gives to save_count.
  EXPECT_EQ(query_scalar<int64_t>(c, "SELECT save_count FROM writing_sessions WHERE id = 'w'"), 0);
  EXPECT_EQ(query_scalar<int64_t>(c, "SELECT words_added FROM writing_sessions WHERE id = 'w'"), 10);
  // The table holds a single row, and the expression is 1 only if both added columns are NULL in
  // it.
  EXPECT_EQ(query_scalar<int64_t>(c, "SELECT perspective_id IS NULL AND content_hash IS NULL FROM scene_revisions"), 1);
  EXPECT_EQ(query_scalar<std::string>(c, "SELECT label FROM scene_revisions"), "mine");
  EXPECT_EQ(query_scalar<std::string>(c, "SELECT ai_summary FROM scenes"), "kept");
}

TEST(Schema, SecondStartChangesNothing) {
  TempDir dir;
  auto path = dir.path / "vesprel.db";
  std::string before;
  // SQLite raises schema_version on every schema change. Comparing it catches a table dropped and
  // created again with the same text, which the dump alone would miss.
  std::optional<int64_t> version;
  {
    // The connection and then the pool are released at the end of this block, so the second start
    // opens the file anew.
    auto pool = init_database(path);
    Connection c = acquire(*pool);
    exec(c, "INSERT INTO projects (id, title) VALUES ('p', 'Kept')");
    version = query_scalar<int64_t>(c, "PRAGMA schema_version");
    before = dump_schema(*pool);
  }
  auto pool = init_database(path);
  EXPECT_EQ(dump_schema(*pool), before);
  Connection c = acquire(*pool);
  EXPECT_EQ(query_scalar<int64_t>(c, "PRAGMA schema_version"), version);
  EXPECT_EQ(query_scalar<std::string>(c, "SELECT title FROM projects"), "Kept");
}

// The whole file as raw bytes. Binary mode prevents any newline translation, so two results are
// equal only if the files are.
std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only a column that exists already may be passed over. A file of another shape
// fails with SQLite's text and the migration it stopped, and keeps every byte: the
// tables and columns added before the failing step are undone with it.
TEST(Schema, MigrationThatCannotRunFailsAndLeavesTheFileAsItWas) {
  // `planted` is the SQL that shapes the file before the start, and `error` is the full text
  // expected from it, including the statement that was running.
  struct Case {
    const char* name;
    const char* planted;
    std::string error;
  } cases[] = {
      {"sessions kept in a view", "CREATE VIEW writing_sessions AS SELECT 1 AS id",
       "error returned from database: (code: 1) Cannot add a column to a view (while running: ALTER TABLE "
       "writing_sessions ADD COLUMN save_count INTEGER NOT NULL DEFAULT 0)"},
      {"scenes without a word count",
       "CREATE TABLE scenes (id TEXT PRIMARY KEY, chapter_id TEXT, title TEXT); "
       "INSERT INTO scenes VALUES ('s', 'c', 'Kept')",
       "error returned from database: (code: 1) no such column: word_count (while running: CREATE INDEX IF NOT "
       "EXISTS idx_scenes_chapter_word_count ON scenes (chapter_id, word_count))"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto path = dir.path / "vesprel.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.planted, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    // Read after the close, when the planted schema is on disk, and before the start touches the
    // file.
    const std::string before = file_bytes(path);
    try {
      init_database(path);
      // Not fatal, so the remaining case still runs and the byte comparison below still happens.
      ADD_FAILURE() << c.name << ": started on a half-migrated file";
    } catch (const CommandFailure& f) {
      EXPECT_EQ(f.text, c.error) << c.name;
    }
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print two binary database files on a
    // mismatch.
    EXPECT_TRUE(file_bytes(path) == before) << c.name;
    // A journal left behind would mean that the undoing is unfinished and waits for the next
    // connection to open the file.
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-journal")) << c.name;
  }
}

// The project list's word-count sum reads the scenes through an index that holds
// both columns it needs, never the scene rows with their text.
TEST(Schema, ProjectListSumsWordCountsFromTheIndex) {
  TempDir dir;
  auto pool = init_database(dir.path / "vesprel.db");
  Connection c = acquire(*pool);
  // EXPLAIN QUERY PLAN returns several columns per step; only the readable description matters
  // here.
  struct PlanRow {
    std::string detail;
    static constexpr auto fields() { return std::tuple{field("detail", &PlanRow::detail)}; }
  };
  std::string plan;
  // Built on the select text that the project commands export, so a change to that query is
  // checked here too.
  for (const auto& row : query_all<PlanRow>(c, "EXPLAIN QUERY PLAN " + std::string(kProjectSelect) +
                                                   " WHERE p.deleted_at IS NULL ORDER BY p.updated_at DESC"))
    plan += row.detail + "\n";
  // The text starts at the alias, so both a SCAN and a SEARCH through the index match. COVERING
  // means that SQLite takes every needed column from the index and never visits the table rows.
  EXPECT_NE(plan.find(" s USING COVERING INDEX idx_scenes_chapter_word_count"), std::string::npos) << plan;
  // The newline matters: "SCAN s" at the end of a step is a walk over the whole table, while "SCAN
  // s USING COVERING INDEX ..." is allowed.
  EXPECT_EQ(plan.find("SCAN s\n"), std::string::npos) << plan;
}

// SQLite enforces foreign keys only on connections that have switched them on, so this also checks
// how the pool prepares its connections. The codes are SQLite's extended ones: 787 is 3 * 256 + 19
// and 2067 is 8 * 256 + 19, where 19 is the general constraint error.
TEST(Schema, ConnectionsEnforceForeignKeysAndTheGoalIndex) {
  TempDir dir;
  auto pool = init_database(dir.path / "vesprel.db");
  Connection c = acquire(*pool);
  exec(c, "INSERT INTO projects (id, title) VALUES ('p', 'P')");
  exec(c, "INSERT INTO books (id, project_id, title) VALUES ('b', 'p', 'B')");
  exec(c, "INSERT INTO chapters (id, book_id, title) VALUES ('c', 'b', 'C')");
  try {
    exec(c, "DELETE FROM books WHERE id = ?", "b");
    ADD_FAILURE() << "deleted a referenced book";
  } catch (const CommandFailure& f) {
    EXPECT_EQ(f.text, "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  }
  // Both goals give only a type and a word count, so their other columns take the same defaults
  // and the index must treat them as equal. SQLite names the index instead of its columns in the
  // error when the index is built on an expression.
  exec(c, "INSERT INTO writing_goals (id, type, word_count) VALUES ('g1', 'daily', 5)");
  try {
    exec(c, "INSERT INTO writing_goals (id, type, word_count) VALUES ('g2', 'daily', 6)");
    ADD_FAILURE() << "second goal of one type and month";
  } catch (const CommandFailure& f) {
    EXPECT_EQ(f.text,
              "error returned from database: (code: 2067) UNIQUE constraint failed: index "
              "'idx_writing_goals_type_month'");
  }
}

TEST(Schema, UnopenableFileFailsWithTheDatabaseText) {
  TempDir dir;
  try {
    init_database(dir.path / "missing-folder" / "vesprel.db");
    ADD_FAILURE() << "opened a file in a missing folder";
  } catch (const CommandFailure& f) {
    // Only the start is compared, which leaves the wording after the code open.
    EXPECT_EQ(f.text.rfind("error returned from database: (code: 14) ", 0), 0u) << f.text;
  }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the database is opened.
  std::filesystem::path not_db = dir.path / "not.db";
  { std::ofstream(not_db) << "this is not a database file at all, only some text to be read........."; }
  try {
    // SQLite reads the file header only when a statement first needs it. Opening such a file
    // therefore succeeds, and the error comes from the first statement that touches it.
    init_database(not_db);
    ADD_FAILURE() << "ran the schema on a text file";
  } catch (const CommandFailure& f) {
    EXPECT_EQ(f.text, "error returned from database: (code: 26) file is not a database");
  }
}

TEST(Pool, SixthAcquireWaitsForTheFirstFreeConnectionInArrivalOrder) {
  TempDir dir;
  // No schema is needed, since this test only hands connections around and runs no SQL.
  auto pool = open_pool(dir.path / "vesprel.db");
  std::deque<Connection> held;
  for (int i = 0; i < 5; ++i) held.push_back(acquire(*pool));

  // The pool's tickets: one taken by each waiter on arrival, one served by each hand-out.
  auto tickets = [&] {
    // Both counters are read under the pool's own lock, so the pair belongs to one moment.
    std::lock_guard lock(pool->mutex);
    return std::pair{pool->next_ticket, pool->serving_ticket};
  };
  // A baseline, since the five acquires above may have moved the counters. If `arrived` were 5,
  // waiter 0 would be queued once next_ticket reads 6, and waiter 1 once it reads 7.
  const auto [arrived, served] = tickets();
  constexpr int kWaiters = 8;
  std::mutex order_mutex;
  std::vector<int> order;
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&, i] {
      Connection c = acquire(*pool);
      // Declared after the connection, so the lock is released first and the connection goes back
      // only after the entry is written. The next waiter cannot record itself earlier, which makes
      // `order` the order of the hand-outs.
      std::lock_guard lock(order_mutex);
      order.push_back(i);  // while the connection is still held
    });
    // The next waiter starts only once this one is in the queue.
    while (tickets().first != arrived + static_cast<uint64_t>(i) + 1) std::this_thread::yield();
  }
  // A waiter takes its ticket and, finding nothing free, starts waiting in one step
  // under the pool's lock: all are queued now, and none was served.
  EXPECT_EQ(tickets().second, served) << "a waiter got a connection while all five were held";
  {
    std::lock_guard lock(order_mutex);
    EXPECT_TRUE(order.empty());
  }
  // Only one is released and four stay held. With two free, two waiters could run side by side and
  // record themselves in either sequence.
  held.pop_front();  // one connection comes free: the waiters take turns on it
  for (auto& w : waiters) w.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(Pool, WaitBeyondTheTimeOutFailsWithThePoolText) {
  TempDir dir;
  PoolSettings settings;
  // Short, so that the test does not sit through the default wait.
  settings.acquire_timeout = 150ms;
  auto pool = open_pool(dir.path / "vesprel.db", settings);
  std::vector<Connection> held;
  for (int i = 0; i < 5; ++i) held.push_back(acquire(*pool));
  auto start = std::chrono::steady_clock::now();
  try {
    acquire(*pool);
    ADD_FAILURE() << "a sixth connection was handed out";
  } catch (const CommandFailure& f) {
    EXPECT_EQ(f.text, "pool timed out while waiting for an open connection");
  }
  // Only a lower bound is checked, because a busy machine can stretch the wait by any amount.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
  // A waiter that gave up does not hold up those after it.
  held.pop_back();
  Connection again = acquire(*pool);
  EXPECT_NE(again.db(), nullptr);
}

TEST(Pool, ConnectionLeftInATransactionIsRolledBackBeforeReuse) {
  TempDir dir;
  auto pool = init_database(dir.path / "vesprel.db");
  {
    // The connection goes back to the pool at the end of this block with its transaction still
    // open, as after a command that failed halfway.
    Connection c = acquire(*pool);
    exec_script(c, "BEGIN IMMEDIATE");
    exec(c, "INSERT INTO projects (id, title) VALUES ('p', 'Half')");
  }
  Connection c = acquire(*pool);
  // Nonzero means that no transaction is open on the connection.
  EXPECT_NE(sqlite3_get_autocommit(c.db()), 0);
  EXPECT_EQ(query_scalar<int64_t>(c, "SELECT COUNT(*) FROM projects"), 0);
}

TEST(Pool, TransactionRollsBackEveryStatementOnFailure) {
  TempDir dir;
  auto pool = init_database(dir.path / "vesprel.db");
  Connection c = acquire(*pool);
  try {
    with_transaction(c, [&] {
      exec(c, "INSERT INTO projects (id, title) VALUES ('p', 'P')");
      add_session_words(c, 5, 0);
      // The project named here does not exist, so this third statement fails and must take the two
      // successful ones with it.
      exec(c, "INSERT INTO books (id, project_id, title) VALUES ('b', 'missing', 'B')");
    });
    ADD_FAILURE() << "the failing insert went through";
  } catch (const CommandFailure& f) {
    EXPECT_EQ(f.text, "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  }
  EXPECT_EQ(query_scalar<int64_t>(c, "SELECT COUNT(*) FROM projects"), 0);
  EXPECT_EQ(query_scalar<int64_t>(c, "SELECT COUNT(*) FROM writing_sessions"), 0);
  // Reuses the id from the failed attempt, which would collide had that row stayed. It also shows
  // that the connection can begin a new transaction, and that with_transaction passes on its
  // body's result, here one changed row.
  EXPECT_EQ(with_transaction(c, [&] { return exec(c, "INSERT INTO projects (id, title) VALUES ('p', 'P')"); }), 1);
  EXPECT_EQ(query_scalar<int64_t>(c, "SELECT COUNT(*) FROM projects"), 1);
}

// A transaction on its own thread that holds the pool's writer turn until `release`
// is set; returned once it has begun.
std::future<void> hold_writer_turn(Pool& pool, std::shared_future<void> release) {
  // Shared with the lambda, so the promise still exists while set_value finishes, even if this
  // function has already returned.
  auto begun = std::make_shared<std::promise<void>>();
  // The destructor of a future from std::async waits for its thread. A caller must therefore set
  // `release` before the returned future goes out of scope, and the pool must outlive it.
  auto done = std::async(std::launch::async, [&pool, release, begun] {
    Connection c = acquire(pool);
    with_transaction(c, [&] {
      add_session_words(c, 1, 0);
      // Signalled after the first write, so the caller knows that the transaction already holds
      // the turn.
      begun->set_value();
      release.wait();
    });
  });
  begun->get_future().wait();
  return done;
}

// Writers that have queued for the writer turn so far, the one holding it included.
uint64_t writer_arrivals(Pool& pool) {
  // Arrivals are counted by tickets, so a reading higher than an earlier one means that another
  // writer has joined the queue.
  std::lock_guard lock(pool.writers.mutex);
  return pool.writers.next_ticket;
}

TEST(Pool, WriterWaitsForAnotherWritersTransactionAndFailsPastTheBusyTimeOut) {
  TempDir dir;
  PoolSettings settings;
  settings.busy_timeout_ms = 100;
  auto pool = open_pool(dir.path / "vesprel.db", settings);
  // open_pool takes the settings but leaves the file without tables, so the schema is applied
  // separately.
  apply_schema(*pool);
  std::promise<void> release_first;
  auto first = hold_writer_turn(*pool, release_first.get_future().share());
  {
    Connection c = acquire(*pool);
    try {
      exec(c, "INSERT INTO projects (id, title) VALUES ('p', 'P')");
      ADD_FAILURE() << "wrote while another transaction held the file";
    } catch (const CommandFailure& f) {
      EXPECT_EQ(f.text, "error returned from database: (code: 5) database is locked");
    }
  }
  release_first.set_value();
  // Waits for the commit and rethrows whatever failed in the thread.
  first.get();

  // Within the time-out a writer waits its turn and succeeds once the turn is free.
  settings.busy_timeout_ms = 30000;
  auto patient = open_pool(dir.path / "vesprel.db", settings);
  std::promise<void> release_second;
  auto second = hold_writer_turn(*patient, release_second.get_future().share());
  // Taken while the holder already has its ticket, so the next rise can only come from the insert
  // below.
  const uint64_t before = writer_arrivals(*patient);
  auto insert = std::async(std::launch::async, [&] {
    Connection c = acquire(*patient);
    return exec(c, "INSERT INTO projects (id, title) VALUES ('p', 'P')");
  });
  // The second condition ends the loop if the insert finishes or fails without queueing; the check
  // below then reports it instead of the test spinning forever.
  while (writer_arrivals(*patient) == before && insert.wait_for(0s) != std::future_status::ready)
    std::this_thread::yield();
  EXPECT_EQ(insert.wait_for(0s), std::future_status::timeout) << "a second writer ran inside the transaction";
  release_second.set_value();
  EXPECT_EQ(insert.get(), 1);
  second.get();
  Connection c = acquire(*patient);
  // Each of the two holder transactions recorded one save; the project inserts do not touch this
  // table.
  EXPECT_EQ(query_scalar<int64_t>(c, "SELECT save_count FROM writing_sessions"), 2);
}

TEST(Pool, FileLockedByAnotherProcessIsWaitedForUpToTheBusyTimeOut) {
  TempDir dir;
  PoolSettings settings;
  settings.busy_timeout_ms = 100;
  auto path = dir.path / "vesprel.db";
  auto pool = open_pool(path, settings);
  apply_schema(*pool);
  // A plain SQLite connection outside the pool plays the other process. The pool's writer turn
  // does not know of it, so only SQLite's file lock keeps the two apart.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    Connection c = acquire(*pool);
    try {
      add_session_words(c, 1, 0);
      ADD_FAILURE() << "wrote while another process held the write lock";
    } catch (const CommandFailure& f) {
      EXPECT_EQ(f.text, "error returned from database: (code: 5) database is locked");
    }
  }
  // Within the time-out the write waits for the lock and goes through once the
  // other side commits.
  settings.busy_timeout_ms = 30000;
  auto patient = open_pool(path, settings);
  Connection c = acquire(*patient);
  // Lets the test see that the write has met the lock. Until write.get() returns, the connection
  // belongs to the writing thread and this one must run no SQL on it.
  const PooledConnection& waiting = *c.conn;
  auto write = std::async(std::launch::async, [&] { add_session_words(c, 1, 0); });
  while (waiting.lock_waits == 0 && write.wait_for(0s) != std::future_status::ready) std::this_thread::yield();
  EXPECT_EQ(write.wait_for(0s), std::future_status::timeout) << "wrote while another process held the write lock";
  // The waiting writer takes the shared lock for a moment on each retry, which the
  // other side's COMMIT must wait out.
  sqlite3_busy_timeout(other, 30000);
  EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  write.get();
  sqlite3_close(other);
  // One save, not two: the attempt that timed out on the first pool left nothing behind.
  EXPECT_EQ(query_scalar<int64_t>(c, "SELECT save_count FROM writing_sessions"), 1);
}

TEST(Pool, TransactionOpenedByHandIsOneWriterTurnFromBeginToCommit) {
  TempDir dir;
  PoolSettings settings;
  settings.busy_timeout_ms = 30000;
  auto pool = open_pool(dir.path / "vesprel.db", settings);
  apply_schema(*pool);
  Connection c = acquire(*pool);
  exec_script(c, "BEGIN IMMEDIATE");
  exec(c, "INSERT INTO projects (id, title) VALUES ('a', 'A')");
  // Read after the transaction has begun, so its own tickets are included and a rise means that
  // the other writer has queued.
  const uint64_t before = writer_arrivals(*pool);
  auto other = std::async(std::launch::async, [&] {
    Connection d = acquire(*pool);
    return exec(d, "INSERT INTO projects (id, title) VALUES ('b', 'B')");
  });
  while (writer_arrivals(*pool) == before && other.wait_for(0s) != std::future_status::ready) std::this_thread::yield();
  EXPECT_EQ(other.wait_for(0s), std::future_status::timeout) << "a second writer ran inside the transaction";
  exec_script(c, "COMMIT");
  // The turn is free at COMMIT, while this command still holds its connection.
  EXPECT_EQ(other.get(), 1);
  EXPECT_EQ(query_scalar<int64_t>(c, "SELECT COUNT(*) FROM projects"), 2);
}

// Many commands at once on one file: writers (single statements and transactions)
// beside readers through the dispatcher. None may see "database is locked".
TEST(Pool, ConcurrentWritesAndReadsOnOneFileAllSucceed) {
  TestApp t;
  t.sql(
      "INSERT INTO projects (id, title) VALUES ('p', 'P'); INSERT INTO books (id, project_id, title) VALUES "
      "('b', 'p', 'B'); INSERT INTO chapters (id, book_id, title) VALUES ('c', 'b', 'C')");
  constexpr int kThreads = 16, kPerThread = 25;  // 400 operations, 208 of them writes
  std::mutex errors_mutex;
  std::vector<std::string> errors;
  auto record = [&](const std::string& e) {
    std::lock_guard lock(errors_mutex);
    errors.push_back(e);
  };
  std::vector<std::thread> threads;
  for (int t_index = 0; t_index < kThreads; ++t_index) {
    // The index is captured by value, because the loop variable changes while the threads run.
    threads.emplace_back([&, t_index] {
      for (int i = 0; i < kPerThread; ++i) {
        try {
          if (i % 2 == 0) {
            Connection c = acquire(*t.app.pool);
            // Even threads write with a single statement, odd ones with a transaction of two. The
            // scene id joins thread and step, such as "3-4", so no two inserts collide.
            if (t_index % 2 == 0) {
              add_session_words(c, 2, 1);
            } else {
              with_transaction(c, [&] {
                add_session_words(c, 2, 1);
                exec(c, "INSERT INTO scenes (id, chapter_id, title, word_count) VALUES (?, 'c', 'S', 1)",
                     std::to_string(t_index) + "-" + std::to_string(i));
              });
            }
          } else {
            // Odd steps read: 1, 5, 9 and so on fetch the canvas, 3, 7, 11 and so on list the
            // projects.
            Reply r = t.call(i % 4 == 1 ? "fetch_canvas_data" : "list_projects", std::string(R"({"projectId":"p"})"));
            if (!r.ok) record(r.text);
          }
        } catch (const CommandFailure& f) {
          // An exception leaving a thread function would end the whole test program, so it is
          // recorded like a failed reply.
          record(f.text);
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.size() << " failures, first: " << errors.front();
  auto rows = t.rows("SELECT words_added, words_removed, save_count FROM writing_sessions");
  // Steps 0 to 24 hold 13 even numbers, (25 + 1) / 2, so 16 threads make 208 writes. Each adds 2
  // words and removes 1, which gives 416, 208 and 208 saves. A lost update would lower one of
  // these sums.
  constexpr int writes = kThreads * ((kPerThread + 1) / 2);
  EXPECT_EQ(rows, nlohmann::json::parse("[[" + std::to_string(2 * writes) + "," + std::to_string(writes) + "," +
                                        std::to_string(writes) + "]]"));
  // Only the 8 odd threads insert scenes, 13 each, so 104 rows are expected.
  EXPECT_EQ(t.rows("SELECT COUNT(*) FROM scenes"),
            nlohmann::json::parse("[[" + std::to_string(kThreads / 2 * ((kPerThread + 1) / 2)) + "]]"));
}

}  // namespace
}  // namespace vc::testing
