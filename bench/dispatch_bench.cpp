// The dispatcher's own cost: a command sent from 8 threads at once, in batches,
// through name lookup, task start, argument parsing and the answer, beside the
// same command run inline on 8 threads (ours must keep at least half its rate).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "db/schema.h"
#include "interleaved.h"
#include "lib/app.h"
#include "lib/dispatch.h"

namespace {

struct DispatchApp {
  std::filesystem::path dir;
  vc::App app;
  DispatchApp() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vesprel-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    app.data_dir = dir;
    app.pool = vc::init_database(vc::database_path(dir));
    vc::start_workers(app.tasks, vc::default_worker_count());
  }
  ~DispatchApp() {
    vc::stop_workers(app.tasks);
    app.pool.reset();
    std::filesystem::remove_all(dir);
  }
};

DispatchApp& dispatch_app() {
  static DispatchApp a;
  return a;
}

constexpr int kThreads = 8;
constexpr int kBatch = 64;

// Runs `body` on 8 threads at once and waits for all of them.
template <class F>
void on_threads(F&& body) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(body);
  for (auto& t : threads) t.join();
}

// Ours: each thread sends batches of one command through the dispatcher and
// waits for all their answers. The floor: each thread runs the same command
// inline (argument reading, the command, the answer), with no task pool between.
void dispatch_pair(benchmark::State& state, std::string name, std::string_view command, const std::string& args,
                   bool ok_expected, int per_thread) {
  auto& app = dispatch_app().app;
  const vc::CommandEntry* entry = vc::find_command_entry(command);
  std::atomic<int> failures{0};
  vc::AnswerFn check = [&](bool ok, std::string text) {
    if (ok != ok_expected || text.empty()) failures.fetch_add(1);
  };
  vc::bench::run_pair(
      state, std::move(name), 2.0, 15,
      [&] {
        on_threads([&] {
          std::atomic<int> pending{0};
          for (int sent = 0; sent < per_thread; sent += kBatch) {
            pending.store(kBatch);
            for (int i = 0; i < kBatch; ++i)
              vc::dispatch(app, command, args, [&](bool ok, std::string text) {
                check(ok, std::move(text));
                if (pending.fetch_sub(1) == 1) pending.notify_one();
              });
            for (int left = pending.load(); left != 0; left = pending.load()) pending.wait(left);
          }
        });
      },
      [&] {
        on_threads([&] {
          for (int i = 0; i < per_thread; ++i) vc::run_command(app, *entry, args, check);
        });
      });
  if (failures.load()) state.SkipWithError("a command answered otherwise than expected");
  state.counters["ours_per_s"] = kThreads * per_thread / (state.counters["ours_ms"] / 1e3);
}

// The argument check fails before any database work.
void BM_DispatchTrivialCommand(benchmark::State& state) {
  dispatch_pair(state, "dispatch of an argument failure, 8 threads: pool / inline", "fetch_canvas_data",
                "{\"project_id\":\"p\"}", false, 64 * kBatch);
}
BENCHMARK(BM_DispatchTrivialCommand)->Iterations(1)->Unit(benchmark::kMillisecond);

// The smallest successful command with SQL: the project list of an empty file.
void BM_DispatchEmptyProjectList(benchmark::State& state) {
  dispatch_pair(state, "dispatch of list_projects on an empty file, 8 threads: pool / inline", "list_projects", "{}",
                true, 8 * kBatch);
}
BENCHMARK(BM_DispatchEmptyProjectList)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FindCommand(benchmark::State& state) {
  const std::string_view names[] = {"fetch_canvas_data", "list_projects", "get_book", "getBook", "delete_backup"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(vc::find_command(names[i++ % 5]));
}
BENCHMARK(BM_FindCommand);

}  // namespace
