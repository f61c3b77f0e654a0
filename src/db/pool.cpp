/*
 * Lends SQLite connections to commands and keeps writers in line. A caller draws a ticket, waits
 * for its turn, then receives an idle connection or opens a new one; destroying the Connection
 * puts it back and wakes the waiters. The write gate is a second ticket queue that lets one pooled
 * connection write at a time, and a turn lasts until its transaction ends. Pausing stops the
 * lending and closes the connections once all are back, and resuming lets the queue move again.
 */
#include "db/pool.h"

#include <thread>

#include "lib/failure.h"

namespace vc {

namespace {

using Clock = std::chrono::steady_clock;

// A failed open can leave no handle at all, for instance when memory runs out; the text then comes
// from the result code alone.
std::string open_error(sqlite3* db, int rc) {
  int code = db ? sqlite3_extended_errcode(db) : rc;
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return "error returned from database: (code: " + std::to_string(code) + ") " + msg;
}

// SQLite's own busy time-out sleeps ever longer between retries (up to 100 ms), and
// a writer asleep while holding the PENDING lock keeps every new reader out. Short
// polls up to the same total wait keep the file moving.
int wait_for_file_lock(void* arg, int attempt) {
  auto* c = static_cast<PooledConnection*>(arg);
  auto now = Clock::now();
  // SQLite counts attempts from zero for each new wait, so the time limit starts afresh here.
  if (attempt == 0) {
    c->busy_since = now;
    ++c->lock_waits;
  }
  // Returning 0 ends the retries, and the statement then fails as busy.
  if (now - c->busy_since >= c->busy_timeout) return 0;
  // The first 20 polls take about 4 ms together; after that the pause is 1 ms.
  std::this_thread::sleep_for(attempt < 20 ? std::chrono::microseconds(200) : std::chrono::microseconds(1000));
  return 1;
}

std::unique_ptr<PooledConnection> open_connection(const Pool& pool) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's own locking of the handle, so one connection must never be used by
  // two threads at once.
  int rc = sqlite3_open_v2(pool.path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string text = open_error(db, rc);
    // Even a failed open may hand back a handle, so it is closed here, after its message has been
    // read.
    sqlite3_close_v2(db);
    fail(text);
  }
  sqlite3_extended_result_codes(db, 1);
  auto c = std::make_unique<PooledConnection>();
  c->db = db;
  c->opened = c->last_used = Clock::now();
  c->busy_timeout = std::chrono::milliseconds(pool.settings.busy_timeout_ms);
  // The handler keeps this raw pointer, which stays valid because moving the unique_ptr does not
  // move the object.
  sqlite3_busy_handler(db, wait_for_file_lock, c.get());
  char* err = nullptr;
  // SQLite keeps this setting per connection, so every new one has to turn it on.
  if (sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, &err) != SQLITE_OK) {
    std::string text = database_error(db);
    sqlite3_free(err);
    fail(text);  // `c` closes the handle
  }
  return c;
}

void close_connection(std::unique_ptr<PooledConnection>& c) { c.reset(); }

bool expired(const Pool& pool, const PooledConnection& c, Clock::time_point now) {
  return now - c.opened >= pool.settings.max_lifetime || now - c.last_used >= pool.settings.idle_timeout;
}

// The check before hand-out: a connection left inside a transaction or closed
// under us is not handed to the next command.
bool healthy(PooledConnection& c) {
  // The result of the ROLLBACK is not needed: the autocommit test below tells whether the
  // transaction is gone.
  if (!sqlite3_get_autocommit(c.db)) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
  return sqlite3_get_autocommit(c.db) != 0;
}

}  // namespace

PooledConnection::~PooledConnection() {
  // Statements are finalized first, since a handle closed with statements left would linger until
  // they are gone.
  for (auto& s : statements) sqlite3_finalize(s.stmt);
  sqlite3_close_v2(db);
}

std::string database_error(sqlite3* db) {
  return "error returned from database: (code: " + std::to_string(sqlite3_extended_errcode(db)) + ") " +
         sqlite3_errmsg(db);
}

std::unique_ptr<Pool> open_pool(const std::filesystem::path& path, PoolSettings settings) {
  auto pool = std::make_unique<Pool>();
  pool->path = path;
  pool->settings = settings;
  // Opening one connection at once makes a path that cannot be opened fail here and not in the
  // first command.
  pool->idle.push_back(open_connection(*pool));
  pool->open_count = 1;
  return pool;
}

Connection acquire(Pool& pool) {
  std::unique_lock lock(pool.mutex);
  const uint64_t ticket = pool.next_ticket++;
  const auto deadline = Clock::now() + pool.settings.acquire_timeout;
  for (;;) {
    while (pool.abandoned.erase(pool.serving_ticket)) ++pool.serving_ticket;
    if (ticket == pool.serving_ticket && !pool.paused) {
      auto now = Clock::now();
      // Takes the most recently returned connection first; expired or unhealthy ones met on the
      // way are closed and give up their slot.
      while (!pool.idle.empty()) {
        auto c = std::move(pool.idle.back());
        pool.idle.pop_back();
        if (!expired(pool, *c, now) && healthy(*c)) {
          ++pool.serving_ticket;
          pool.freed.notify_all();
          return Connection(&pool, std::move(c));
        }
        close_connection(c);
        --pool.open_count;
      }
      if (pool.open_count < pool.settings.max_connections) {
        // The slot is counted and the turn passed on before unlocking, so a slow open neither
        // holds up the queue nor lets others exceed the limit.
        ++pool.open_count;
        ++pool.serving_ticket;
        pool.freed.notify_all();
        lock.unlock();
        try {
          return Connection(&pool, open_connection(pool));
        } catch (...) {
          std::lock_guard relock(pool.mutex);
          // A failed open gives its slot back, and a waiter may use it.
          --pool.open_count;
          pool.freed.notify_all();
          throw;
        }
      }
    }
    if (pool.freed.wait_until(lock, deadline) == std::cv_status::timeout && Clock::now() >= deadline) {
      // Tickets are served strictly in order, so a waiter that gives up must not
      // hold up those behind it: its turn is passed on now or skipped when reached.
      if (ticket == pool.serving_ticket)
        ++pool.serving_ticket;
      else
        pool.abandoned.insert(ticket);
      pool.freed.notify_all();
      fail("pool timed out while waiting for an open connection");
    }
  }
}

namespace {

// Passes the turn to the next ticket still waiting: if 5 leaves and 6 has given up, 7 is served.
void leave_gate(WriteGate& gate) {
  std::lock_guard lock(gate.mutex);
  ++gate.serving_ticket;
  while (gate.abandoned.erase(gate.serving_ticket)) ++gate.serving_ticket;
  gate.turn.notify_all();
}

void enter_gate(WriteGate& gate, std::chrono::milliseconds timeout) {
  std::unique_lock lock(gate.mutex);
  const uint64_t ticket = gate.next_ticket++;
  const auto deadline = Clock::now() + timeout;
  while (ticket != gate.serving_ticket) {
    // The ticket is compared again after a time-out, so a turn that arrives just at the deadline
    // is still taken.
    if (gate.turn.wait_until(lock, deadline) == std::cv_status::timeout && ticket != gate.serving_ticket) {
      gate.abandoned.insert(ticket);
      fail("error returned from database: (code: 5) database is locked");
    }
  }
}

}  // namespace

WriteTurn::WriteTurn(Connection& c, bool writes) : conn(&c) {
  // Inside an open transaction no turn is awaited, because its locks could block the very writer
  // being waited for.
  if (!writes || !c.pool || c.conn->holds_write_turn || !sqlite3_get_autocommit(c.db())) return;
  enter_gate(c.pool->writers, c.conn->busy_timeout);
  c.conn->holds_write_turn = true;
  took = true;
}

// Also gives back a turn that an earlier step took and a COMMIT or ROLLBACK in this
// one has made free.
WriteTurn::~WriteTurn() {
  if (conn) release_write_turn_if_done(*conn);
}

void release_write_turn_if_done(Connection& c) {
  // With autocommit off the transaction is still open, so the turn is kept until its COMMIT or
  // ROLLBACK.
  if (!c.conn || !c.conn->holds_write_turn || !sqlite3_get_autocommit(c.db())) return;
  c.conn->holds_write_turn = false;
  leave_gate(c.pool->writers);
}

// On true the pool is empty and stays paused until resume_pool; on false, after the time-out, this
// call leaves no pause behind.
bool pause_pool(Pool& pool) {
  std::unique_lock lock(pool.mutex);
  const auto deadline = Clock::now() + pool.settings.acquire_timeout;
  while (pool.paused)
    if (pool.freed.wait_until(lock, deadline) == std::cv_status::timeout && pool.paused) return false;
  // Set before the wait, so that returning connections are not lent out again and the count can
  // settle.
  pool.paused = true;
  // Connections being opened count in open_count too, so this also waits for them.
  while (pool.idle.size() < pool.open_count) {
    if (pool.freed.wait_until(lock, deadline) == std::cv_status::timeout && pool.idle.size() < pool.open_count) {
      pool.paused = false;
      pool.freed.notify_all();
      return false;
    }
  }
  for (auto& c : pool.idle) close_connection(c);
  pool.idle.clear();
  pool.open_count = 0;
  return true;
}

void resume_pool(Pool& pool) {
  std::lock_guard lock(pool.mutex);
  pool.paused = false;
  pool.freed.notify_all();
}

Connection::~Connection() {
  if (!conn || !pool) return;
  // The rollback frees the file lock before the turn passes on, so the next writer does not run
  // into it.
  if (!sqlite3_get_autocommit(conn->db)) sqlite3_exec(conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (conn->holds_write_turn) {
    conn->holds_write_turn = false;
    leave_gate(pool->writers);
  }
  conn->last_used = Clock::now();
  std::lock_guard lock(pool->mutex);
  pool->idle.push_back(std::move(conn));
  pool->freed.notify_all();
}

// The statement stays owned by the cache: callers must not finalize it, and later calls may evict
// it.
sqlite3_stmt* cached_statement(Connection& c, std::string_view sql) {
  auto& pc = *c.conn;
  if (auto it = pc.by_sql.find(sql); it != pc.by_sql.end()) {
    // Splicing moves the entry to the front without invalidating the iterator that the map holds.
    pc.statements.splice(pc.statements.begin(), pc.statements, it->second);
    sqlite3_stmt* stmt = it->second->stmt;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stmt;
  }
  // Preparing comes before evicting, so SQL that fails to compile costs no cached statement.
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(pc.db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
      SQLITE_OK) {
    fail(database_error(pc.db));
  }
  // The back of the list is the least recently used entry; it leaves the map while its text still
  // exists.
  if (pc.statements.size() >= c.pool->settings.statement_cache) {
    auto& last = pc.statements.back();
    pc.by_sql.erase(last.sql);
    sqlite3_finalize(last.stmt);
    pc.statements.pop_back();
  }
  pc.statements.push_front(CachedStatement{std::string(sql), stmt});
  // The key comes from the stored copy, as the caller's text may not outlive this call.
  pc.by_sql.emplace(pc.statements.front().sql, pc.statements.begin());
  return stmt;
}

}  // namespace vc
