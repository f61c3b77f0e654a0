// The worker threads, and the threads of their own that the network commands run on.
#include "lib/task_pool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vc {
namespace {

// How long a test waits for what should take milliseconds: a pool that loses a
// wake fails here rather than hanging the run.
constexpr auto kDeadline = std::chrono::seconds(10);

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

// Tasks pushed from many threads at once, far more than the queue has room for,
// each run exactly once; stopping first finishes every task still queued.
TEST(TaskPool, EveryTaskRunsOnceAndStopFinishesTheQueue) {
  TaskPool pool;
  start_workers(pool, 4);
  constexpr int kSenders = 8, kEach = 5000;
  std::vector<std::atomic<int>> runs(kSenders * kEach);
  std::vector<std::thread> senders;
  for (int t = 0; t < kSenders; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) spawn(pool, [&runs, n = t * kEach + i] { runs[n].fetch_add(1); });
    });
  for (auto& s : senders) s.join();
  stop_workers(pool);
  int wrong = 0;
  for (auto& r : runs) wrong += r.load() != 1;
  EXPECT_EQ(wrong, 0);
}

// Senders that each wait for their whole batch before sending the next, as the
// transports' callers do: the workers run dry and go to sleep between batches,
// so a wake that is lost or left in flight leaves a sender waiting for ever.
// Some tasks start another from their worker, and batches vary in size, so
// wakes come both from senders and from workers, alone and in bursts.
TEST(TaskPool, SendersWaitingForEachBatchAreAlwaysAnswered) {
  TaskPool pool;
  start_workers(pool, 4);
  constexpr int kSenders = 6, kBatches = 400;
  auto batch_size = [](int sender, int batch) { return 1 + (batch * 7 + sender) % 40; };
  std::atomic<int> ran{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < kSenders; ++t)
    senders.emplace_back([&, t] {
      std::atomic<int> pending{0};
      auto task = [&ran, &pending] {
        ran.fetch_add(1);
        if (pending.fetch_sub(1) == 1) pending.notify_one();
      };
      for (int b = 0; b < kBatches; ++b) {
        int size = batch_size(t, b);
        pending.store(size);
        for (int i = 0; i < size; ++i) {
          if (i % 5 == 4)
            spawn(pool, [&pool, task] { spawn(pool, task); });
          else
            spawn(pool, task);
        }
        for (int left = pending.load(); left != 0; left = pending.load()) pending.wait(left);
      }
    });
  int expected = 0;
  for (int t = 0; t < kSenders; ++t)
    for (int b = 0; b < kBatches; ++b) expected += batch_size(t, b);
  for (auto& s : senders) s.join();
  EXPECT_EQ(ran.load(), expected);
  stop_workers(pool);
}

// A task started from a worker goes to that worker's own queue; while the
// worker is busy another must take it from there, or the two wait for ever.
TEST(TaskPool, ATaskQueuedBehindABusyWorkerIsTakenByAnother) {
  TaskPool pool;
  start_workers(pool, 2);
  int taken = 0;
  for (int round = 0; round < 200; ++round) {
    auto released = std::make_shared<std::promise<void>>();
    auto done = std::make_shared<std::promise<bool>>();
    auto taken_in_time = done->get_future();
    spawn(pool, [&pool, released, done] {
      auto ran = released->get_future();
      spawn(pool, [released] { released->set_value(); });
      done->set_value(ran.wait_for(kDeadline) == std::future_status::ready);
    });
    if (!taken_in_time.get()) break;
    ++taken;
  }
  stop_workers(pool);
  EXPECT_EQ(taken, 200) << "the task behind the busy worker was left waiting";
}

// Waits until every worker sleeps, listed as idle.
bool all_idle(TaskPool& pool, size_t workers) {
  auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (pool.idle_count.load() != workers) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A task that starts another from its worker: the spawn wakes a sleeper, but the
// worker, done at once, takes the new task from its own queue first, so the
// woken one mostly finds nothing.
bool take_own_child(TaskPool& pool) {
  auto done = std::make_shared<std::promise<void>>();
  auto child_ran = done->get_future();
  spawn(pool, [&pool, done] { spawn(pool, [done] { done->set_value(); }); });
  return child_ran.wait_for(kDeadline) == std::future_status::ready;
}

// `size` tasks sent at once, each holding its worker until all of them run
// together: true when they met before the deadline.
bool burst_meets(TaskPool& pool, int size) {
  struct Meeting {
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0, left = 0;
    bool given_up = false;
  };
  auto meeting = std::make_shared<Meeting>();
  for (int i = 0; i < size; ++i)
    spawn(pool, [meeting, size] {
      std::unique_lock lock(meeting->m);
      ++meeting->arrived;
      meeting->cv.notify_all();
      meeting->cv.wait(lock, [&] { return meeting->arrived == size || meeting->given_up; });
      ++meeting->left;
      meeting->cv.notify_all();
    });
  std::unique_lock lock(meeting->m);
  bool met = meeting->cv.wait_for(lock, kDeadline, [&] { return meeting->arrived == size; });
  // Let the held tasks go, and those never started run once a worker is free.
  meeting->given_up = true;
  meeting->cv.notify_all();
  meeting->cv.wait(lock, [&] { return meeting->left == size; });
  return met;
}

// Bursts of two tasks up to one a worker, each sent while every worker sleeps
// and right after a round in which a woken worker found its task taken: every
// task of a burst runs at once, so each woken worker passes the wake on while
// tasks are queued, and a spawn is not held back by a wake that ended. Once the
// pool is idle again no wake is left counted: one counted for ever would keep
// spawns from waking anyone.
TEST(TaskPool, ABurstReachesEveryWorkerAndLeavesNoWakeCounted) {
  constexpr int kWorkers = 4;
  TaskPool pool;
  start_workers(pool, kWorkers);
  for (int round = 0; round < 20 && !::testing::Test::HasFailure(); ++round) {
    for (int size = 2; size <= kWorkers && !::testing::Test::HasFailure(); ++size) {
      EXPECT_TRUE(all_idle(pool, kWorkers));
      EXPECT_TRUE(take_own_child(pool));
      EXPECT_TRUE(all_idle(pool, kWorkers));
      EXPECT_EQ(pool.waking.load(), 0u) << "after a woken worker found nothing, round " << round;
      EXPECT_TRUE(burst_meets(pool, size)) << size << " tasks at once, round " << round;
      EXPECT_TRUE(all_idle(pool, kWorkers));
      EXPECT_EQ(pool.waking.load(), 0u) << "after " << size << " tasks at once, round " << round;
    }
  }
  stop_workers(pool);
}

// Every worker held up while one thread queues several queues' worth of tasks,
// and stopping begun before the workers are let go: the tasks beyond the
// sender's queue wait elsewhere, and stopping still runs each of them once.
TEST(TaskPool, AFullQueueOverflowsAndStopRunsEveryQueuedTaskOnce) {
  constexpr int kWorkers = 3;
  constexpr int kTasks = 3 * TaskRing::kSlots + 5;
  TaskPool pool;
  start_workers(pool, kWorkers);
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  std::atomic<int> held{0};
  for (int i = 0; i < kWorkers; ++i)
    spawn(pool, [&held, opened] {
      held.fetch_add(1);
      held.notify_one();
      opened.wait();
    });
  for (int h = held.load(); h != kWorkers; h = held.load()) held.wait(h);
  std::vector<std::atomic<int>> runs(kTasks);
  for (int i = 0; i < kTasks; ++i) spawn(pool, [&runs, i] { runs[i].fetch_add(1); });
  std::thread opener([&] {
    while (!pool.stopping.load()) std::this_thread::yield();
    gate.set_value();
  });
  stop_workers(pool);
  opener.join();
  int wrong = 0;
  for (auto& r : runs) wrong += r.load() != 1;
  EXPECT_EQ(wrong, 0);
}

// A task owns what it holds: moved along the queue, run, and destroyed once.
TEST(TaskPool, TaskStateIsDestroyedOnce) {
  auto held = std::make_shared<int>(7);
  {
    TaskPool pool;
    start_workers(pool, 2);
    for (int i = 0; i < 3000; ++i) spawn(pool, [held] { EXPECT_EQ(*held, 7); });
    stop_workers(pool);
  }
  EXPECT_EQ(held.use_count(), 1);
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
