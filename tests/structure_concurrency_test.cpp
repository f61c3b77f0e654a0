// Structure commands started at the same moment, as the page's template step does
// when it creates a chapter's scenes all at once.
#include <gtest/gtest.h>

#include <future>
#include <set>

#include "lib/dispatch.h"
#include "test_app.h"

namespace vc::testing {
namespace {

// Starts every call before waiting for any, so they run side by side on the task pool.
std::vector<Reply> call_all_at_once(TestApp& t, std::string_view command, const std::vector<std::string>& args) {
  std::vector<std::promise<Reply>> done(args.size());
  std::vector<std::future<Reply>> replies;
  for (auto& d : done) replies.push_back(d.get_future());
  for (size_t i = 0; i < args.size(); ++i)
    dispatch(t.app, command, args[i], [&done, i](bool ok, std::string text) {
      done[i].set_value({ok, std::move(text)});
    });
  std::vector<Reply> out;
  for (auto& r : replies) out.push_back(r.get());
  return out;
}

void make_chapter(TestApp& t) {
  t.sql(
      "INSERT INTO projects (id, title) VALUES ('p', 'P');"
      "INSERT INTO books (id, project_id, title) VALUES ('b', 'p', 'B');"
      "INSERT INTO chapters (id, book_id, title) VALUES ('c', 'b', 'C');"
      "INSERT INTO scenes (id, chapter_id, title) VALUES ('s', 'c', 'S');");
}

TEST(StructureConcurrency, ScenesCreatedAtOnceGetDistinctSequences) {
  TestApp t;
  make_chapter(t);
  std::vector<std::string> args;
  for (int i = 0; i < 24; ++i) args.push_back(R"({"chapterId": "c", "title": "T)" + std::to_string(i) + R"("})");
  for (const auto& r : call_all_at_once(t, "create_scene", args)) ASSERT_TRUE(r.ok) << r.text;
  auto rows = t.rows("SELECT sequence FROM scenes WHERE id != 's' ORDER BY sequence");
  ASSERT_EQ(rows.size(), 24u);
  // The existing scene holds 0, so the new ones take 1..24, each once.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0].get<int64_t>(), static_cast<int64_t>(i + 1));
}

TEST(StructureConcurrency, ChaptersBooksAndPerspectivesCreatedAtOnceGetDistinctSequences) {
  TestApp t;
  make_chapter(t);
  std::vector<std::string> chapters, books, perspectives;
  for (int i = 0; i < 12; ++i) {
    chapters.push_back(R"({"bookId": "b", "title": "C"})");
    books.push_back(R"({"projectId": "p", "title": "B"})");
    perspectives.push_back(R"({"sceneId": "s", "bookId": "b", "chapterId": "c"})");
  }
  for (const auto& r : call_all_at_once(t, "create_chapter", chapters)) ASSERT_TRUE(r.ok) << r.text;
  for (const auto& r : call_all_at_once(t, "create_book", books)) ASSERT_TRUE(r.ok) << r.text;
  for (const auto& r : call_all_at_once(t, "create_perspective", perspectives)) ASSERT_TRUE(r.ok) << r.text;
  for (const char* table : {"chapters WHERE book_id = 'b'", "books WHERE project_id = 'p'", "scene_perspectives"}) {
    auto rows = t.rows(std::string("SELECT count(DISTINCT sequence), count(*) FROM ") + table);
    EXPECT_EQ(rows[0][0], rows[0][1]) << table;
  }
}

TEST(StructureConcurrency, SavesAtOnceEachCountAgainstTheTextBeforeThem) {
  TestApp t;
  make_chapter(t);
  // Saves of one scene at once: each measures its difference against the count the
  // save before it stored, so the record's net words end at the final count,
  // whatever order they ran in, and every save is counted once.
  std::vector<std::string> args;
  for (int i = 1; i <= 16; ++i) {
    std::string text;
    for (int w = 0; w < i; ++w) text += "w ";
    args.push_back(R"({"id": "s", "content": ")" + text + R"("})");
  }
  for (const auto& r : call_all_at_once(t, "update_scene", args)) ASSERT_TRUE(r.ok) << r.text;
  auto rows = t.rows(
      "SELECT (SELECT words_added - words_removed FROM writing_sessions), (SELECT word_count FROM scenes WHERE id = "
      "'s'), (SELECT save_count FROM writing_sessions)");
  EXPECT_EQ(rows[0][0], rows[0][1]);
  EXPECT_EQ(rows[0][2].get<int64_t>(), 16);
}

}  // namespace
}  // namespace vc::testing
