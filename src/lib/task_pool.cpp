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

constexpr size_t kNoQueue = static_cast<size_t>(-1);

// The queue this thread pushes to: a worker's own, or one given out in turn to
// each other thread the first time it spawns on this pool.
thread_local const TaskPool* home_pool = nullptr;
thread_local size_t home_index = 0;

size_t home_queue(TaskPool& pool) {
  if (pool.queues.empty()) return kNoQueue;
  if (home_pool != &pool) {
    home_pool = &pool;
    home_index = pool.next_home.fetch_add(1, std::memory_order_relaxed);
  }
  return home_index % pool.queues.size();
}

// The worker's own queue first, then the others' in turn, then the overflow.
bool pop_task(TaskPool& pool, size_t self, Task& out) {
  size_t n = pool.queues.size();
  for (size_t i = 0; i < n; ++i)
    if (pop_ring(pool.queues[(self + i) % n]->ring, out)) return true;
  if (pool.overflow_count.load() == 0) return false;
  std::lock_guard lock(pool.overflow_mutex);
  if (pool.overflow.empty()) return false;
  out = std::move(pool.overflow.front());
  pool.overflow.pop_front();
  pool.overflow_count.fetch_sub(1);
  return true;
}

size_t ring_size(const TaskRing& ring) {
  size_t head = ring.head.load();
  size_t tail = ring.tail.load();
  return head > tail ? head - tail : 0;
}

// Tasks pushed and not yet taken (a close count: pushes and pops go on meanwhile).
size_t queued_tasks(TaskPool& pool) {
  size_t queued = pool.overflow_count.load();
  for (auto& q : pool.queues) queued += ring_size(q->ring);
  return queued;
}

// A sleeper's word: what woke it.
constexpr uint32_t kAsleep = 0, kWoken = 1, kStopping = 2;

// Takes `it` off the idle list, idle_mutex held (the list's order means nothing).
void remove_idle(TaskPool& pool, std::vector<size_t>::iterator it) {
  *it = pool.idle.back();
  pool.idle.pop_back();
  pool.idle_count.store(pool.idle.size());
}

// Takes the listed sleeper `it` off the list and wakes it (idle_mutex held, so
// that a worker taking itself off the list sees either its listing or its wake).
void wake_listed(TaskPool& pool, std::vector<size_t>::iterator it) {
  WorkerQueue& q = *pool.queues[*it];
  remove_idle(pool, it);
  pool.waking.fetch_add(1);
  q.listed.store(false);
  q.word.store(kWoken);
  q.word.notify_one();
}

// Wakes `preferred` if it sleeps (a spawn's home worker). Else, unless a spawn
// finds a woken worker yet to take a task (that one wakes the next itself), up
// to `count` sleepers: first those whose own queue holds tasks, so they find them
// without taking from another's, then the last listed.
void wake_sleepers(TaskPool& pool, size_t count, size_t preferred, bool unless_waking) {
  std::lock_guard lock(pool.idle_mutex);
  auto& idle = pool.idle;
  auto it = std::find(idle.begin(), idle.end(), preferred);
  if (it != idle.end()) return wake_listed(pool, it);
  if (unless_waking && pool.waking.load() > 0) return;
  for (; count > 0 && !idle.empty(); --count) {
    it = std::find_if(idle.begin(), idle.end(), [&](size_t q) { return ring_size(pool.queues[q]->ring) > 0; });
    wake_listed(pool, it != idle.end() ? it : idle.end() - 1);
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
  if (queued > 0) wake_sleepers(pool, std::min<size_t>(queued, 2), kNoQueue, false);
}

void list_idle(TaskPool& pool, size_t self) {
  std::lock_guard lock(pool.idle_mutex);
  pool.idle.push_back(self);
  pool.idle_count.store(pool.idle.size());
  pool.queues[self]->listed.store(true);
}

// False when a spawn has taken the worker off the list to wake it.
bool unlist_idle(TaskPool& pool, size_t self) {
  std::lock_guard lock(pool.idle_mutex);
  auto it = std::find(pool.idle.begin(), pool.idle.end(), self);
  if (it == pool.idle.end()) return false;
  remove_idle(pool, it);
  pool.queues[self]->listed.store(false);
  return true;
}

// A worker that runs dry gives up the processor a few times before it sleeps: a
// sender waiting for its answers usually sends again within that, and the worker
// then takes the task without a sleep and a wake, each a system call and a
// switch of threads.
bool pop_task_soon(TaskPool& pool, size_t self, Task& out) {
  constexpr int kYields = 16;
  for (int i = 0; i < kYields; ++i) {
    if (pop_task(pool, self, out)) return true;
    std::this_thread::yield();
  }
  return pop_task(pool, self, out);
}

void work(TaskPool& pool, size_t self) {
  home_pool = &pool;
  home_index = self;
  std::atomic<uint32_t>& word = pool.queues[self]->word;
  Task task;
  bool woken = false;
  for (;;) {
    if (!pop_task_soon(pool, self, task)) {
      // Woken for a task another worker took: the wake is spent, and the look
      // below (after the fence) catches any task whose spawn saw it in flight.
      if (woken) pool.waking.fetch_sub(1);
      woken = false;
      word.store(kAsleep);
      list_idle(pool, self);
      // Pairs with the fence of a spawn: either it sees us listed and wakes us,
      // or we see its task when we look once more, in every queue.
      std::atomic_thread_fence(std::memory_order_seq_cst);
      if (pop_task(pool, self, task)) {
        woken = !unlist_idle(pool, self) && word.load() == kWoken;
      } else if (pool.stopping.load()) {
        // Stopping with nothing left: done (queued tasks are finished first).
        unlist_idle(pool, self);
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
  // Every queue exists before any worker looks at the others'.
  for (size_t i = 0; i < count; ++i) pool.queues.push_back(std::make_unique<WorkerQueue>());
  for (size_t i = 0; i < count; ++i) pool.workers.emplace_back([&pool, i] { work(pool, i); });
}

void spawn(TaskPool& pool, Task task) {
  size_t home = home_queue(pool);
  if (home == kNoQueue || !push_ring(pool.queues[home]->ring, task)) {
    std::lock_guard lock(pool.overflow_mutex);
    pool.overflow.push_back(std::move(task));
    pool.overflow_count.fetch_add(1);
  }
  // Pairs with the fence of a worker going to sleep (see work), and with that of
  // a woken worker clearing `waking` (see pass_wake_on): one of the two sides
  // always sees the other, so no task waits while every worker sleeps. Waking
  // the home's worker as well only adds wakes; any woken worker looks in every
  // queue.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  bool home_sleeps = home != kNoQueue && pool.queues[home]->listed.load();
  if (home_sleeps || (pool.idle_count.load() > 0 && pool.waking.load() == 0)) wake_sleepers(pool, 1, home, true);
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
    for (size_t q : pool.idle) {
      pool.queues[q]->listed.store(false);
      pool.queues[q]->word.store(kStopping);
      pool.queues[q]->word.notify_one();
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
