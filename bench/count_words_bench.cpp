// count_words over 10 MB of scene HTML, beside `wc -w` on the same bytes and a
// plain memchr scan (the memory-speed floor). Figures: MB/s of each and the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "lib/count_words.h"

namespace {

using Clock = std::chrono::steady_clock;

// Paragraphs of words with inline markup, entities and some text beyond ASCII, as
// the editor stores them.
const std::string& scene_html() {
  static const std::string html = [] {
    const char* words[] = {"the", "lantern", "swung",   "over", "água",       "and",   "shadows", "gathered",
                           "she", "said",    "nothing", "café", "well-known", "river", "2024",    "naïve"};
    std::mt19937 rng(7);
    std::string out;
    out.reserve(10'500'000);
    while (out.size() < 10'000'000) {
      out += "<p>";
      int n = 20 + static_cast<int>(rng() % 60);
      for (int i = 0; i < n; ++i) {
        if (i) out += (rng() % 17 == 0) ? "&nbsp;" : " ";
        const char* w = words[rng() % 16];
        if (rng() % 23 == 0) {
          out += "<em>";
          out += w;
          out += "</em>";
        } else if (rng() % 31 == 0) {
          out += "<strong>";
          out += w;
          out += "</strong>";
        } else {
          out += w;
        }
      }
      out += ".</p>";
    }
    return out;
  }();
  return html;
}

double mb(size_t bytes) { return static_cast<double>(bytes) / 1e6; }

// Best of a few runs of `f` in seconds.
template <class F>
double best_seconds(F&& f, int runs = 5) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

double memchr_seconds() {
  static const double s = best_seconds([] {
    const auto& html = scene_html();
    // A byte that never occurs: memchr reads every byte once.
    benchmark::DoNotOptimize(std::memchr(html.data(), '\x01', html.size()));
  });
  return s;
}

double wc_seconds() {
  static const double s = [] {
    auto path = std::filesystem::temp_directory_path() / "vesprel-bench-words.html";
    std::ofstream(path, std::ios::binary) << scene_html();
    // wc's own start-up is part of its figure; 10 MB keeps it small beside the count.
    std::string command = "LC_ALL=C.UTF-8 wc -w < '" + path.string() + "' > /dev/null";
    double t = best_seconds([&] {
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "wc -w failed\n");
    });
    std::filesystem::remove(path);
    return t;
  }();
  return s;
}

void BM_CountWords(benchmark::State& state) {
  const auto& html = scene_html();
  double total = 0;
  int64_t words = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    words = vc::count_words(html);
    benchmark::DoNotOptimize(words);
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  double ours = mb(html.size()) * static_cast<double>(state.iterations()) / total;
  double wc = mb(html.size()) / wc_seconds();
  double scan = mb(html.size()) / memchr_seconds();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(html.size()));
  state.counters["words"] = static_cast<double>(words);
  state.counters["MB/s"] = ours;
  state.counters["wc_MB/s"] = wc;
  state.counters["memchr_MB/s"] = scan;
  state.counters["x_wc"] = ours / wc;        // how many times faster than wc -w
  state.counters["memchr_x"] = scan / ours;  // how many times slower than a plain scan
}
BENCHMARK(BM_CountWords)->Unit(benchmark::kMillisecond);

void BM_MemchrScan(benchmark::State& state) {
  const auto& html = scene_html();
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(html.data(), '\x01', html.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_MemchrScan)->Unit(benchmark::kMillisecond);

}  // namespace
