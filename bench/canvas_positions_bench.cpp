// The canvas's whole-list save of 3,000 positions through the dispatcher, beside
// the same inserts done with the raw SQLite C API in one transaction on the same file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>

#include "db/query.h"
#include "db/schema.h"
#include "interleaved.h"
#include "lib/app.h"
#include "lib/clock.h"
#include "lib/dispatch.h"

namespace {

// Measures a save of canvas positions against hand-written SQLite calls. Set-up creates a scratch
// database with one project, builds the JSON arguments once and prepares the raw statements on a
// second connection to that file. run_pair then alternates the two sides, and each waits for its
// write to finish before the other starts. Teardown closes the raw connection, stops the workers,
// drops the pool and removes the directory, in that order.
constexpr int kPositions = 3000;

std::filesystem::path temp_dir() {
  // mkdtemp writes the chosen name over the six X characters, so it needs this writable string,
  // which then holds the path to return.
  std::string tmpl = (std::filesystem::temp_directory_path() / "vesprel-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

std::string positions_args() {
  nlohmann::json positions = nlohmann::json::array();
  for (int i = 0; i < kPositions; ++i)
    positions.push_back({{"entity_type", "scene"},
                         {"entity_id", "scene-" + std::to_string(i)},
                         {"x", i * 1.5},
                         {"y", i * 2},
                         {"width", 220},
                         {"height", 100},
                         {"collapsed", i % 2 == 0}});
  return nlohmann::json{{"projectId", "p1"}, {"positions", positions}}.dump();
}

// Ours through the dispatcher, the floor on the same file: one prepared insert
// bound and stepped 3,000 times in one transaction, with the same schema, foreign
// keys and fresh ids, and no argument reading.
void BM_SaveCanvasPositions(benchmark::State& state) {
  auto dir = temp_dir();
  vc::App app;
  app.data_dir = dir;
  app.pool = vc::init_database(vc::database_path(dir));
  vc::start_workers(app.tasks, 2);
  {
    vc::Connection c = vc::acquire(*app.pool);
    vc::exec(c, "INSERT INTO projects (id, title) VALUES ('p1', 'P')");
  }
  const std::string args = positions_args();
  sqlite3* db = nullptr;
  sqlite3_open((dir / "vesprel.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  // Both sides write to one file, so the raw connection waits up to 5 seconds for a lock instead
  // of failing at once.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "DELETE FROM canvas_positions WHERE project_id = ? AND view_mode = ?", -1, &del, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, width, height, "
                     "collapsed, view_mode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     -1, &ins, nullptr);
  std::vector<std::string> entity_ids;
  for (int i = 0; i < kPositions; ++i) entity_ids.push_back("scene-" + std::to_string(i));
  vc::bench::run_pair(
      state, "save_canvas_positions (3,000) / raw inserts", 1.5, 21,
      [&] {
        // The answer may come on a worker's thread; waiting on the future keeps the captured
        // locals alive until then and puts the whole save inside the timing.
        std::promise<bool> done;
        vc::dispatch(app, "save_canvas_positions", args, [&](bool ok, std::string) { done.set_value(ok); });
        if (!done.get_future().get()) state.SkipWithError("save failed");
      },
      [&] {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Clears the project's default view first, so rounds replace the rows instead of piling
        // them up.
        sqlite3_bind_text(del, 1, "p1", -1, SQLITE_STATIC);
        sqlite3_bind_text(del, 2, "default", -1, SQLITE_STATIC);
        sqlite3_step(del);
        sqlite3_reset(del);
        for (int i = 0; i < kPositions; ++i) {
          std::string id = vc::new_record_id();
          // The binding outlasts the reset but id dies with each turn, so SQLite copies it; the
          // entity ids live past the statement and need no copy.
          sqlite3_bind_text(ins, 1, id.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(ins, 2, "p1", -1, SQLITE_STATIC);
          sqlite3_bind_text(ins, 3, "scene", -1, SQLITE_STATIC);
          sqlite3_bind_text(ins, 4, entity_ids[i].c_str(), -1, SQLITE_STATIC);
          sqlite3_bind_double(ins, 5, i * 1.5);
          sqlite3_bind_double(ins, 6, i * 2);
          sqlite3_bind_double(ins, 7, 220);
          sqlite3_bind_double(ins, 8, 100);
          sqlite3_bind_int(ins, 9, i % 2 == 0);
          sqlite3_bind_text(ins, 10, "default", -1, SQLITE_STATIC);
          if (sqlite3_step(ins) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
          sqlite3_reset(ins);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      });
  // sqlite3_close refuses with SQLITE_BUSY while statements are left, so they are finalized first.
  sqlite3_finalize(del);
  sqlite3_finalize(ins);
  sqlite3_close(db);
  vc::stop_workers(app.tasks);
  app.pool.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveCanvasPositions)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
