// The dispatcher's own cost: a trivial command (its argument check fails before any
// database work) sent from 8 threads at once, in batches, through name lookup,
// task start, argument parsing and the answer. Figure: commands per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "db/schema.h"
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

constexpr int kBatch = 64;

// Sends batches of one command and waits for all its answers; `ok` is the outcome
// every answer must have.
void dispatch_batches(benchmark::State& state, std::string_view command, const std::string& args, bool ok_expected) {
  auto& app = dispatch_app().app;
  std::atomic<int> pending{0};
  std::atomic<int> failures{0};
  for (auto _ : state) {
    pending.store(kBatch);
    for (int i = 0; i < kBatch; ++i) {
      vc::dispatch(app, command, args, [&](bool ok, std::string text) {
        if (ok != ok_expected || text.empty()) failures.fetch_add(1);
        if (pending.fetch_sub(1) == 1) pending.notify_one();
      });
    }
    for (int left = pending.load(); left != 0; left = pending.load()) pending.wait(left);
  }
  if (failures.load()) state.SkipWithError("a command answered otherwise than expected");
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// The argument check fails before any database work (the failure is thrown and
// answered as text, as every command failure is).
void BM_DispatchTrivialCommand(benchmark::State& state) {
  dispatch_batches(state, "fetch_canvas_data", "{\"project_id\":\"p\"}", false);
}
BENCHMARK(BM_DispatchTrivialCommand)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The smallest successful command with SQL: the project list of an empty file.
void BM_DispatchEmptyProjectList(benchmark::State& state) { dispatch_batches(state, "list_projects", "{}", true); }
BENCHMARK(BM_DispatchEmptyProjectList)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FindCommand(benchmark::State& state) {
  const std::string_view names[] = {"fetch_canvas_data", "list_projects", "get_book", "getBook", "delete_backup"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(vc::find_command(names[i++ % 5]));
}
BENCHMARK(BM_FindCommand);

}  // namespace
