// The scene text save of the write mode's autosave (a 5,000-word scene) and the
// project's scene list of a large generated project, each beside its raw SQLite
// floor on the same file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>

#include "commands/scenes.h"
#include "db/query.h"
#include "db/schema.h"
#include "interleaved.h"
#include "lib/app.h"
#include "lib/dispatch.h"

namespace {

// Page faults of the process so far (on this machine each costs about as much as
// copying 50 KB, so they decide much of a large read's time).
long page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// A large series: 4 books of 15 chapters of 20 scenes, 1,500 words each (1.8 million words).
constexpr int kBooks = 4, kChapters = 15, kScenes = 20, kSceneWords = 1500;

std::filesystem::path temp_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vesprel-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

// Paragraphs of ten words in the editor's HTML.
std::string scene_html(int words, const std::string& word) {
  std::string html;
  for (int i = 0; i < words; ++i) {
    if (i % 10 == 0) html += i ? "</p>\n\n<p>" : "<p>";
    html += word;
    html += i % 10 == 9 ? "" : " ";
  }
  return html + "</p>";
}

struct BenchApp {
  std::filesystem::path dir = temp_dir();
  vc::App app;
  BenchApp() {
    app.data_dir = dir;
    app.pool = vc::init_database(vc::database_path(dir));
    vc::start_workers(app.tasks, 2);
  }
  ~BenchApp() {
    vc::stop_workers(app.tasks);
    app.pool.reset();
    std::filesystem::remove_all(dir);
  }
  bool call(std::string_view command, const std::string& args) {
    std::promise<bool> done;
    vc::dispatch(app, command, args, [&](bool ok, std::string) { done.set_value(ok); });
    return done.get_future().get();
  }
};

void generate_project(vc::App& app) {
  vc::Connection c = vc::acquire(*app.pool);
  std::string text = scene_html(kSceneWords, "word");
  vc::with_transaction(c, [&] {
    vc::exec(c, "INSERT INTO projects (id, title) VALUES ('p1', 'Series')");
    for (int b = 0; b < kBooks; ++b) {
      std::string book = "b" + std::to_string(b);
      vc::exec(c, "INSERT INTO books (id, project_id, title, sequence) VALUES (?, 'p1', ?, ?)", book, "Book " + book,
               int64_t{b});
      for (int ch = 0; ch < kChapters; ++ch) {
        std::string chapter = book + "c" + std::to_string(ch);
        vc::exec(c, "INSERT INTO chapters (id, book_id, title, sequence) VALUES (?, ?, ?, ?)", chapter, book,
                 "Chapter " + chapter, int64_t{ch});
        for (int s = 0; s < kScenes; ++s)
          vc::exec(c,
                   "INSERT INTO scenes (id, chapter_id, title, content, sequence, word_count, mood) VALUES (?, ?, ?, "
                   "?, ?, ?, 'tense')",
                   chapter + "s" + std::to_string(s), chapter, "Scene " + std::to_string(s), text, int64_t{s},
                   int64_t{kSceneWords});
      }
    }
  });
}

// The scene text save of the autosave, beside its floor on the same file: the
// same three statements in one transaction with the raw C API, so the difference
// is the command's own work (reading the arguments, counting the words).
void BM_UpdateScene5000Words(benchmark::State& state) {
  BenchApp b;
  {
    vc::Connection c = vc::acquire(*b.app.pool);
    vc::exec_script(c,
                    "INSERT INTO projects (id, title) VALUES ('p', 'P');"
                    "INSERT INTO books (id, project_id, title) VALUES ('b', 'p', 'B');"
                    "INSERT INTO chapters (id, book_id, title) VALUES ('c', 'b', 'C');"
                    "INSERT INTO scenes (id, chapter_id, title) VALUES ('s', 'c', 'S');");
  }
  // Two versions that differ in length, as consecutive autosaves do.
  std::string texts[2] = {scene_html(5000, "word"), scene_html(4990, "word")};
  std::string saves[2] = {nlohmann::json{{"id", "s"}, {"title", "S"}, {"content", texts[0]}}.dump(),
                          nlohmann::json{{"id", "s"}, {"title", "S"}, {"content", texts[1]}}.dump()};
  sqlite3* db = nullptr;
  sqlite3_open((b.dir / "vesprel.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt *read = nullptr, *record = nullptr, *update = nullptr;
  sqlite3_prepare_v2(db, "SELECT word_count FROM scenes WHERE id = 's'", -1, &read, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count) VALUES "
                     "('w', '2026-01-01', 1, 0, 1) ON CONFLICT(date) DO UPDATE SET save_count = save_count + 1",
                     -1, &record, nullptr);
  sqlite3_prepare_v2(db, "UPDATE scenes SET updated_at = 't', title = 'S', content = ?, word_count = ? WHERE id = 's'",
                     -1, &update, nullptr);
  size_t ours_i = 0, floor_i = 0;
  vc::bench::run_pair(
      state, "update_scene of 5,000 words / raw statements", 1.5, 60,
      [&] {
        if (!b.call("update_scene", saves[ours_i++ % 2])) state.SkipWithError("save failed");
      },
      [&] {
        size_t i = floor_i++;
        const std::string& text = texts[i % 2];
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_step(read);
        sqlite3_reset(read);
        sqlite3_step(record);
        sqlite3_reset(record);
        sqlite3_bind_text(update, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_bind_int64(update, 2, i % 2 ? 4990 : 5000);
        if (sqlite3_step(update) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(update);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      });
  sqlite3_finalize(read);
  sqlite3_finalize(record);
  sqlite3_finalize(update);
  sqlite3_close(db);
}
BENCHMARK(BM_UpdateScene5000Words)->Iterations(1)->Unit(benchmark::kMillisecond);

// The project's scene list beside its floor: the same statement stepped with the
// raw C API on the same file, every column read as it is stored, no records and
// no JSON. The floor runs as a task on the same workers as the command: the
// read takes memory of the thread's heap (the sort of whole scene texts, the
// column buffers), and on the benchmark's own thread that heap holds whatever
// earlier benchmarks left free, so the floor would skip page faults the command
// pays (on a loaded virtual machine they cost more than the read).
void BM_ListProjectScenes(benchmark::State& state) {
  BenchApp b;
  generate_project(b.app);
  const std::string args = R"({"projectId": "p1"})";
  sqlite3* db = nullptr;
  sqlite3_open((b.dir / "vesprel.db").c_str(), &db);
  sqlite3_stmt* st = nullptr;
  std::string sql =
      std::string(vc::kSceneSelect) + " WHERE b.project_id = ? ORDER BY b.sequence, c.sequence, s.sequence";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  long ours_faults = 0, floor_faults = 0;
  int ours_calls = 0, floor_calls = 0;
  vc::bench::run_pair(
      state, "list_project_scenes (1,200 scenes) / raw read", 1.5, 21,
      [&] {
        long before = page_faults();
        if (!b.call("list_project_scenes", args)) state.SkipWithError("list failed");
        ours_faults += page_faults() - before;
        ++ours_calls;
      },
      [&] {
        long before = page_faults();
        vc::bench::on_worker(b.app.tasks, [&] {
          sqlite3_bind_text(st, 1, "p1", -1, SQLITE_STATIC);
          size_t bytes = 0;
          while (sqlite3_step(st) == SQLITE_ROW)
            for (int col = 0; col < sqlite3_column_count(st); ++col)
              if (sqlite3_column_type(st, col) == SQLITE_TEXT) {
                sqlite3_column_text(st, col);
                bytes += static_cast<size_t>(sqlite3_column_bytes(st, col));
              } else {
                benchmark::DoNotOptimize(sqlite3_column_int64(st, col));
              }
          sqlite3_reset(st);
          benchmark::DoNotOptimize(bytes);
        });
        floor_faults += page_faults() - before;
        ++floor_calls;
      });
  std::printf("list_project_scenes: page faults per call, ours %ld, floor %ld\n", ours_faults / ours_calls,
              floor_faults / floor_calls);
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_ListProjectScenes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
