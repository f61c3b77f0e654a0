// What the case tables cannot express about the layout saves: the exact JSON text
// of real coordinates, and saves of one project racing each other.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "test_app.h"

namespace vc::testing {
namespace {

TEST(CanvasLayout, IntegerCoordinatesAreAnsweredAsReals) {
  TestApp t;
  t.sql("INSERT INTO projects (id, title) VALUES ('p1', 'P')");
  Reply saved = t.call("save_canvas_positions",
                       std::string(R"({"projectId":"p1","positions":[["scene","s1",5,-3,220,100,true]]})"));
  ASSERT_TRUE(saved.ok) << saved.text;
  Reply layout = t.call("get_canvas_data", std::string(R"({"projectId":"p1"})"));
  ASSERT_TRUE(layout.ok) << layout.text;
  EXPECT_NE(layout.text.find(R"("x":5.0,"y":-3.0,"width":220.0,"height":100.0,"collapsed":true)"), std::string::npos)
      << layout.text;
}

// Every save replaces the whole list; overlapping saves must neither fail on the
// unique key nor leave a mixture of two lists behind.
TEST(CanvasLayout, OverlappingSavesLeaveOneWholeList) {
  TestApp t;
  t.sql("INSERT INTO projects (id, title) VALUES ('p1', 'P')");
  constexpr int kWriters = 6, kRounds = 5, kNodes = 40;
  std::vector<std::string> failures[kWriters];
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      nlohmann::json positions = nlohmann::json::array();
      for (int n = 0; n < kNodes; ++n) positions.push_back({"scene", "s" + std::to_string(n), w, n, 10, 10, false});
      nlohmann::json args = {{"projectId", "p1"}, {"positions", positions}};
      for (int r = 0; r < kRounds; ++r) {
        Reply reply = t.call("save_canvas_positions", args);
        if (!reply.ok) failures[w].push_back(reply.text);
      }
    });
  }
  for (auto& th : writers) th.join();
  for (int w = 0; w < kWriters; ++w) EXPECT_TRUE(failures[w].empty()) << failures[w].front();
  auto rows = t.rows("SELECT count(*), count(DISTINCT x), min(x) = max(x) FROM canvas_positions");
  EXPECT_EQ(rows, nlohmann::json::parse(R"([[40, 1, 1]])"));
}

}  // namespace
}  // namespace vc::testing
