// The worker threads, and the threads of their own that the network commands run on.
#include "lib/task_pool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>

namespace vc {
namespace {

// The process's mapped address space in bytes.
rlim_t mapped_bytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  rlim_t kb = 0;
  while (status >> key)
    if (key == "VmSize:" && status >> kb) break;
  return kb * 1024;
}

TEST(TaskPool, StopWaitsForTheTasksOnTheirOwnThreads) {
  TaskPool pool;
  start_workers(pool, 2);
  std::atomic<int> done{0};
  for (int i = 0; i < 20; ++i)
    spawn_own_thread(pool, [&done, i] {
      std::this_thread::sleep_for(std::chrono::milliseconds(i % 3));
      ++done;
    });
  stop_workers(pool);
  EXPECT_EQ(done.load(), 20);
}

TEST(TaskPoolDeathTest, WithoutAThreadToBeHadTheTaskRunsOnAWorker) {
  EXPECT_EXIT(
      {
        TaskPool pool;
        start_workers(pool, 1);
        std::promise<void> warm;
        spawn(pool, [&warm] { warm.set_value(); });
        warm.get_future().wait();
        // Too little address space left for the stack of another thread.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = mapped_bytes() + (1 << 20);
        setrlimit(RLIMIT_AS, &limit);
        std::atomic<bool> ran{false};
        spawn_own_thread(pool, [&ran] { ran = true; });
        stop_workers(pool);
        std::_Exit(ran ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vc
