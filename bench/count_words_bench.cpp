// count_words over 10 MB of scene HTML, beside a plain memchr scan of the same
// bytes (the memory-speed floor) and `wc -w` on them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "interleaved.h"
#include "lib/count_words.h"

namespace {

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

// The floor of a scan: memchr for a byte that never occurs reads every byte once.
void memchr_scan() {
  const auto& html = scene_html();
  benchmark::DoNotOptimize(std::memchr(html.data(), '\x01', html.size()));
}

void count_once() {
  int64_t words = vc::count_words(scene_html());
  benchmark::DoNotOptimize(words);
}

void BM_CountWordsToMemchr(benchmark::State& state) {
  vc::bench::run_pair(state, "count_words / memchr scan (10 MB)", 4.0, 41, count_once, memchr_scan);
  state.counters["MB/s"] = static_cast<double>(scene_html().size()) / 1e6 / (state.counters["ours_ms"] / 1e3);
}
BENCHMARK(BM_CountWordsToMemchr)->Iterations(1)->Unit(benchmark::kMillisecond);

// wc -w on the same bytes, its own start-up included (10 MB keeps that small
// beside the count); ours must take at most a third of its time.
void BM_CountWordsToWc(benchmark::State& state) {
  auto path = std::filesystem::temp_directory_path() / "vesprel-bench-words.html";
  std::ofstream(path, std::ios::binary) << scene_html();
  std::string command = "LC_ALL=C.UTF-8 wc -w < '" + path.string() + "' > /dev/null";
  vc::bench::run_pair(state, "count_words / wc -w (10 MB)", 1.0 / 3, 9, count_once, [&] {
    if (std::system(command.c_str()) != 0) state.SkipWithError("wc -w failed");
  });
  std::filesystem::remove(path);
}
BENCHMARK(BM_CountWordsToWc)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
