// Time per call of the two read-heavy commands of write mode and finalize, through
// the dispatcher on a real database file: the statistics over two years of daily
// records, and the export data of a 300,000-word book beside a raw SQLite read of
// the same rows (the cost of the answer's shaping and writing).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>

#include "db/query.h"
#include "db/schema.h"
#include "interleaved.h"
#include "lib/dispatch.h"

namespace vc {
namespace {

struct BenchApp {
  std::filesystem::path dir;
  App app;
  // The folder must exist before the database is created in it, and the pool is in place before
  // the four workers start.
  BenchApp() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vesprel-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
    app.data_dir = dir;
    app.pool = init_database(database_path(dir));
    start_workers(app.tasks, 4);
  }
  // Workers stop first, then the pool is released, and only then is the folder with the database
  // file deleted.
  ~BenchApp() {
    stop_workers(app.tasks);
    app.pool.reset();
    std::filesystem::remove_all(dir);
  }
  void sql(const std::string& script) {
    Connection c = acquire(*app.pool);
    exec_script(c, script.c_str());
  }
  // Turns the callback interface into a blocking call. The callback captures the local promise by
  // reference, which holds because this frame waits on the future until the answer is set. A
  // failed command becomes an exception carrying its text, so a benchmark can't go on timing
  // errors.
  std::string call(std::string_view command, std::string args) {
    std::promise<std::pair<bool, std::string>> done;
    auto answer = done.get_future();
    dispatch(app, command, std::move(args), [&](bool ok, std::string text) { done.set_value({ok, std::move(text)}); });
    auto [ok, text] = answer.get();
    if (!ok) throw std::runtime_error(text);
    return text;
  }
};

void BM_GetWritingStats_TwoYears(benchmark::State& state) {
  BenchApp b;
  // The recursion yields i from 0 to 730, which is 731 days counting back from today. The filter i
  // % 9 != 4 drops 81 of them (4, 13, up to 724), leaving 650 records with gaps in the run of
  // days. Day i = 1 gets 37 words added, 11 removed and 2 saves.
  b.sql(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 730) INSERT INTO writing_sessions (id, "
      "date, words_added, words_removed, save_count) SELECT 'w' || i, date('now', 'localtime', '-' || i || ' days'), "
      "(i * 37) % 900, (i * 11) % 200, 1 + i % 7 FROM n WHERE i % 9 != 4;"
      "INSERT INTO writing_goals (id, type, word_count) VALUES ('g', 'daily', 500);");
  size_t bytes = 0;
  for (auto _ : state) bytes = b.call("get_writing_stats", "{}").size();
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
// Wall-clock time is used because the calling thread spends the call waiting on the future, and
// its own CPU time would leave out work done on the workers.
BENCHMARK(BM_GetWritingStats_TwoYears)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 30 chapters of 10 scenes of 1,000 words each, as the editor writes them.
void seed_book(BenchApp& b) {
  // One paragraph is 3 + 100 * 5 + 4 = 507 bytes, so a scene of ten is 5,070 bytes and 1,000
  // words, matching the word_count stored below.
  std::string paragraph = "<p>";
  for (int i = 0; i < 100; ++i) paragraph += "word ";
  paragraph += "</p>";
  std::string scene;
  for (int i = 0; i < 10; ++i) scene += paragraph;
  // The scene text is spliced into a quoted SQL literal, so it must not contain a single quote.
  // SQLite's i / 10 is integer division: scene 237 goes to chapter c23 with sequence 7.
  b.sql(
      "INSERT INTO projects (id, title) VALUES ('p', 'P'); INSERT INTO books (id, project_id, title) VALUES ('b', "
      "'p', 'Book');"
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29) INSERT INTO chapters (id, "
      "book_id, title, sequence) SELECT 'c' || i, 'b', 'Chapter ' || i, i FROM n;"
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) INSERT INTO scenes (id, "
      "chapter_id, title, content, sequence, word_count) SELECT 's' || i, 'c' || (i / 10), 'Scene ' || i, '" +
      scene + "', i % 10, 1000 FROM n;");
}

// The export data of the book beside the same statements stepped with the SQLite
// API alone on the same file, every column touched.
void BM_GetExportData_300kWords(benchmark::State& state) {
  BenchApp b;
  seed_book(b);
  sqlite3* db = nullptr;
  // A second, read-only connection, separate from the pool the command uses; it is opened after
  // seeding, so the tables and rows are there when the statements are prepared.
  sqlite3_open_v2(database_path(b.dir).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt *book, *chapters, *scenes;
  sqlite3_prepare_v2(db, "SELECT id, title, description FROM books WHERE id = ?", -1, &book, nullptr);
  sqlite3_prepare_v2(db, "SELECT id, title, sequence, image_url FROM chapters WHERE book_id = ? ORDER BY sequence", -1,
                     &chapters, nullptr);
  sqlite3_prepare_v2(
      db, "SELECT id, title, content, sequence, word_count FROM scenes WHERE chapter_id = ? ORDER BY sequence", -1,
      &scenes, nullptr);
  size_t answer_bytes = 0;
  vc::bench::run_pair(
      state, "get_export_data (300,000 words) / raw read", 1.5, 21,
      [&] { answer_bytes = b.call("get_export_data", R"({"bookId":"b"})").size(); },
      [&] {
        size_t bytes = 0;
        // SQLITE_STATIC makes SQLite keep the pointer without copying, which suits a literal that
        // outlives the statement.
        sqlite3_bind_text(book, 1, "b", -1, SQLITE_STATIC);
        while (sqlite3_step(book) == SQLITE_ROW) bytes += sqlite3_column_bytes(book, 1);
        sqlite3_reset(book);
        // The ids are copied out because SQLite's column text is valid only until the next step or
        // reset of that statement.
        std::vector<std::string> ids;
        sqlite3_bind_text(chapters, 1, "b", -1, SQLITE_STATIC);
        while (sqlite3_step(chapters) == SQLITE_ROW) {
          ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(chapters, 0)));
          bytes += sqlite3_column_bytes(chapters, 1) + sqlite3_column_int64(chapters, 2);
        }
        sqlite3_reset(chapters);
        for (const auto& id : ids) {
          // The bound pointer refers to the string inside ids, which stays unchanged for the whole
          // loop.
          sqlite3_bind_text(scenes, 1, id.c_str(), -1, SQLITE_STATIC);
          while (sqlite3_step(scenes) == SQLITE_ROW) {
            sqlite3_column_text(scenes, 0);
            sqlite3_column_text(scenes, 1);
            sqlite3_column_text(scenes, 2);
            // The sum only gives the reads a visible result and is no true byte count: scene 237
            // adds 5070 + 7 + 1000 = 6077.
            bytes +=
                sqlite3_column_bytes(scenes, 2) + sqlite3_column_int64(scenes, 3) + sqlite3_column_int64(scenes, 4);
          }
          // A stepped statement must be reset before the next chapter's id can be bound to it.
          sqlite3_reset(scenes);
        }
        benchmark::DoNotOptimize(bytes);
      });
  state.counters["answer_bytes"] = static_cast<double>(answer_bytes);
  // Statements are finalised before the close, as sqlite3_close refuses a connection that still
  // has any.
  sqlite3_finalize(book);
  sqlite3_finalize(chapters);
  sqlite3_finalize(scenes);
  sqlite3_close(db);
}
BENCHMARK(BM_GetExportData_300kWords)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vc
