#include "lib/task_pool.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <system_error>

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

namespace {

// Joins the own threads whose tasks have ended (pool.mutex held). Each says so as
// its very last step, so the join returns at once.
void join_finished(TaskPool& pool) {
  for (std::thread::id id : pool.own_finished) {
    auto it = std::find_if(pool.own_threads.begin(), pool.own_threads.end(),
                           [id](const std::thread& t) { return t.get_id() == id; });
    if (it == pool.own_threads.end()) continue;
    it->join();
    pool.own_threads.erase(it);
  }
  pool.own_finished.clear();
}

}  // namespace

void spawn_own_thread(TaskPool& pool, std::function<void()> task) {
  std::lock_guard lock(pool.mutex);
  join_finished(pool);
  // Shared so that the task survives a thread that could not be started.
  auto shared = std::make_shared<std::function<void()>>(std::move(task));
  try {
    pool.own_threads.emplace_back([&pool, shared] {
      (*shared)();
      *shared = nullptr;
      std::lock_guard done(pool.mutex);
      pool.own_finished.push_back(std::this_thread::get_id());
    });
  } catch (const std::system_error&) {
    // The system has no thread to give: the task waits for a worker rather than
    // being lost, with its caller never answered.
    pool.queue.push_back([shared] { (*shared)(); });
    pool.ready.notify_one();
  }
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
  // Joined, not merely told: a thread that has said it is done may still be
  // running its last instructions, and the pool is freed after this returns.
  std::list<std::thread> own;
  {
    std::lock_guard lock(pool.mutex);
    own.swap(pool.own_threads);
  }
  for (auto& t : own) t.join();
  std::lock_guard lock(pool.mutex);
  pool.own_finished.clear();
}

}  // namespace vc
