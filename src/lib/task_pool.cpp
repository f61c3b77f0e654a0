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

// Tasks pushed and not yet taken (a close count: pushes and pops go on meanwhile).
size_t queued_tasks(TaskPool& pool) {
  size_t head = pool.ring.head.load();
  size_t tail = pool.ring.tail.load();
  return (head > tail ? head - tail : 0) + pool.overflow_count.load();
}

// A sleeper's word: what woke it.
constexpr uint32_t kAsleep = 0, kWoken = 1, kStopping = 2;

// Wakes up to `count` sleepers, the last listed first; a spawn wakes none while
// a woken worker has yet to take a task (that one wakes the next itself). The
// notify is made under the lock: a worker only leaves for good after taking it,
// so its word is still there.
void wake_sleepers(TaskPool& pool, size_t count, bool unless_waking) {
  std::lock_guard lock(pool.idle_mutex);
  if (unless_waking && pool.waking.load() > 0) return;
  for (; count > 0 && !pool.idle.empty(); --count) {
    pool.waking.fetch_add(1);
    std::atomic<uint32_t>* word = pool.idle.back();
    pool.idle.pop_back();
    pool.idle_count.store(pool.idle.size());
    word->store(kWoken);
    word->notify_one();
  }
}

// The woken worker has taken a task: its wake is no longer in flight, and what
// is still queued gets up to two more sleepers (so a burst reaches every worker
// in a few steps). Pairs with the fence of a spawn that found wakes in flight:
// either it sees this one ended and wakes a sleeper itself, or we see its task.
void pass_wake_on(TaskPool& pool) {
  pool.waking.fetch_sub(1);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  size_t queued = queued_tasks(pool);
  if (queued > 0) wake_sleepers(pool, std::min<size_t>(queued, 2), false);
}

void list_idle(TaskPool& pool, std::atomic<uint32_t>& word) {
  std::lock_guard lock(pool.idle_mutex);
  pool.idle.push_back(&word);
  pool.idle_count.store(pool.idle.size());
}

// False when a spawn has taken the worker off the list to wake it.
bool unlist_idle(TaskPool& pool, std::atomic<uint32_t>& word) {
  std::lock_guard lock(pool.idle_mutex);
  auto it = std::find(pool.idle.begin(), pool.idle.end(), &word);
  if (it == pool.idle.end()) return false;
  pool.idle.erase(it);
  pool.idle_count.store(pool.idle.size());
  return true;
}

void work(TaskPool& pool) {
  std::atomic<uint32_t> word{0};
  Task task;
  bool woken = false;
  for (;;) {
    if (!pop_task(pool, task)) {
      // Woken for a task another worker took: the wake is spent, and the look
      // below (after the fence) catches any task whose spawn saw it in flight.
      if (woken) pool.waking.fetch_sub(1);
      woken = false;
      word.store(kAsleep);
      list_idle(pool, word);
      // Pairs with the fence of a spawn: either it sees us listed and wakes us,
      // or we see its task when we look once more.
      std::atomic_thread_fence(std::memory_order_seq_cst);
      if (pop_task(pool, task)) {
        woken = !unlist_idle(pool, word) && word.load() == kWoken;
      } else if (pool.stopping.load()) {
        // Stopping with nothing left: done (queued tasks are finished first).
        unlist_idle(pool, word);
        return;
      } else {
        word.wait(kAsleep);
        woken = word.load() == kWoken;
        continue;
      }
    }
    if (woken) pass_wake_on(pool);
    woken = false;
    task();
    task = Task();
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
  // Pairs with the fence of a worker going to sleep (see work), and with that of
  // a woken worker clearing `waking` (see pass_wake_on): one of the two sides
  // always sees the other, so no task waits while every worker sleeps.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (pool.idle_count.load() > 0 && pool.waking.load() == 0) wake_sleepers(pool, 1, true);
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
  {
    // A worker listed after this sees `stopping` when it looks once more.
    std::lock_guard lock(pool.idle_mutex);
    for (std::atomic<uint32_t>* word : pool.idle) {
      word->store(kStopping);
      word->notify_one();
    }
    pool.idle.clear();
    pool.idle_count.store(0);
  }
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
