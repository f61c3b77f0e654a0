// What the case tables cannot express for the write-mode and finalize commands:
// documents too large or too deep to write out as data, duplicate keys in the
// argument text, and local dates compared with the database's own clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "test_app.h"

namespace vc::testing {
namespace {

using nlohmann::json;

std::string nested_arrays(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nested_objects(size_t depth) {
  std::string out;
  for (size_t i = 0; i < depth; ++i) out += "{\"a\":";
  out += "1";
  out += std::string(depth, '}');
  return out;
}

struct LayoutTest : ::testing::Test {
  TestApp t;
  void SetUp() override {
    t.sql(
        "INSERT INTO projects (id, title) VALUES ('p', 'P'); INSERT INTO books (id, project_id, title) VALUES ('b', "
        "'p', 'B');");
  }
  Reply save(const std::string& document_text) {
    return t.call("save_book_layout_settings", R"({"bookId":"b","layoutSettings":)" + document_text + "}");
  }
  json stored() { return t.rows("SELECT layout_settings FROM book_layout_settings"); }
};

TEST_F(LayoutTest, DocumentsUpToTheDepthLimitRoundTrip) {
  for (const std::string& doc : {nested_arrays(128), nested_objects(128)}) {
    Reply r = save(doc);
    ASSERT_TRUE(r.ok) << r.text;
    Reply got = t.call("get_book_layout_settings", std::string(R"({"bookId":"b"})"));
    ASSERT_TRUE(got.ok) << got.text;
    EXPECT_EQ(got.text, R"({"layoutSettings":)" + doc + R"(,"coverImageUrl":null})");
  }
}

TEST_F(LayoutTest, TooDeepDocumentsAreRefusedAndStoreNothing) {
  ASSERT_TRUE(save(R"({"keep":true})").ok);
  // 129 levels just past the limit, and far deeper than any recursive walk survives.
  for (const std::string& doc :
       {nested_arrays(129), nested_objects(129), nested_arrays(2000000), "{\"x\":" + nested_objects(200000) + "}"}) {
    Reply r = save(doc);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text,
              "invalid args `layoutSettings` for command `save_book_layout_settings`: recursion limit exceeded");
  }
  EXPECT_EQ(stored(), json::parse(R"([["{\"keep\":true}"]])"));
}

TEST_F(LayoutTest, TooDeepStoredTextReadsAsNoDocument) {
  const std::string deep = nested_arrays(200000);
  t.sql("INSERT INTO book_layout_settings (book_id, layout_settings, cover_image_url) VALUES ('b', '" + deep +
        "', 'c.png'); INSERT INTO book_revisions (id, book_id, name, layout_settings, created_at) VALUES ('r', 'b', "
        "'N', '" +
        nested_objects(129) + "', 't');");
  EXPECT_EQ(t.call("get_book_layout_settings", std::string(R"({"bookId":"b"})")).text,
            R"({"layoutSettings":null,"coverImageUrl":"c.png"})");
  EXPECT_EQ(t.call("get_book_revision", std::string(R"({"revisionId":"r"})")).text,
            R"({"id":"r","name":"N","layoutSettings":null,"coverImageUrl":null,"notes":null,"createdAt":"t"})");
  // A revision made from such a row holds no document rather than a copy it cannot read.
  Reply made = t.call("create_book_revision", std::string(R"({"bookId":"b","name":"M"})"));
  ASSERT_TRUE(made.ok) << made.text;
  EXPECT_EQ(t.rows("SELECT layout_settings, cover_image_url FROM book_revisions WHERE name = 'M'"),
            json::parse(R"([[null, "c.png"]])"));
}

TEST_F(LayoutTest, DeepArgumentsOfAnyCommandAreReadSafely) {
  // The dispatcher's parse of the argument text must not recurse per level either.
  Reply r = t.call("list_projects", "{\"x\":" + nested_arrays(200000) + "}");
  EXPECT_TRUE(r.ok) << r.text;
  Reply e = t.call("get_export_data", "{\"bookId\":" + nested_arrays(200000) + "}");
  EXPECT_EQ(e.text, "invalid args `bookId` for command `get_export_data`: invalid type: sequence, expected a string");
}

TEST_F(LayoutTest, LargeDocumentIsStoredSortedAndCompact) {
  json doc = json::object();
  for (int i = 0; i < 84; ++i) doc["key" + std::to_string(83 - i)] = i % 3 == 0 ? json(i * 0.125) : json(i);
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "<p>Ünïcode \"quoted\" \\ line\n\t</p>";
  doc["forewordText"] = text;
  for (int i = 0; i < 3000; ++i)
    doc["chapterOverrides"]["chapter-" + std::to_string(i)] = {{"hidePageNumbers", i % 2 == 0},
                                                               {"excludeFromTOC", false}};
  doc["frontMatterOrder"] = {"cover", "half-title", "title-page", "copyright", "toc"};
  doc["chapterHeaderOrnamentImageUrl"] = nullptr;

  Reply r = t.call("save_book_layout_settings", json{{"bookId", "b"}, {"layoutSettings", doc}, {"coverImageUrl", "c"}});
  ASSERT_TRUE(r.ok) << r.text;
  // nlohmann's own dump of an std::map-backed object is sorted and compact: the stored form.
  EXPECT_EQ(stored()[0][0].get<std::string>(), doc.dump());
  Reply got = t.call("get_book_layout_settings", std::string(R"({"bookId":"b"})"));
  ASSERT_TRUE(got.ok) << got.text;
  json answer = json::parse(got.text);
  EXPECT_EQ(answer["layoutSettings"], doc);
  EXPECT_EQ(answer["coverImageUrl"], "c");

  Reply made = t.call("create_book_revision", std::string(R"({"bookId":"b","name":"big"})"));
  ASSERT_TRUE(made.ok) << made.text;
  std::string id = json::parse(made.text)["id"];
  Reply read = t.call("get_book_revision", json{{"revisionId", id}});
  EXPECT_EQ(json::parse(read.text)["layoutSettings"], doc);
}

TEST_F(LayoutTest, KeyGivenTwiceKeepsItsLastValue) {
  ASSERT_TRUE(save(R"({"b":{"y":1,"x":2,"y":3},"a":0,"b":{"y":4,"y":5}})").ok);
  EXPECT_EQ(stored(), json::parse(R"([["{\"a\":0,\"b\":{\"y\":5}}"]])"));
}

TEST(WritingStatsClock, DatesAreTheProcessLocalDates) {
  // Fourteen hours ahead of UTC: the local date differs from the UTC date for most of the day.
  setenv("TZ", "Pacific/Kiritimati", 1);
  tzset();
  TestApp t;
  ASSERT_TRUE(t.call("record_writing_session", std::string(R"({"wordsAdded":3,"wordsRemoved":1})")).ok);
  Reply r = t.call("get_writing_stats");
  ASSERT_TRUE(r.ok) << r.text;
  json stats = json::parse(r.text);
  json local = t.rows("SELECT date('now', 'localtime'), strftime('%Y-%m', 'now', 'localtime')");
  EXPECT_EQ(stats["server_date"], local[0][0]);
  EXPECT_EQ(stats["goals"]["monthly"]["month"], local[0][1]);
  ASSERT_EQ(stats["daily"].size(), 1u);
  EXPECT_EQ(stats["daily"][0]["date"], local[0][0]);
  EXPECT_EQ(stats["goals"]["daily"]["today_added"], 3);
  EXPECT_EQ(stats["goals"]["daily"]["today_removed"], 1);
  EXPECT_EQ(stats["streaks"]["current"], 1);
}

}  // namespace
}  // namespace vc::testing
