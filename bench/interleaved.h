// Native benchmarks report ratios to a floor measured in the same run: ours and
// the floor alternate round by round (which goes first alternates too), on the
// same file, so a machine that slows down mid-run slows both sides alike.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "lib/heap_release.h"
#include "lib/task_pool.h"

namespace vc::bench {

// The heap settings the program makes at start-up, made before any benchmark runs.
inline const bool kProgramHeapSettings = (map_large_blocks_separately(), true);

// Runs `work` as a task on the pool's workers, as commands run, and waits for it.
template <class F>
void on_worker(TaskPool& tasks, F&& work) {
  std::promise<void> done;
  spawn(tasks, [&] {
    work();
    done.set_value();
  });
  done.get_future().get();
}

struct Ratio {
  std::string name;
  double goal = 0;  // ours / floor must not exceed it
  double min = 0;   // the lowest ratio of one round
  double median = 0;
  std::vector<double> ours_s;
  std::vector<double> floor_s;
};

inline double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

template <class F>
double seconds_of(F&& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `ours` and `floor` alternately for `rounds` rounds; each side is timed
// around its call, so its set-up belongs outside it. The ratio's median is the
// ratio of the two medians.
template <class Ours, class Floor>
Ratio interleaved(std::string name, double goal, int rounds, Ours&& ours, Floor&& floor) {
  Ratio r{std::move(name), goal};
  // One untimed round first: lazy set-up, caches and prepared statements.
  floor();
  ours();
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      r.floor_s.push_back(seconds_of(floor));
      r.ours_s.push_back(seconds_of(ours));
    } else {
      r.ours_s.push_back(seconds_of(ours));
      r.floor_s.push_back(seconds_of(floor));
    }
  }
  r.min = 1e300;
  for (size_t i = 0; i < r.ours_s.size(); ++i) r.min = std::min(r.min, r.ours_s[i] / r.floor_s[i]);
  r.median = median_of(r.ours_s) / median_of(r.floor_s);
  return r;
}

// One line a reader can scan, and the same figures as the benchmark's counters.
inline void print_ratio(benchmark::State& state, const Ratio& r) {
  const char* verdict = r.median <= r.goal ? "within goal" : "OFF GOAL";
  std::printf(
      "%s: ratio median %.3fx, min %.3fx (goal <= %.3fx, %s); ours median %.3f ms, floor median %.3f ms, %zu "
      "rounds\n",
      r.name.c_str(), r.median, r.min, r.goal, verdict, median_of(r.ours_s) * 1e3, median_of(r.floor_s) * 1e3,
      r.ours_s.size());
  std::fflush(stdout);
  state.counters["ratio_median"] = r.median;
  state.counters["ratio_min"] = r.min;
  state.counters["goal"] = r.goal;
  state.counters["ours_ms"] = median_of(r.ours_s) * 1e3;
  state.counters["floor_ms"] = median_of(r.floor_s) * 1e3;
}

// A pair runs its rounds inside one benchmark iteration.
template <class Ours, class Floor>
void run_pair(benchmark::State& state, std::string name, double goal, int rounds, Ours&& ours, Floor&& floor) {
  for (auto _ : state) print_ratio(state, interleaved(name, goal, rounds, ours, floor));
}

}  // namespace vc::bench
