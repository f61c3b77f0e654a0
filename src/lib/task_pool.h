// The worker threads that run commands. Our SQLite calls block, so there are
// enough workers that five slow statements cannot starve the rest.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace vc {

struct TaskPool {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> queue;
  std::vector<std::thread> workers;
  bool stopping = false;
  std::list<std::thread> own_threads;         // tasks on threads of their own (network work)
  std::vector<std::thread::id> own_finished;  // of those, the ones whose task has ended
};

size_t default_worker_count();  // at least 8, or the processor count if larger
void start_workers(TaskPool& pool, size_t count);
void spawn(TaskPool& pool, std::function<void()> task);
// Runs the task on a thread of its own, so that slow network work cannot take
// the workers the database commands need; on a worker when no thread can be had.
void spawn_own_thread(TaskPool& pool, std::function<void()> task);
// Finishes the queued tasks, joins the workers and waits for the tasks on their
// own threads (tests and orderly exit).
void stop_workers(TaskPool& pool);

}  // namespace vc
