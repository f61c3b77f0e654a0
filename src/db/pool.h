// Our own pool of SQLite connections: at most 5 open, a first-come-first-served
// wait of 30 s, idle connections closed after 600 s and any after 1800 s of life,
// foreign keys on, a 5 s busy time-out and up to 100 cached statements each.
#pragma once
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace vc {

struct PoolSettings {
  size_t max_connections = 5;
  std::chrono::milliseconds acquire_timeout{30000};
  std::chrono::seconds idle_timeout{600};
  std::chrono::seconds max_lifetime{1800};
  int busy_timeout_ms = 5000;
  size_t statement_cache = 100;
};

struct CachedStatement {
  std::string sql;
  sqlite3_stmt* stmt = nullptr;
};

struct PooledConnection {
  sqlite3* db = nullptr;
  std::chrono::steady_clock::time_point opened;
  std::chrono::steady_clock::time_point last_used;
  std::chrono::milliseconds busy_timeout{5000};
  std::chrono::steady_clock::time_point busy_since;  // start of the current wait for a file lock
  std::atomic<uint64_t> lock_waits{0};               // waits for a file lock begun so far; tests wait on it
  bool holds_write_turn = false;                     // this connection is the pool's one writer
  // Most recently used first; bounded by PoolSettings::statement_cache.
  std::list<CachedStatement> statements;
  std::unordered_map<std::string_view, std::list<CachedStatement>::iterator> by_sql;

  PooledConnection() = default;
  PooledConnection(const PooledConnection&) = delete;
  PooledConnection& operator=(const PooledConnection&) = delete;
  // Its statements and its handle go with it, however it is dropped (also when
  // the pool itself ends), so no file handle outlives its connection.
  ~PooledConnection();
};

// Writers of this process take turns, first come first served, before they touch
// the file. In SQLite's rollback-journal mode competing writers only learn of each
// other by polling the file lock, which favours no one: under load a writer could
// lose every retry for the whole busy time-out and fail with "database is locked"
// although each write takes milliseconds. Queued here, a writer meets at most the
// readers (and other processes) on the file lock.
struct WriteGate {
  std::mutex mutex;
  std::condition_variable turn;
  uint64_t next_ticket = 0;
  uint64_t serving_ticket = 0;
  std::set<uint64_t> abandoned;
};

struct Pool {
  std::filesystem::path path;
  PoolSettings settings;
  std::mutex mutex;
  std::condition_variable freed;
  std::vector<std::unique_ptr<PooledConnection>> idle;
  size_t open_count = 0;
  uint64_t next_ticket = 0;      // handed to each waiter on arrival
  uint64_t serving_ticket = 0;   // the waiter whose turn it is
  std::set<uint64_t> abandoned;  // tickets of waiters that timed out before their turn
  WriteGate writers;
  bool paused = false;  // no connection is handed out (a restore replaces the file)
  // Grows by one each time a restore puts another file in place. A page tells which
  // file it read its records from, so what it prepared from the earlier file is
  // never written into the restored one.
  std::atomic<uint64_t> generation{0};
};

// A connection taken from the pool for the duration of one command's work; given
// back when it goes out of scope. A transaction left open (a failure part-way) is
// rolled back before the connection is reused.
struct Connection {
  Pool* pool = nullptr;
  std::unique_ptr<PooledConnection> conn;

  Connection() = default;
  Connection(Pool* p, std::unique_ptr<PooledConnection> c) : pool(p), conn(std::move(c)) {}
  Connection(Connection&&) = default;
  Connection& operator=(Connection&&) = delete;
  ~Connection();

  sqlite3* db() const { return conn->db; }
};

// Holds the pool's writer turn for one write on a connection (a statement that is
// not read-only, a script, a transaction). Taken only when the connection is in
// autocommit mode and has no turn yet; kept while the connection stays inside a
// transaction, so a transaction holds the turn from BEGIN to COMMIT or ROLLBACK.
// A statement on a connection already inside a transaction that it began without
// the turn never waits for it (that could wait on a writer that waits on us).
// Waiting longer than the busy time-out fails like a locked file does:
// "error returned from database: (code: 5) database is locked".
struct WriteTurn {
  Connection* conn = nullptr;
  bool took = false;

  WriteTurn() = default;
  WriteTurn(Connection& c, bool writes);
  WriteTurn(const WriteTurn&) = delete;
  WriteTurn& operator=(const WriteTurn&) = delete;
  ~WriteTurn();
};

// Gives the connection's writer turn back once it is out of any transaction.
void release_write_turn_if_done(Connection& c);

// Opens the pool and its first connection (creating the file when missing).
// Throws CommandFailure with the database layer's text on failure.
std::unique_ptr<Pool> open_pool(const std::filesystem::path& path, PoolSettings settings = {});

// Waits (first come, first served) for a free connection, up to the pool's time-out:
// "pool timed out while waiting for an open connection".
Connection acquire(Pool& pool);

// Stops handing out connections, waits up to the acquire time-out for every
// connection in use to come back, then closes them all, so nothing holds the file
// open. One pause at a time. False (and nothing paused) when the commands still
// running did not finish in time.
bool pause_pool(Pool& pool);

// Hands out connections again; they are opened afresh on the file now in place.
void resume_pool(Pool& pool);

// The statement for this SQL text, prepared once per connection and reset for reuse.
sqlite3_stmt* cached_statement(Connection& c, std::string_view sql);

// "error returned from database: (code: N) message" for the connection's last error.
std::string database_error(sqlite3* db);

}  // namespace vc
