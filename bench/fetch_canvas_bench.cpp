// fetch_canvas_data on a large generated project (2,000 scenes of 800 words of
// HTML, 200 characters, 100 places, 3,000 positions, 2,000 connections), beside
// the same 14 result sets read with the raw SQLite C API and discarded.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "commands/full_canvas.h"
#include "commands/projects.h"
#include "commands/scenes.h"
#include "db/query.h"
#include "db/schema.h"
#include "interleaved.h"
#include "lib/app.h"
#include "lib/args.h"
#include "lib/dispatch.h"

namespace {

const char* const kStatements[] = {
    "SELECT * FROM books WHERE project_id = ? ORDER BY sequence",
    "SELECT c.id, c.book_id, c.title, c.summary, c.sequence, c.image_url, b.title as book_title, c.created_at, "
    "c.updated_at FROM chapters c JOIN books b ON c.book_id = b.id WHERE b.project_id = ? ORDER BY c.sequence",
    "SELECT s.id, s.chapter_id, s.title, s.content, s.sequence, s.pov_character_id, s.time_of_day, s.mood, "
    "s.word_count, s.status, s.image_url, s.ai_summary, c.title as chapter_title, b.title as book_title, b.id as "
    "book_id, s.created_at, s.updated_at FROM scenes s JOIN chapters c ON s.chapter_id = c.id JOIN books b ON "
    "c.book_id = b.id WHERE b.project_id = ? ORDER BY s.sequence",
    "SELECT * FROM characters WHERE project_id = ? ORDER BY name",
    "SELECT * FROM places WHERE project_id = ? ORDER BY name",
    "SELECT * FROM notes WHERE project_id = ?",
    "SELECT * FROM frames WHERE project_id = ?",
    "SELECT * FROM canvas_positions WHERE project_id = ? AND view_mode = 'default'",
    "SELECT * FROM canvas_connections WHERE project_id = ?",
    "SELECT sc.* FROM scene_characters sc JOIN scenes s ON sc.scene_id = s.id JOIN chapters c ON s.chapter_id = "
    "c.id JOIN books b ON c.book_id = b.id WHERE b.project_id = ?",
    "SELECT sp.* FROM scene_places sp JOIN scenes s ON sp.scene_id = s.id JOIN chapters c ON s.chapter_id = c.id "
    "JOIN books b ON c.book_id = b.id WHERE b.project_id = ?",
    "SELECT p.id, p.scene_id, p.book_id, p.chapter_id, p.title, p.ai_summary, p.pov_character_id, p.time_of_day, "
    "p.mood, p.status, p.sequence, p.word_count, p.created_at, p.updated_at, b.title AS book_title, c.title AS "
    "chapter_title FROM scene_perspectives p JOIN books b ON p.book_id = b.id JOIN chapters c ON p.chapter_id = "
    "c.id WHERE b.project_id = ? ORDER BY p.sequence",
    "SELECT pc.* FROM perspective_characters pc JOIN scene_perspectives p ON pc.perspective_id = p.id JOIN books b "
    "ON p.book_id = b.id WHERE b.project_id = ?",
    "SELECT pp.* FROM perspective_places pp JOIN scene_perspectives p ON pp.perspective_id = p.id JOIN books b ON "
    "p.book_id = b.id WHERE b.project_id = ?",
};

// Gives 800 words in ten paragraphs. The generator comes in by reference, so each scene carries on
// its sequence and gets other words, while the fixed seed in Project keeps the whole text the same
// from run to run.
std::string scene_html(std::mt19937& rng) {
  static const char* words[] = {"the", "lantern", "swung",   "over", "água", "and",   "shadows", "gathered",
                                "she", "said",    "nothing", "café", "wind", "river", "“quiet”", "naïve"};
  std::string out;
  for (int w = 0; w < 800; ++w) {
    // w = 0 opens the first paragraph and w = 80 closes one and opens the next; the following line
    // skips the space at those same words.
    if (w % 80 == 0) out += w ? "</p><p>" : "<p>";
    if (w % 80) out += ' ';
    out += words[rng() % 16];
  }
  return out + "</p>";
}

// The project, written once into a fresh database file.
struct Project {
  std::filesystem::path dir;
  vc::App app;

  Project() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vesprel-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    app.data_dir = dir;
    app.pool = vc::init_database(vc::database_path(dir));
    std::mt19937 rng(11);
    vc::Connection c = vc::acquire(*app.pool);
    const std::string t = "2026-12-15T10:00:00.123+00:00";
    // One transaction spares a commit for each of the roughly 11,000 inserts. Rows go in parents
    // first, since books, chapters, scenes and the link tables name ids inserted above them.
    vc::with_transaction(c, [&] {
      vc::exec(c, "INSERT INTO projects (id, title, created_at, updated_at) VALUES ('p', 'Big', ?, ?)", t, t);
      // Without a column list, an INSERT must give a value for each column in table order, so a
      // schema change to such a table has to be carried over here.
      for (int i = 0; i < 200; ++i)
        vc::exec(c,
                 "INSERT INTO characters VALUES (?, 'p', ?, 'Supporting', 'Tall and quiet.', NULL, "
                 "'[\"brave\",\"stubborn\"]', 'Grew up by the river.', NULL, ?, ?)",
                 "char-" + std::to_string(i), "Name " + std::to_string(rng() % 10000), t, t);
      for (int i = 0; i < 100; ++i)
        vc::exec(c, "INSERT INTO places VALUES (?, 'p', ?, 'A place.', 'damp', NULL, ?, ?)",
                 "place-" + std::to_string(i), "Place " + std::to_string(rng() % 10000), t, t);
      // 4 books of 25 chapters of 20 scenes make the 2,000 scenes. Ids nest, as in
      // book-1-ch-3-s-7, which keeps them unique across chapters.
      for (int b = 0; b < 4; ++b) {
        std::string book = "book-" + std::to_string(b);
        vc::exec(c, "INSERT INTO books VALUES (?, 'p', ?, 'A book', ?, NULL, ?, ?)", book, "Book " + book, int64_t{b},
                 t, t);
        for (int ch = 0; ch < 25; ++ch) {
          std::string chapter = book + "-ch-" + std::to_string(ch);
          vc::exec(c, "INSERT INTO chapters VALUES (?, ?, ?, NULL, ?, NULL, ?, ?)", chapter, book, "Chapter " + chapter,
                   int64_t{ch}, t, t);
          for (int s = 0; s < 20; ++s) {
            std::string scene = chapter + "-s-" + std::to_string(s);
            vc::exec(c,
                     "INSERT INTO scenes (id, chapter_id, title, content, sequence, pov_character_id, time_of_day, "
                     "mood, word_count, status, created_at, updated_at, ai_summary) VALUES (?, ?, ?, ?, ?, ?, "
                     "'dusk', 'tense', 800, 'draft', ?, ?, ?)",
                     scene, chapter, "Scene " + scene, scene_html(rng), int64_t{s},
                     "char-" + std::to_string(rng() % 200), t, t,
                     s % 3 ? std::optional<std::string>() : std::optional<std::string>("A short summary."));
            vc::exec(c, "INSERT INTO scene_characters VALUES (?, ?)", scene, "char-" + std::to_string(rng() % 200));
            vc::exec(c, "INSERT INTO scene_places VALUES (?, ?)", scene, "place-" + std::to_string(rng() % 100));
          }
        }
      }
      for (int i = 0; i < 50; ++i)
        vc::exec(c, "INSERT INTO notes VALUES (?, 'p', 'Note', 'Remember the lantern.', '[\"todo\"]', 'yellow', ?, ?)",
                 "note-" + std::to_string(i), t, t);
      for (int i = 0; i < 3000; ++i)
        vc::exec(c, "INSERT INTO canvas_positions VALUES (?, 'p', 'scene', ?, ?, ?, 240, 200, ?, 'default')",
                 "pos-" + std::to_string(i), "entity-" + std::to_string(i), i * 12.5, i * -3.25, int64_t{i % 2});
      // Links form a chain: entity-0 to entity-1, up to entity-1999 to entity-2000, all among the
      // 3,000 ids placed above.
      for (int i = 0; i < 2000; ++i)
        vc::exec(c,
                 "INSERT INTO canvas_connections VALUES (?, 'p', 'scene', ?, 'scene', ?, 'scene_to_scene', NULL, "
                 "'right', 'left')",
                 "conn-" + std::to_string(i), "entity-" + std::to_string(i), "entity-" + std::to_string(i + 1));
    });
    vc::start_workers(app.tasks, 1);
  }
  ~Project() {
    vc::stop_workers(app.tasks);
    app.pool.reset();
    std::filesystem::remove_all(dir);
  }
};

Project& project() {
  // Built on the first call and kept until the process exits, so the costly load happens once
  // whichever benchmark runs first. Later pools and raw connections rely on its directory staying
  // there.
  static Project p;
  return p;
}

// The floor: the 14 statements stepped to the end with every column fetched in
// its stored type, nothing kept.
void raw_read(sqlite3* db, std::vector<sqlite3_stmt*>& statements) {
  for (auto* st : statements) {
    sqlite3_bind_text(st, 1, "p", 1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
      int n = sqlite3_column_count(st);
      for (int i = 0; i < n; ++i) {
        // The stored type is asked before the value is read, because reading can convert it. NULL
        // and blob columns take the default branch and fetch nothing.
        switch (sqlite3_column_type(st, i)) {
          case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, i)); break;
          case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, i)); break;
          case SQLITE_TEXT:
            benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            benchmark::DoNotOptimize(sqlite3_column_bytes(st, i));
            break;
          default: break;
        }
      }
    }
    sqlite3_reset(st);
  }
  (void)db;
}

// The project's database opened straight through SQLite with the loader's
// statements prepared: the floor the loader is measured against.
struct RawReader {
  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> statements;
  RawReader() {
    // Calling project() here makes sure the file exists before SQLite opens it, as the flags don't
    // include SQLITE_OPEN_CREATE.
    sqlite3_open_v2((project().dir / "vesprel.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (const char* sql : kStatements) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
      statements.push_back(st);
    }
  }
  ~RawReader() {
    for (auto* st : statements) sqlite3_finalize(st);
    sqlite3_close(db);
  }
};

void BM_FetchCanvasData(benchmark::State& state) {
  auto& p = project();
  nlohmann::json json = {{"projectId", "p"}};
  // The arguments are made once outside the rounds and fetch_canvas_data is called directly, so
  // neither dispatch nor parsing of JSON text counts towards our side.
  vc::Args args{json, "fetch_canvas_data"};
  RawReader raw;
  size_t answer_bytes = 0;
  vc::bench::run_pair(
      state, "fetch_canvas_data (2,000 scenes) / raw read", 1.5, 21,
      [&] {
        std::string answer = vc::fetch_canvas_data(p.app, args);
        answer_bytes = answer.size();
        benchmark::DoNotOptimize(answer);
      },
      [&] { raw_read(raw.db, raw.statements); });
  state.counters["answer_MB"] = static_cast<double>(answer_bytes) / 1e6;
}
BENCHMARK(BM_FetchCanvasData)->Iterations(1)->Unit(benchmark::kMillisecond);

// The home's project list on the same file: its word-count sum over 2,000 scenes
// beside a raw step of the same statement (the goal is also absolute: under 1 ms).
void BM_ListProjects(benchmark::State& state) {
  auto& p = project();
  nlohmann::json json = nlohmann::json::object();
  vc::Args args{json, "list_projects"};
  sqlite3* db = nullptr;
  sqlite3_open_v2((p.dir / "vesprel.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* st = nullptr;
  // The floor takes its columns from the program's own kProjectSelect, so a change there alters
  // this side too. The WHERE and ORDER BY are written here and have to be kept in step by hand.
  std::string sql = std::string(vc::kProjectSelect) + " WHERE p.deleted_at IS NULL ORDER BY p.updated_at DESC";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  vc::bench::run_pair(
      state, "list_projects (2,000 scenes) / raw statement", 1.5, 101,
      [&] { benchmark::DoNotOptimize(vc::list_projects(p.app, args)); },
      [&] {
        while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(st, 7));
        sqlite3_reset(st);
      });
  // run_pair leaves the median in this counter, in milliseconds, so it has to be read after that
  // call.
  double ms = state.counters["ours_ms"];
  std::printf("list_projects (2,000 scenes): %.3f ms per call (goal < 1 ms, %s)\n", ms,
              ms < 1.0 ? "within goal" : "OFF GOAL");
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_ListProjects)->Iterations(1)->Unit(benchmark::kMillisecond);

// A pool of one connection on the project's file with a connection setting made
// on it (nothing for the pool as the program opens it), and one worker: the
// reads run there, as commands do, so that neither side sorts in the heap of
// the benchmark's own thread, which earlier benchmarks left warm.
struct SettingApp {
  vc::App app;
  SettingApp(const char* pragma) {
    app.data_dir = project().dir;
    vc::PoolSettings one;
    one.max_connections = 1;
    app.pool = vc::open_pool(vc::database_path(app.data_dir), one);
    if (pragma) {
      // Held for this block alone, because the commands need the pool's single connection.
      vc::Connection c = vc::acquire(*app.pool);
      vc::exec_script(c, pragma);
    }
    vc::start_workers(app.tasks, 1);
  }
  // The workers stop before app is destroyed. The directory stays, as it belongs to Project.
  ~SettingApp() { vc::stop_workers(app.tasks); }
  void run(vc::CommandFn command, vc::Args& args) {
    vc::bench::on_worker(app.tasks, [&] { benchmark::DoNotOptimize(command(app, args)); });
  }
};

// Connection settings that might serve the large reads, each measured on the
// three reads against the same read on a connection as the program opens it.
void BM_ConnectionSettings(benchmark::State& state) {
  project();
  nlohmann::json by_project = {{"projectId", "p"}}, none = nlohmann::json::object();
  struct Read {
    const char* name;
    vc::CommandFn run;
    // A reference, so by_project and none must be declared before the table and outlive it.
    const nlohmann::json& json;
    int rounds;
  };
  const Read reads[] = {{"list_project_scenes", vc::list_project_scenes, by_project, 15},
                        {"fetch_canvas_data", vc::fetch_canvas_data, by_project, 15},
                        {"list_projects", vc::list_projects, none, 101}};
  // Each setting against the connection as the program opens it, then the
  // memory-mapped reads on top of temp_store (both kept would need both to help).
  struct Setting {
    const char* with;
    const char* baseline;
  };
  const Setting settings[] = {
      {"PRAGMA temp_store = MEMORY", nullptr},
      {"PRAGMA cache_size = -65536", nullptr},
      {"PRAGMA mmap_size = 268435456", nullptr},
      {"PRAGMA temp_store = MEMORY; PRAGMA mmap_size = 268435456", "PRAGMA temp_store = MEMORY"}};
  for (const Setting& setting : settings) {
    SettingApp with(setting.with), baseline(setting.baseline);
    for (const Read& read : reads) {
      vc::Args args{read.json, read.name};
      // A goal of 1.0 counts a setting as within goal when its median is no slower than the
      // baseline's: 9 ms against 10 ms gives 0.9 and passes, 11 ms gives 1.1 and doesn't.
      auto ratio = vc::bench::interleaved(
          std::string(read.name) + " with " + setting.with + " / " + (setting.baseline ? setting.baseline : "without"),
          1.0, read.rounds, [&] { with.run(read.run, args); }, [&] { baseline.run(read.run, args); });
      // Counters are overwritten by each call, so the benchmark's own report shows the last of the
      // 12 ratios; the printed lines keep them all.
      vc::bench::print_ratio(state, ratio);
    }
  }
  // The library expects its state loop to be run. The work above is timed by interleaved, so the
  // time reported for this empty loop means nothing.
  for (auto _ : state) {
  }
}
BENCHMARK(BM_ConnectionSettings)->Iterations(1)->Unit(benchmark::kMillisecond);

size_t resident_bytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    // The second number in statm is the resident size in pages, hence the page size below: 25,600
    // pages of 4,096 bytes are 104,857,600 bytes. A file that can't be opened or read gives 0.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Resident memory before and after large answers sent through the dispatcher on
// the program's workers (the canvas data and the scene list, several at a time,
// as a busy page asks for them): what the process keeps once they are gone.
void BM_MemoryAfterLargeAnswers(benchmark::State& state) {
  auto& p = project();
  vc::App app;
  app.data_dir = p.dir;
  app.pool = vc::open_pool(vc::database_path(p.dir));
  vc::start_workers(app.tasks, vc::default_worker_count());
  auto call_all = [&](int copies) {
    // Set to the full count before anything is sent, so a quick answer can't bring it to zero
    // early: copies = 4 gives 8, one for each of the two commands per copy.
    std::atomic<int> pending{2 * copies};
    std::atomic<size_t> bytes{0};
    for (int i = 0; i < copies; ++i)
      for (std::string_view command : {"fetch_canvas_data", "list_project_scenes"})
        vc::dispatch(app, command, R"({"projectId":"p"})", [&](bool, std::string text) {
          bytes += text.size();
          if (pending.fetch_sub(1) == 1) pending.notify_one();
        });
    for (int left = pending.load(); left != 0; left = pending.load()) pending.wait(left);
    return bytes.load();
  };
  vc::dispatch(app, "list_projects", "{}", [](bool, std::string) {});
  size_t before = resident_bytes(), peak = 0, answered = 0;
  for (auto _ : state)
    for (int round = 0; round < 4; ++round) {
      answered += call_all(4);
      // The highest of four readings, each taken after a round's answers have arrived.
      peak = std::max(peak, resident_bytes());
    }
  size_t after = resident_bytes();
  // Both sizes become doubles before the subtraction: as size_t, a process that had shrunk would
  // wrap to a huge figure instead of giving a negative one, which counts as within goal.
  double kept_mb = (static_cast<double>(after) - static_cast<double>(before)) / 1e6;
  std::printf(
      "memory after %.0f MB of large answers: %.1f MB kept (before %.1f MB, after %.1f MB, peak %.1f MB; goal "
      "<= 64 MB, %s)\n",
      static_cast<double>(answered) / 1e6, kept_mb, static_cast<double>(before) / 1e6, static_cast<double>(after) / 1e6,
      static_cast<double>(peak) / 1e6, kept_mb <= 64 ? "within goal" : "OFF GOAL");
  state.counters["kept_MB"] = kept_mb;
  vc::stop_workers(app.tasks);
}
BENCHMARK(BM_MemoryAfterLargeAnswers)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
