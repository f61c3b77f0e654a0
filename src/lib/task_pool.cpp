#include "lib/task_pool.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace vc {

size_t default_worker_count() { return std::max<size_t>(8, std::thread::hardware_concurrency()); }

namespace {

bool push_ring(TaskRing& ring, Task& task) {
  size_t at = ring.head.load(std::memory_order_relaxed);
  for (;;) {
    auto& slot = ring.slots[at % TaskRing::kSlots];
    size_t seq = slot.sequence.load(std::memory_order_acquire);
    auto diff = static_cast<std::ptrdiff_t>(seq) - static_cast<std::ptrdiff_t>(at);
    if (diff == 0) {
      if (ring.head.compare_exchange_weak(at, at + 1, std::memory_order_relaxed)) {
        slot.task = std::move(task);
        slot.sequence.store(at + 1, std::memory_order_release);
        return true;
      }
    } else if (diff < 0) {
      return false;  // full
    } else {
      at = ring.head.load(std::memory_order_relaxed);
    }
  }
}

bool pop_ring(TaskRing& ring, Task& out) {
  size_t at = ring.tail.load(std::memory_order_relaxed);
  for (;;) {
    auto& slot = ring.slots[at % TaskRing::kSlots];
    size_t seq = slot.sequence.load(std::memory_order_acquire);
    auto diff = static_cast<std::ptrdiff_t>(seq) - static_cast<std::ptrdiff_t>(at + 1);
    if (diff == 0) {
      if (ring.tail.compare_exchange_weak(at, at + 1, std::memory_order_relaxed)) {
        out = std::move(slot.task);
        slot.sequence.store(at + TaskRing::kSlots, std::memory_order_release);
        return true;
      }
    } else if (diff < 0) {
      return false;  // empty
    } else {
      at = ring.tail.load(std::memory_order_relaxed);
    }
  }
}

bool pop_task(TaskPool& pool, Task& out) {
  if (pop_ring(pool.ring, out)) return true;
  if (pool.overflow_count.load() == 0) return false;
  std::lock_guard lock(pool.overflow_mutex);
  if (pool.overflow.empty()) return false;
  out = std::move(pool.overflow.front());
  pool.overflow.pop_front();
  pool.overflow_count.fetch_sub(1);
  return true;
}

void wake_one_if_sleeping(TaskPool& pool) {
  // Pairs with the fence of a worker going to sleep: either it sees the new task
  // when it looks once more, or we see it counted as sleeping and wake it.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (pool.sleeping.load() > 0) {
    pool.wake.fetch_add(1);
    pool.wake.notify_one();
  }
}

void work(TaskPool& pool) {
  Task task;
  for (;;) {
    if (pop_task(pool, task)) {
      task();
      task = Task();
      continue;
    }
    uint32_t seen = pool.wake.load();
    pool.sleeping.fetch_add(1);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (pop_task(pool, task)) {
      pool.sleeping.fetch_sub(1);
      task();
      task = Task();
      continue;
    }
    // Stopping with nothing left: done (queued tasks are finished first).
    if (pool.stopping.load()) {
      pool.sleeping.fetch_sub(1);
      return;
    }
    pool.wake.wait(seen);
    pool.sleeping.fetch_sub(1);
  }
}

}  // namespace

void start_workers(TaskPool& pool, size_t count) {
  pool.stopping.store(false);
  for (size_t i = 0; i < count; ++i) pool.workers.emplace_back([&pool] { work(pool); });
}

void spawn(TaskPool& pool, Task task) {
  if (!push_ring(pool.ring, task)) {
    std::lock_guard lock(pool.overflow_mutex);
    pool.overflow.push_back(std::move(task));
    pool.overflow_count.fetch_add(1);
  }
  wake_one_if_sleeping(pool);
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
    spawn(pool, [shared] { (*shared)(); });
  }
}

void stop_workers(TaskPool& pool) {
  pool.stopping.store(true);
  pool.wake.fetch_add(1);
  pool.wake.notify_all();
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
