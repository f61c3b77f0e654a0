// The JSON writer, the row reader, the word counter, trimming and the daily
// writing record.
#include "lib/records.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <regex>
#include <thread>

#include "commands/writing_stats.h"
#include "db/query.h"
#include "lib/clock.h"
#include "lib/count_words.h"
#include "test_app.h"

namespace vc::testing {
namespace {

TEST(JsonWriter, Strings) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"a/b</p>", R"("a/b</p>")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x0b\x1f", 4), R"("\u0000\u0001\u000b\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"é ✓ 𝄞 \u00a0\u2028", "\"é ✓ 𝄞 \u00a0\u2028\""},
  };
  for (const auto& [text, json] : cases) {
    std::string out;
    append_json_string(out, text);
    EXPECT_EQ(out, json);
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text);
  }
}

TEST(JsonWriter, RealNumbers) {
  const std::pair<double, std::string> cases[] = {
      {240.0, "240.0"},
      {12.5, "12.5"},
      {-12.5, "-12.5"},
      {0.001, "0.001"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {0.1, "0.1"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {1.5e-7, "1.5e-7"},
      {2.5e+20, "2.5e+20"},
      {1e-5, "0.00001"},
      {9.9e-6, "9.9e-6"},
      {123456789012345.6, "123456789012345.6"},
      {1e300, "1e+300"},
      {-1.7976931348623157e308, "-1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& [value, json] : cases) {
    std::string out;
    append_json_real(out, value);
    EXPECT_EQ(out, json) << value;
    if (std::isfinite(value)) EXPECT_EQ(nlohmann::json::parse(out).get<double>(), value) << out;
  }
}

TEST(JsonWriter, RecordsKeepKeyOrderAndWriteNulls) {
  Book book{"b", "p", "Title", std::nullopt, 3, std::nullopt, "c", "u"};
  EXPECT_EQ(to_json(book),
            R"({"id":"b","project_id":"p","title":"Title","description":null,"sequence":3,"image_url":null,)"
            R"("created_at":"c","updated_at":"u"})");
  Note note{"n", "p", "", "", {}, "yellow", "c", "u"};
  EXPECT_EQ(to_json(std::vector<Note>{note}),
            R"([{"id":"n","project_id":"p","title":"","content":"","tags":[],"color":"yellow",)"
            R"("created_at":"c","updated_at":"u"}])");
  EXPECT_EQ(to_json(std::vector<Book>{}), "[]");
  std::string out;
  ObjectWriter(out).field("z", int64_t{-5}).field("a", true).field("m", RawJson{}).field("r", RawJson{"[1]"}).end();
  EXPECT_EQ(out, R"({"z":-5,"a":true,"m":null,"r":[1]})");
}

TEST(TextList, StoredListColumnsParseOrReadEmpty) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {R"(["brave","kind"])", {"brave", "kind"}},
      {" \n\t[\"a\", \"\", \"a\"]\r\n ", {"a", "", "a"}},
      {"[]", {}},
      {"null", {}},
      {"", {}},
      {R"({"a":"b"})", {}},
      {R"(["a", 1])", {}},
      {R"(["a"] x)", {}},
      {R"(["a"] ["b"])", {}},
      {R"("a")", {}},
      {"[\"a\"", {}},
      {R"(["\u00e9\n"])", {"é\n"}},
  };
  for (const auto& [stored, items] : cases) EXPECT_EQ(parse_text_list(stored).items, items) << stored;
  EXPECT_EQ(text_list_json({"a", "b\"c"}), R"(["a","b\"c"])");
  EXPECT_EQ(text_list_json({}), "[]");
}

TEST(CountWords, Cases) {
  const std::pair<std::string, int64_t> cases[] = {
      {"", 0},
      {"   \n\t ", 0},
      {"<p></p><br/>", 0},
      {"<p>Hello</p><p>world</p>", 2},
      {"Hello<br>world", 2},
      {"Hel<b>lo</b>", 2},
      {"one&nbsp;two", 1},
      {"one\u00a0two", 2},
      {"one &nbsp; two", 3},
      {"a>b", 1},
      {"a > b", 2},
      {"Hello <world", 1},
      {"<a <b> c>", 1},
      {"x<y", 1},
      {"<<p>>word", 1},
      {"a\u3000b\u2003c", 3},
      {"a\u200bb", 1},
      {"a\ufeffb", 1},
      {"a\x1c"
       "b\x1f"
       "c",
       1},
      {"a\u0085b\u1680c\u2028d\u2029e\u202ff\u205fg\u2000h\u200ai", 9},
      {"a\vb\fc\rd", 4},
      {"well-known 2024 — yes", 4},
      {"<p title=\"a> b c\">d</p>", 2},
      {"<p>Ünïcödé wörds ✓</p>", 3},
      {"caf\u00e9\u00a0\u00e9t\u00e9", 2},
      // White space of several bytes as the very last characters of the text.
      {"a b \u3000", 2},
      {"a b \u00a0", 2},
      {"a b \u2029", 2},
      {"\u3000", 0},
      {"\u00a0", 0},
      {"\u2029", 0},
      {"<p>x</p>\u00a0\u3000\u2029", 1},
  };
  for (const auto& [html, words] : cases) EXPECT_EQ(count_words(html), words) << html;
}

// The texts whose counts the page shows beside the stored one (under the editor,
// in the side panel): the two must give the same figure for them.
TEST(CountWords, TextsThePageCountsToo) {
  const std::pair<std::string, int64_t> cases[] = {
      {"<p></p>", 0},
      {"<p>  \t </p>", 0},
      {"<p>... !? \u2014</p>", 3},
      {"<p>well-known don't rock\u2019n\u2019roll</p>", 3},
      {"<p>in 2024, 3.14 of 1,000</p>", 5},
      {"<p>word\u2014word</p>", 1},
      {"<p>Tom &amp; Jerry</p>", 3},
      {"<p>a\u3000b\u00a0c\u2003d</p>", 4},
      {"<p>a\u0085b</p>", 2},
      {"<p>a\ufeffb a\u200bb</p>", 2},
      {R"(<p>word<sup data-footnote-id="fn-1" data-footnote-text="five words of a note" class="footnote-marker"></sup> next</p>)",
       2},
  };
  for (const auto& [html, words] : cases) EXPECT_EQ(count_words(html), words) << html;
}

// A page break's label is the editor's own display: whatever the block holds is
// no word of the author's, while the words around it still count.
TEST(CountWords, PageBreakLabelsAreNoWords) {
  const std::string pb = R"(<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>)";
  const std::pair<std::string, int64_t> cases[] = {
      {pb + "<p></p>", 0},
      {"<p>one two</p>" + pb + "<p>three</p>", 3},
      {"<p>one</p>" + pb + pb + "<p>two</p>", 2},
      {"end" + pb + "start", 2},
      {R"(<DIV class="x" data-page-break><div>a b</div> c</DIV><p>d</p>)", 1},
      {R"(<div data-page-break='true'>Page Break)", 0},
      {R"(<div data-page-break="true"><span>Page Break</span></div>)" + std::string(70, 'x'), 1},
      // Only the attribute makes a page break: named in a value or on another tag it is text.
      {R"(<div title="data-page-break">a b</div>)", 2},
      {R"(<div data-page-breaks="1">a b</div>)", 2},
      {R"(<p data-page-break="true">a b</p>)", 2},
      {"<p>data-page-break</p>", 1},
  };
  for (const auto& [html, words] : cases) EXPECT_EQ(count_words(html), words) << html;
}

// The counter reads 64 bytes at a time: each separator and joiner, and a tag,
// land at every position around the block edges and at the very end of the text.
TEST(CountWords, PiecesAtEveryOffset) {
  const std::string separators[] = {" ",      "\t",     "\u00a0", "\u0085",          "\u1680",
                                    "\u2000", "\u200a", "\u2029", "\u202f",          "\u205f",
                                    "\u3000", "<b>",    "</em>",  "<a title=\"q\">", "<<>"};
  const std::string joiners[] = {">", ">>", "\u200b", "\u2014", "\u201c", "&nbsp;", "\xe3\x80", "\xc2"};
  for (size_t k = 0; k < 200; ++k) {
    std::string lead(k, 'x');
    size_t before = k ? 1 : 0;
    for (const auto& sep : separators) {
      EXPECT_EQ(count_words(lead + sep + "y"), static_cast<int64_t>(before + 1)) << k << " " << sep;
      EXPECT_EQ(count_words(lead + sep), static_cast<int64_t>(before)) << k << " " << sep;
    }
    for (const auto& join : joiners) EXPECT_EQ(count_words(lead + join + "y"), 1) << k << " " << join;
    EXPECT_EQ(count_words(lead + "<" + std::string(k, 'y')), static_cast<int64_t>(before)) << k;
    EXPECT_EQ(count_words("<" + std::string(k, 'y') + ">" + lead), static_cast<int64_t>(before)) << k;
    EXPECT_EQ(count_words(lead + "<" + std::string(k, 'y') + ">z"), static_cast<int64_t>(before + 1)) << k;
  }
}

// Trimming and the test for text look at the bytes one character at a time (no
// blocks), so each space of several bytes is tried as the very last characters,
// where its last byte is the text's last; a space cut short is no space.
TEST(WhiteSpace, SpacesOfSeveralBytesAtTheEnd) {
  const char* spaces[] = {"\u00a0", "\u1680", "\u2029", "\u205f", "\u3000"};
  for (std::string sp : spaces) {
    EXPECT_EQ(trim_white_space("a" + sp), "a") << sp;
    EXPECT_EQ(trim_white_space(sp + "a b" + sp + sp), "a b") << sp;
    EXPECT_EQ(trim_white_space(sp), "") << sp;
    EXPECT_FALSE(has_non_white_space(sp)) << sp;
    EXPECT_FALSE(has_non_white_space(" \n" + sp)) << sp;
    EXPECT_TRUE(has_non_white_space(sp + "a")) << sp;
    std::string cut = sp.substr(0, sp.size() - 1);
    EXPECT_EQ(trim_white_space("a" + cut), "a" + cut) << sp;
    EXPECT_TRUE(has_non_white_space(cut)) << sp;
  }
}

// A row reader meets rows it cannot read: each failure answers one exact text.
TEST(RowReader, FailuresNameTheColumn) {
  TestApp t;
  Connection c = acquire(*t.app.pool);
  exec_script(c, R"sql(
    INSERT INTO projects (id, title) VALUES ('p', 'P');
    INSERT INTO books (id, project_id, title, created_at, updated_at) VALUES ('b', 'p', 'B', 'c', 'u');
    INSERT INTO canvas_positions (id, project_id, entity_type, entity_id, x, collapsed) VALUES ('q', 'p', 's', 'e', 1, 0.5);
  )sql");
  auto error_of = [&](auto read) -> std::string {
    try {
      read();
      return "no error";
    } catch (const CommandFailure& f) {
      return f.text;
    }
  };
  EXPECT_EQ(error_of([&] { query_all<Book>(c, "SELECT id, title FROM books"); }),
            "no column found for name: project_id");
  EXPECT_EQ(error_of([&] {
              query_all<Book>(c,
                              "SELECT id, project_id, title, sequence, image_url, created_at, "
                              "updated_at FROM books");
            }),
            "no column found for name: description");
  EXPECT_EQ(error_of([&] { query_one<Book>(c, "SELECT * FROM books WHERE id = ?", "none"); }),
            "no rows returned by a query that expected to return at least one row");
  EXPECT_EQ(error_of([&] {
              query_all<Book>(c,
                              "SELECT 5 AS id, 'p' AS project_id, 't' AS title, NULL AS description, "
                              "0 AS sequence, NULL AS image_url, '' AS created_at, '' AS updated_at");
            }),
            "error occurred while decoding column \"id\": mismatched types; expected TEXT, found INTEGER");
  EXPECT_EQ(error_of([&] {
              query_all<Book>(c,
                              "SELECT id, project_id, title, X'00' AS description, sequence, image_url, "
                              "created_at, updated_at FROM books");
            }),
            "error occurred while decoding column \"description\": mismatched types; expected TEXT, found BLOB");
  EXPECT_EQ(error_of([&] {
              query_all<Book>(c,
                              "SELECT id, project_id, CAST(X'41FF42' AS TEXT) AS title, description, "
                              "'x' AS sequence, image_url, created_at, updated_at FROM books");
            }),
            "error occurred while decoding column \"title\": invalid utf-8 sequence at byte 1");
  EXPECT_EQ(error_of([&] {
              query_all<Book>(c,
                              "SELECT id, project_id, title, description, 'x' AS sequence, image_url, "
                              "created_at, updated_at FROM books");
            }),
            "error occurred while decoding column \"sequence\": mismatched types; expected INTEGER, found TEXT");
  EXPECT_EQ(error_of([&] { query_all<CanvasPosition>(c, "SELECT * FROM canvas_positions"); }),
            "error occurred while decoding column \"collapsed\": mismatched types; expected INTEGER, found REAL");
  EXPECT_EQ(error_of([&] {
              query_all<CanvasPosition>(c,
                                        "SELECT id, project_id, entity_type, entity_id, 'a' AS x, y, "
                                        "width, height, 0 AS collapsed, view_mode FROM canvas_positions");
            }),
            "error occurred while decoding column \"x\": mismatched types; expected REAL, found TEXT");
  EXPECT_EQ(error_of([&] {
              query_all<Character>(c,
                                   "SELECT 'k' AS id, 'p' AS project_id, 'n' AS name, 'r' AS role, "
                                   "NULL AS description, NULL AS appearance, 3 AS traits, "
                                   "NULL AS backstory, NULL AS avatar_url, '' AS created_at, "
                                   "'' AS updated_at");
            }),
            "error occurred while decoding column \"traits\": mismatched types; expected TEXT, found INTEGER");
  // Text that is not UTF-8 fails both the record reader and the direct writer at
  // its first bad byte; valid text of every length passes both.
  const std::pair<const char*, int> utf8_cases[] = {
      {"41C080", 1},                 // overlong form of a two-byte character
      {"41E08080", 1},               // overlong three-byte form
      {"41EDA080", 1},               // a surrogate
      {"F4908080", 0},               // beyond U+10FFFF
      {"414243444546E282", 6},       // cut short at the end, after an ASCII run
      {"4180", 1},                   // a lone continuation byte
      {"F5808080", 0},               // no such lead byte
      {"C3A9E282ACF09D849E41", -1},  // é € 𝄞 A
  };
  for (const auto& [hex, bad] : utf8_cases) {
    std::string sql = "SELECT 'b' AS id, 'p' AS project_id, CAST(X'" + std::string(hex) +
                      "' AS TEXT) AS title, NULL AS description, 0 AS sequence, NULL AS image_url, '' AS created_at, "
                      "'' AS updated_at";
    std::string expected = bad < 0 ? "no error"
                                   : "error occurred while decoding column \"title\": invalid utf-8 sequence at byte " +
                                         std::to_string(bad);
    EXPECT_EQ(error_of([&] { query_all<Book>(c, sql); }), expected) << hex;
    std::string out;
    EXPECT_EQ(error_of([&] { append_query_json<Book>(c, out, sql); }), expected) << hex;
    if (bad < 0) EXPECT_EQ(out, to_json(query_all<Book>(c, sql)));
  }
  // A NULL in a field that may not be empty reads as its empty value.
  auto books = query_all<Book>(c,
                               "SELECT id, NULL AS project_id, title, description, NULL AS sequence, image_url, "
                               "created_at, NULL AS updated_at FROM books");
  EXPECT_EQ(to_json(books),
            R"([{"id":"b","project_id":"","title":"B","description":null,"sequence":0,"image_url":null,)"
            R"("created_at":"c","updated_at":""}])");
  auto positions = query_all<CanvasPosition>(c,
                                             "SELECT id, project_id, entity_type, entity_id, NULL AS x, y, width, "
                                             "height, NULL AS collapsed, view_mode FROM canvas_positions");
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(positions[0].x, 0.0);
  EXPECT_FALSE(positions[0].collapsed);
  // A failing row fails the whole list: no partial answer.
  exec(c, "INSERT INTO books (id, project_id, title, sequence) VALUES ('b2', 'p', 'B2', 1.5)");
  EXPECT_EQ(error_of([&] { query_all<Book>(c, "SELECT * FROM books ORDER BY id"); }),
            "error occurred while decoding column \"sequence\": mismatched types; expected INTEGER, found REAL");
}

struct ZoneGuard {
  std::string saved;
  bool had = false;
  explicit ZoneGuard(const char* zone) {
    if (const char* tz = std::getenv("TZ")) had = true, saved = tz;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (had)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
};

std::string utc_date_shifted(int hours) {
  std::time_t t = std::time(nullptr) + hours * 3600;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[16];
  return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm));
}

TEST(AddSessionWords, FirstSaveInsertsLaterSavesAddUp) {
  TestApp t;
  ZoneGuard zone("<+14>-14");  // 14 hours ahead of UTC
  std::string before = utc_date_shifted(14);
  {
    Connection c = acquire(*t.app.pool);
    add_session_words(c, 100, 0);
  }
  std::string after = utc_date_shifted(14);
  auto rows = t.rows("SELECT id, date, words_added, words_removed, save_count FROM writing_sessions");
  ASSERT_EQ(rows.size(), 1u);
  std::string id = rows[0][0];
  std::string date = rows[0][1];
  EXPECT_TRUE(date == before || date == after) << date;
  EXPECT_EQ(local_date(), date);
  EXPECT_EQ(rows[0][2], 100);
  EXPECT_EQ(rows[0][3], 0);
  EXPECT_EQ(rows[0][4], 1);
  {
    Connection c = acquire(*t.app.pool);
    add_session_words(c, 0, 20);  // a shorter text
    add_session_words(c, 0, 0);   // an unchanged text still counts a save
    add_session_words(c, -5, 3);  // values are taken as they come
  }
  EXPECT_EQ(t.rows("SELECT id, words_added, words_removed, save_count FROM writing_sessions"),
            nlohmann::json::parse("[[\"" + id + "\", 95, 23, 4]]"));

  // Twenty-six hours behind, the local date is another day: a row of its own.
  ZoneGuard behind("<-12>+12");
  {
    Connection c = acquire(*t.app.pool);
    add_session_words(c, 7, 1);
  }
  auto days = t.rows("SELECT date, words_added, words_removed, save_count FROM writing_sessions ORDER BY date");
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0][0], local_date());
  EXPECT_EQ(days[0][1], 7);
  EXPECT_EQ(days[0][3], 1);
  EXPECT_EQ(days[1][0], date);
}

// The computer's zone can change while the program runs (a journey, a new
// setting). Each save goes to the day of the zone in force when it is made; the
// change is made here as a system does it, without the program being told.
TEST(AddSessionWords, DayFollowsAZoneChangedDuringTheRun) {
  struct Change {
    const char* from;
    const char* to;
    int to_hours;
  };
  const Change changes[] = {
      {"<+14>-14", "<-12>+12", -12},
      {"<-12>+12", "<+14>-14", 14},
  };
  for (const auto& change : changes) {
    TestApp t;
    ZoneGuard zone(change.from);
    Connection c = acquire(*t.app.pool);
    add_session_words(c, 3, 0);
    setenv("TZ", change.to, 1);
    std::string before = utc_date_shifted(change.to_hours);
    add_session_words(c, 5, 1);
    std::string today = local_date();
    std::string after = utc_date_shifted(change.to_hours);
    EXPECT_TRUE(today == before || today == after) << change.to << " " << today;
    auto rows = t.rows("SELECT date, words_added, words_removed FROM writing_sessions WHERE words_added = 5");
    ASSERT_EQ(rows.size(), 1u) << change.to;
    EXPECT_EQ(rows[0][0], today) << change.from << " -> " << change.to;
    EXPECT_EQ(t.rows("SELECT COUNT(*) FROM writing_sessions"), nlohmann::json::parse("[[2]]")) << change.to;
  }
}

// Saves either side of local midnight in one run: the first stays on the old day,
// the second starts the new one, and the statistics read the new day and month.
// Needs a clock set just before midnight (faketime, tests/CMakeLists.txt).
TEST(AddSessionWords, SavesEitherSideOfMidnight) {
  std::time_t start = std::time(nullptr);
  std::tm tm{};
  localtime_r(&start, &tm);
  if (tm.tm_hour != 23 || tm.tm_min != 59 || tm.tm_sec < 57) GTEST_SKIP() << "the clock is not just before midnight";
  TestApp t;
  const std::string before = local_date();
  ASSERT_TRUE(t.call("record_writing_session", std::string(R"({"wordsAdded": 10, "wordsRemoved": 0})")).ok);
  while (local_date() == before && std::time(nullptr) - start < 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::string after = local_date();
  ASSERT_NE(after, before);
  ASSERT_TRUE(t.call("record_writing_session", std::string(R"({"wordsAdded": 0, "wordsRemoved": 4})")).ok);
  EXPECT_EQ(t.rows("SELECT date, words_added, words_removed, save_count FROM writing_sessions ORDER BY date"),
            nlohmann::json::array({{before, 10, 0, 1}, {after, 0, 4, 1}}));

  Reply stats = t.call("get_writing_stats");
  ASSERT_TRUE(stats.ok) << stats.text;
  auto answer = nlohmann::json::parse(stats.text);
  EXPECT_EQ(answer["server_date"], after);
  EXPECT_EQ(answer["goals"]["daily"],
            nlohmann::json::parse(R"({"word_count": null, "today_added": 0, "today_removed": 4})"));
  const bool new_month = after.substr(0, 7) != before.substr(0, 7);
  EXPECT_EQ(answer["goals"]["monthly"]["month"], after.substr(0, 7));
  EXPECT_EQ(answer["goals"]["monthly"]["month_added"], new_month ? 0 : 10);
  EXPECT_EQ(answer["goals"]["monthly"]["month_removed"], 4);
  // Two days in a row, one of them with only removals: both active.
  EXPECT_EQ(answer["streaks"], nlohmann::json::parse(R"({"current": 2, "longest": 2})"));
}

TEST(AddSessionWords, FailingEntryLeavesTheDayUnchanged) {
  TestApp t;
  Connection c = acquire(*t.app.pool);
  add_session_words(c, 1, 0);
  exec_script(c, "CREATE TRIGGER refuse BEFORE UPDATE ON writing_sessions BEGIN SELECT RAISE(ABORT, 'refused'); END");
  try {
    add_session_words(c, 5, 5);
    FAIL() << "the entry ran past the trigger";
  } catch (const CommandFailure& f) {
    EXPECT_EQ(f.text, "error returned from database: (code: 1811) refused");
  }
  EXPECT_EQ(t.rows("SELECT words_added, words_removed, save_count FROM writing_sessions"),
            nlohmann::json::parse("[[1, 0, 1]]"));
}

TEST(Clock, IdentifiersAndTimestamps) {
  std::string id = new_record_id();
  EXPECT_TRUE(std::regex_match(id, std::regex("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")))
      << id;
  EXPECT_NE(new_record_id(), id);
  std::string ts = now_timestamp();
  EXPECT_TRUE(std::regex_match(ts, std::regex(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00$)")))
      << ts;
  EXPECT_EQ(local_month(), local_date().substr(0, 7));
}

}  // namespace
}  // namespace vc::testing
