#include "lib/task_pool.h"

#include <algorithm>

namespace vc {

size_t default_worker_count() { return std::max<size_t>(8, std::thread::hardware_concurrency()); }

void start_workers(TaskPool& pool, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    pool.workers.emplace_back([&pool] {
      for (;;) {
        std::function<void()> task;
        {
          std::unique_lock lock(pool.mutex);
          pool.ready.wait(lock, [&] { return pool.stopping || !pool.queue.empty(); });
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
  {
    std::lock_guard lock(pool.mutex);
    pool.queue.push_back(std::move(task));
  }
  pool.ready.notify_one();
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
}

}  // namespace vc
