#include "lib/task_pool.h"

#include <algorithm>
#include <condition_variable>

namespace vc {

size_t default_worker_count() { return std::max<size_t>(8, std::thread::hardware_concurrency()); }

void start_workers(TaskPool& pool, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    pool.workers.emplace_back([&pool] {
      for (;;) {
        std::function<void()> task;
        {
          std::unique_lock lock(pool.mutex);
          if (pool.queue.empty() && !pool.stopping) {
            ++pool.idle_workers;
            pool.ready.wait(lock, [&] { return pool.stopping || !pool.queue.empty(); });
            --pool.idle_workers;
          }
          if (pool.queue.empty()) return;
          task = std::move(pool.queue.front());
          pool.queue.pop_front();
        }
        task();
      }
    });
  }
}

void spawn(TaskPool& pool, std::function<void()> task) {
  bool wake;
  {
    std::lock_guard lock(pool.mutex);
    pool.queue.push_back(std::move(task));
    // A worker that is not asleep looks at the queue before it sleeps, so only a
    // sleeping one needs the (costly) wake-up.
    wake = pool.idle_workers > 0;
  }
  if (wake) pool.ready.notify_one();
}

void spawn_own_thread(TaskPool& pool, std::function<void()> task) {
  {
    std::lock_guard lock(pool.mutex);
    ++pool.own_threads;
  }
  std::thread([&pool, task = std::move(task)]() mutable {
    task();
    task = nullptr;
    // Told only when this thread has fully ended, so stop_workers may free the pool.
    std::unique_lock lock(pool.mutex);
    --pool.own_threads;
    std::notify_all_at_thread_exit(pool.ready, std::move(lock));
  }).detach();
}

void stop_workers(TaskPool& pool) {
  {
    std::lock_guard lock(pool.mutex);
    pool.stopping = true;
  }
  pool.ready.notify_all();
  for (auto& w : pool.workers)
    if (w.joinable()) w.join();
  pool.workers.clear();
  std::unique_lock lock(pool.mutex);
  pool.ready.wait(lock, [&] { return pool.own_threads == 0; });
}

}  // namespace vc
