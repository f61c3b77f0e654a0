// The worker threads that run commands. Our SQLite calls block, so there are
// enough workers that five slow statements cannot starve the rest.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vc {

// A task held in place: the callable lives inside the task, never on the heap
// (a command's task is started for every request).
class Task {
 public:
  // A command's task: the app, its entry, the request text, the answer and the
  // database generation its page sent.
  static constexpr size_t kCapacity = 144;

  Task() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Task>>>
  Task(F&& f) {  // NOLINT: a task is made from any callable
    using T = std::decay_t<F>;
    static_assert(sizeof(T) <= kCapacity && alignof(T) <= alignof(std::max_align_t), "a task's state must fit in it");
    new (storage_) T(std::forward<F>(f));
    ops_ = &kOps<T>;
  }
  Task(Task&& other) noexcept { take(other); }
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      take(other);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  void operator()() { ops_->run(storage_); }

 private:
  struct Ops {
    void (*run)(void*);
    void (*move_to)(void* from, void* to);
    void (*destroy)(void*);
  };
  template <class T>
  static constexpr Ops kOps = {
      [](void* p) { (*static_cast<T*>(p))(); },
      [](void* from, void* to) {
        new (to) T(std::move(*static_cast<T*>(from)));
        static_cast<T*>(from)->~T();
      },
      [](void* p) { static_cast<T*>(p)->~T(); },
  };

  void take(Task& other) {
    if (other.ops_) other.ops_->move_to(other.storage_, storage_);
    ops_ = std::exchange(other.ops_, nullptr);
  }
  void reset() {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[kCapacity];
  const Ops* ops_ = nullptr;
};

// A bounded queue that many threads push to and pop from without a lock: each
// slot's sequence number says whose turn it is, so a push and a pop only meet on
// the slot they both want.
struct TaskRing {
  static constexpr size_t kSlots = 512;
  struct Slot {
    std::atomic<size_t> sequence;
    Task task;
  };
  std::array<Slot, kSlots> slots;
  alignas(64) std::atomic<size_t> head{0};  // next slot to push to
  alignas(64) std::atomic<size_t> tail{0};  // next slot to pop from

  TaskRing() {
    for (size_t i = 0; i < kSlots; ++i) slots[i].sequence.store(i, std::memory_order_relaxed);
  }
};

// One worker's own queue and the word it sleeps on. Each sending thread pushes
// to one queue, its home, so senders and workers do not all meet on one ring; a
// worker empties its own queue first and takes from the others before it sleeps.
struct WorkerQueue {
  TaskRing ring;
  alignas(64) std::atomic<uint32_t> word{0};  // what woke the worker
  std::atomic<bool> listed{false};            // the worker is in `idle`, not yet woken
};

struct TaskPool {
  std::vector<std::unique_ptr<WorkerQueue>> queues;  // one a worker, made by start_workers
  std::atomic<size_t> next_home{0};                  // sending threads get their home queue in turn
  // Tasks beyond their queue's room wait here (a burst of more than 512 requests).
  std::mutex overflow_mutex;
  std::deque<Task> overflow;
  std::atomic<size_t> overflow_count{0};
  // Workers with nothing to do wait on their own word, listed in `idle`. A spawn
  // wakes its home queue's worker if that one sleeps; otherwise at most one wake
  // is in flight: a spawn wakes a sleeper only while no woken worker has yet to
  // take a task, and that worker wakes the next if more are queued, so a burst
  // spreads over the workers for one wake of the sender's.
  alignas(64) std::atomic<size_t> idle_count{0};
  std::atomic<size_t> waking{0};  // wakes whose worker has yet to take a task
  std::atomic<bool> stopping{false};
  std::mutex idle_mutex;
  std::vector<size_t> idle;  // the sleeping workers, by queue
  std::vector<std::thread> workers;

  std::mutex mutex;                           // the own threads below
  std::list<std::thread> own_threads;         // tasks on threads of their own (network work)
  std::vector<std::thread::id> own_finished;  // of those, the ones whose task has ended
};

size_t default_worker_count();  // at least 8, or the processor count if larger
// Starts the workers, once per pool.
void start_workers(TaskPool& pool, size_t count);
void spawn(TaskPool& pool, Task task);
// Runs the task on a thread of its own, so that slow network work cannot take
// the workers the database commands need; on a worker when no thread can be had.
void spawn_own_thread(TaskPool& pool, std::function<void()> task);
// Finishes the queued tasks, joins the workers and waits for the tasks on their
// own threads (tests and orderly exit).
void stop_workers(TaskPool& pool);

}  // namespace vc
