// List answers are written straight from the rows as they are stepped; on a large
// project with every awkward value a column can hold they must answer byte for
// byte what reading the records and writing them answers.
#include <gtest/gtest.h>

#include "commands/projects.h"
#include "commands/scenes.h"
#include "db/query.h"
#include "lib/records.h"
#include "test_app.h"

namespace vc::testing {
namespace {

// 4 books of 30 chapters of 12 scenes, with texts holding quotes, backslashes,
// control characters and text beyond ASCII, NULLs where a column allows them,
// and list columns that are and are not JSON arrays of strings.
void fill_large_project(TestApp& t) {
  // Remainders of i spread the rows: chapter i goes to book i % 4 at place i / 4, scene i to
  // chapter i % 120. Scene places, i % 13 - 2, run from -2 to 10 and never repeat within a
  // chapter, since its scenes lie 120 apart: s0, s120 and s240 of c0 stand at -2, 1 and 4. Books
  // are numbered backwards, so b3 comes first. Word counts start below zero (s1 has -463) and
  // collapsed also takes the value 2. The scene texts hold random bytes, so they differ from run
  // to run and no test can expect a fixed text.
  t.sql(R"sql(
    INSERT INTO projects (id, title, genres, premise, status, created_at, updated_at) VALUES
      ('p', 'Big "one"', '["a","b"]', NULL, 'active', 't1', 't2'),
      ('q', 'Other\', 'not json', 'A premise', NULL, 't1', 't3');
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3)
      INSERT INTO books (id, project_id, title, description, sequence, image_url, created_at, updated_at)
      SELECT 'b' || i, 'p', 'Book ' || i, CASE WHEN i % 2 THEN NULL ELSE 'd' || char(10) || i END, 3 - i,
             CASE WHEN i = 1 THEN 'asset://x/' || i ELSE NULL END, 'c', 'u' FROM n;
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 119)
      INSERT INTO chapters (id, book_id, title, summary, sequence, created_at, updated_at)
      SELECT 'c' || i, 'b' || (i % 4), 'Chapter ' || char(233) || i, CASE WHEN i % 3 THEN NULL ELSE 's' END,
             i / 4, 'c', 'u' FROM n;
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1439)
      INSERT INTO scenes (id, chapter_id, title, content, sequence, pov_character_id, time_of_day, mood, word_count,
                          status, image_url, ai_summary, created_at, updated_at)
      SELECT 's' || i, 'c' || (i % 120), 'Scene "' || i || '"',
             CASE WHEN i % 11 = 0 THEN NULL ELSE
               '<p>' || replace(hex(randomblob(40 + i % 300)), 'A', ' ') || ' \ "quoted" ' || char(1, 9, 13, 31, 127) ||
               ' caf' || char(233) || ' ' || char(8220) || 'x' || char(8221) || ' ' || char(12288) || ' ' ||
               char(119070) || char(8232) || '</p>' END,
             i % 13 - 2, CASE WHEN i % 5 = 0 THEN NULL ELSE 'ch' || (i % 7) END,
             CASE WHEN i % 4 = 0 THEN '' ELSE 'dusk' END, NULL, CASE WHEN i % 9 = 0 THEN NULL ELSE i * 37 - 500 END,
             CASE WHEN i % 17 = 0 THEN NULL ELSE 'draft' END, NULL,
             CASE WHEN i % 3 = 0 THEN '{"type":"doc","content":[]}' ELSE NULL END, 'c' || i, 'u' || i FROM n;
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 59)
      INSERT INTO characters (id, project_id, name, role, description, traits, created_at, updated_at)
      SELECT 'ch' || i, 'p', CASE WHEN i % 2 THEN 'name' ELSE 'Name' END || i, 'Lead', NULL,
             CASE i % 6 WHEN 0 THEN '["brave","sly"]' WHEN 1 THEN 'null' WHEN 2 THEN '[1]' WHEN 3 THEN ''
                        WHEN 4 THEN NULL ELSE ' ["x"] ' END, 'c', 'u' FROM n;
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29)
      INSERT INTO places (id, project_id, name, description, atmosphere, created_at, updated_at)
      SELECT 'pl' || i, 'p', 'Place' || char(9) || i, 'A' || char(10) || 'B', NULL, 'c', 'u' FROM n;
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)
      INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, y, width, height, collapsed)
      SELECT 'pos' || i, 'p', 'scene', 's' || i, i * 0.1 - 5, -i * 1e15, 240, 1.5e-7 * i, i % 3 FROM n;
  )sql");
}

// Runs the same query twice on one connection, once written row by row and once through records in
// memory. R decides which columns are read, so the query must supply them all under R's names. The
// data must not change between the two runs.
template <StoredRecord R>
void expect_same_answer(Connection& c, const std::string& sql) {
  std::string streamed = query_json<R>(c, sql);
  EXPECT_EQ(streamed, to_json(query_all<R>(c, sql))) << sql;
  // An empty list is the two characters [], and two empty answers would agree without testing a
  // single value.
  EXPECT_GT(streamed.size(), 2u) << sql;  // the fixture gives every query rows
}

TEST(ListAnswers, StreamedRowsAnswerWhatTheRecordsAnswer) {
  TestApp t;
  fill_large_project(t);
  Connection c = acquire(*t.app.pool);
  expect_same_answer<ProjectSummary>(c, std::string(kProjectSelect) + " ORDER BY p.id");
  expect_same_answer<Book>(c, "SELECT * FROM books ORDER BY sequence");
  expect_same_answer<Chapter>(
      c, "SELECT c.*, b.title AS book_title FROM chapters c JOIN books b ON c.book_id = b.id ORDER BY c.id");
  expect_same_answer<SceneWithTitles>(c, std::string(kSceneSelect) + " ORDER BY s.id");
  // Sixty characters over six kinds of traits give each kind ten rows, the unreadable lists among
  // them.
  expect_same_answer<Character>(c, "SELECT * FROM characters ORDER BY name");
  expect_same_answer<Place>(c, "SELECT * FROM places ORDER BY name");
  // With no ORDER BY, the comparison counts on both runs stepping the unchanged table in the same
  // order.
  expect_same_answer<CanvasPosition>(c, "SELECT * FROM canvas_positions");
}

TEST(ListAnswers, ProjectScenesOfALargeProject) {
  TestApp t;
  fill_large_project(t);
  Reply r = t.call("list_project_scenes", std::string(R"({"projectId":"p"})"));
  ASSERT_TRUE(r.ok) << r.text;
  Connection c = acquire(*t.app.pool);
  // The command's answer is compared as text, so the order must leave no ties. Places are unique
  // among the books, within a book and within a chapter, which settles every row. The first is
  // s963: b3 is at place 0, its chapter c3 at 0, and 963 % 13 - 2 = -1 is the lowest place in c3.
  auto scenes = query_all<SceneWithTitles>(
      c, std::string(kSceneSelect) + " WHERE b.project_id = ? ORDER BY b.sequence, c.sequence, s.sequence", "p");
  // 4 books of 30 chapters of 12 scenes; the count shows that the joins dropped or doubled no
  // scene before the texts are compared.
  EXPECT_EQ(scenes.size(), 1440u);
  EXPECT_EQ(r.text, to_json(scenes));
}

}  // namespace
}  // namespace vc::testing
