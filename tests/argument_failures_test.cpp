// Argument failures of the database commands are kept by the reader and answered
// without a throw. What must hold: such a failure writes nothing and answers the
// same text as the throwing reader gives, wherever in the argument list it falls,
// and no statement ever runs on the empty values a reader gives after one.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "db/query.h"
#include "lib/dispatch.h"
#include "test_app.h"

namespace vc::testing {
namespace {

using nlohmann::json;

const std::filesystem::path kCases = VESPREL_CASES_DIR;

void load_structure(TestApp& t) {
  std::ifstream in(kCases / "fixtures" / "structure.sql");
  t.sql(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Every row of every table, to tell whether a call wrote anything.
json whole_file(TestApp& t) {
  json all = json::object();
  for (const auto& table : t.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    const std::string name = table[0];
    all[name] = t.rows("SELECT * FROM " + name + " ORDER BY rowid");
  }
  return all;
}

Reply run(TestApp& t, const CommandEntry& entry, const std::string& body) {
  Reply reply;
  run_command(t.app, entry, body, [&](bool ok, std::string text) { reply = {ok, std::move(text)}; });
  return reply;
}

// The same command with the reader throwing at once, as every command did before
// failures were kept: the texts to match.
CommandEntry throwing(const CommandEntry& entry) {
  CommandEntry copy = entry;
  copy.reach = Reach::beyond_database;
  return copy;
}

bool is_argument_failure(const Reply& r) { return !r.ok && r.text.starts_with("invalid args `"); }

struct WriteCase {
  const char* command;
  const char* good;  // arguments that succeed on the structure fixture
  const char* setup = "";
};

// Every command that writes, with arguments that succeed; each key in turn is then
// spoiled (a map, null, left out, a list of one map) and the body cut short.
const WriteCase kWrites[] = {
    {"create_project", R"({"title": "T", "genres": ["a"]})"},
    {"update_project",
     R"({"id": "p1", "title": "T", "premise": "p", "genres": ["g"], "toneTags": ["t"], "targetAudience": "a",
         "targetWordCount": 5, "targetDate": "d", "status": "s"})"},
    {"delete_project", R"({"id": "p2"})"},
    {"create_book", R"({"projectId": "p1", "title": "B", "description": "d", "imageUrl": "i"})"},
    {"update_book", R"({"id": "b1", "title": "T", "description": "d", "imageUrl": "i"})"},
    {"delete_book", R"({"id": "b2"})"},
    {"create_chapter", R"({"bookId": "b1", "title": "C", "summary": "s", "imageUrl": "i"})"},
    {"update_chapter", R"({"id": "c1", "title": "T", "summary": "s", "imageUrl": "i"})"},
    {"delete_chapter", R"({"id": "c2"})"},
    {"reparent_chapter", R"({"chapterId": "c2", "targetBookId": "b2"})"},
    {"create_scene",
     R"({"chapterId": "c1", "title": "S", "content": "<p>a</p>", "mood": "m", "timeOfDay": "t", "status": "s",
         "povCharacterId": "ch1", "imageUrl": "i"})"},
    {"update_scene",
     R"({"id": "s1", "title": "T", "content": "<p>a b</p>", "status": "s", "mood": "m", "timeOfDay": "t",
         "povCharacterId": "ch2", "aiSummary": "x", "imageUrl": "i"})"},
    {"delete_scene", R"({"id": "s2"})"},
    {"reparent_scene", R"({"sceneId": "s2", "targetChapterId": "c3"})"},
    {"split_scene", R"({"sceneId": "s1", "paragraphIndex": 1})"},
    {"merge_scenes", R"({"sceneId": "s1", "targetSceneId": "s2"})"},
    {"resequence_chapter_scenes", R"({"chapterId": "c1", "scenes": [{"scene_id": "s1", "sequence": 3}]})"},
    {"create_perspective",
     R"({"sceneId": "s1", "bookId": "b1", "chapterId": "c1", "title": "t", "povCharacterId": "ch1", "mood": "m",
         "timeOfDay": "t", "status": "s"})"},
    {"update_perspective",
     R"({"id": "v1", "title": "t", "content": "<p>x y</p>", "aiSummary": "a", "povCharacterId": "ch2", "mood": "m",
         "timeOfDay": "t", "status": "s", "chapterId": "c2"})"},
    {"delete_perspective", R"({"id": "v1"})"},
    {"assign_character_to_perspective", R"({"perspectiveId": "v3", "characterId": "ch2"})"},
    {"unassign_character_from_perspective", R"({"perspectiveId": "v1", "characterId": "ch1"})"},
    {"assign_place_to_perspective", R"({"perspectiveId": "v3", "placeId": "pl1"})"},
    {"unassign_place_from_perspective", R"({"perspectiveId": "v1", "placeId": "pl1"})"},
    {"create_character",
     R"({"projectId": "p1", "name": "N", "role": "r", "description": "d", "appearance": "a", "traits": ["t"],
         "backstory": "b"})"},
    {"update_character",
     R"({"id": "ch1", "name": "N", "role": "r", "description": "d", "appearance": "a", "traits": ["t"],
         "backstory": "b", "avatarUrl": "u"})"},
    {"delete_character", R"({"id": "ch2"})"},
    {"create_place", R"({"projectId": "p1", "name": "N", "description": "d", "atmosphere": "a", "imageUrl": "i"})"},
    {"update_place", R"({"id": "pl1", "name": "N", "description": "d", "atmosphere": "a", "imageUrl": "i"})"},
    {"delete_place", R"({"id": "pl2"})"},
    {"create_character_relationship",
     R"({"characterId": "ch1", "targetCharacterId": "ch2", "relType": "friend", "description": "d"})"},
    {"update_character_relationship", R"({"id": "rel", "relType": "foe", "description": "d"})",
     "INSERT INTO character_relationships (id, character_id, target_character_id) VALUES ('rel', 'ch1', 'ch2')"},
    {"delete_character_relationship", R"({"id": "rel"})",
     "INSERT INTO character_relationships (id, character_id, target_character_id) VALUES ('rel', 'ch1', 'ch2')"},
    {"save_canvas_positions",
     R"({"projectId": "p1", "positions": [{"entity_type": "scene", "entity_id": "s1", "x": 1, "y": 2, "width": 3,
         "height": 4, "collapsed": false}]})"},
    {"save_canvas_connections",
     R"({"projectId": "p1", "connections": [{"from_type": "scene", "from_id": "s1", "to_type": "scene",
         "to_id": "s2", "connection_type": "c"}]})"},
    {"create_note", R"({"projectId": "p1", "title": "t", "content": "c", "color": "red", "tags": ["x"]})"},
    {"update_note", R"({"id": "n", "title": "t", "content": "c", "color": "red", "tags": ["x"]})",
     "INSERT INTO notes (id, project_id) VALUES ('n', 'p1')"},
    {"delete_note", R"({"id": "n"})", "INSERT INTO notes (id, project_id) VALUES ('n', 'p1')"},
    {"create_frame", R"({"projectId": "p1", "title": "t", "color": "red"})"},
    {"update_frame", R"({"id": "f", "title": "t", "color": "red"})",
     "INSERT INTO frames (id, project_id) VALUES ('f', 'p1')"},
    {"delete_frame", R"({"id": "f"})", "INSERT INTO frames (id, project_id) VALUES ('f', 'p1')"},
    {"assign_character_to_scene", R"({"sceneId": "s3", "characterId": "ch1"})"},
    {"unassign_character_from_scene", R"({"sceneId": "s1", "characterId": "ch1"})"},
    {"assign_place_to_scene", R"({"sceneId": "s3", "placeId": "pl1"})"},
    {"unassign_place_from_scene", R"({"sceneId": "s1", "placeId": "pl1"})"},
    {"save_scene_content", R"({"sceneId": "s1", "content": "<p>x</p>", "title": "t"})"},
    {"create_manual_revision", R"({"sceneId": "s1", "label": "l", "perspectiveId": "v1"})"},
    {"create_auto_revision", R"({"sceneId": "s1", "contentHash": "h", "perspectiveId": "v1"})"},
    {"restore_revision", R"({"sceneId": "s1", "revisionId": "r1"})"},
    {"upsert_daily_goal", R"({"wordCount": 100})"},
    {"upsert_monthly_goal", R"({"wordCount": 100, "goalMonth": "2026-01"})"},
    {"delete_monthly_goal", R"({"goalMonth": "2026-01"})",
     "INSERT INTO writing_goals (id, type, word_count, goal_month) VALUES ('g', 'monthly', 5, '2026-01')"},
    {"record_writing_session", R"({"wordsAdded": 1, "wordsRemoved": 2})"},
    {"save_book_layout_settings", R"({"bookId": "b1", "layoutSettings": {"a": 1}, "coverImageUrl": "c"})"},
    {"create_book_revision", R"({"bookId": "b1", "name": "n", "notes": "x"})"},
    {"restore_book_revision", R"({"bookId": "b1", "revisionId": "br1"})"},
    {"delete_book_revision", R"({"revisionId": "br1"})"},
};

struct Spoiled {
  std::string body;
  size_t key_index;  // how many good keys come before the spoiled one
};

std::vector<Spoiled> spoiled_versions(const std::string& good_text) {
  const auto good = nlohmann::ordered_json::parse(good_text);
  std::vector<Spoiled> out;
  size_t i = 0;
  for (const auto& [key, value] : good.items()) {
    for (const auto& bad : {nlohmann::ordered_json::object(), nlohmann::ordered_json(nullptr),
                            nlohmann::ordered_json::array({nlohmann::ordered_json::object()})}) {
      auto changed = good;
      changed[key] = bad;
      out.push_back({changed.dump(), i});
    }
    auto without = good;
    without.erase(key);
    out.push_back({without.dump(), i});
    ++i;
  }
  std::string cut = good.dump();
  cut.pop_back();
  out.push_back({cut, 0});
  return out;
}

TEST(ArgumentFailures, WriteNothingAndReadAsBeforeWhereverTheyFall) {
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(c.command);
    const CommandEntry* entry = find_command_entry(c.command);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->reach, Reach::database_only);
    TestApp t;
    load_structure(t);
    if (*c.setup) t.sql(c.setup);
    json before = whole_file(t);
    bool failed_after_a_good_key = false;
    for (const Spoiled& s : spoiled_versions(c.good)) {
      SCOPED_TRACE(s.body);
      Reply expected = run(t, throwing(*entry), s.body);
      if (!is_argument_failure(expected)) {  // an optional key: the command ran
        before = whole_file(t);
        continue;
      }
      Reply kept = run(t, *entry, s.body);
      EXPECT_FALSE(kept.ok);
      EXPECT_EQ(kept.text, expected.text);
      ASSERT_EQ(whole_file(t), before);
      failed_after_a_good_key |= s.key_index > 0;
    }
    if (json::parse(c.good).size() > 1) EXPECT_TRUE(failed_after_a_good_key);
    // The good arguments are good: each spoiled key was the only fault.
    TestApp fresh;
    load_structure(fresh);
    if (*c.setup) fresh.sql(c.setup);
    Reply good = fresh.call(c.command, std::string(c.good));
    EXPECT_TRUE(good.ok) << good.text;
  }
}

// Every database command, from a body that is not JSON and from arguments that are
// not an object: the same answer as the throwing reader gives, and nothing written.
TEST(ArgumentFailures, EveryDatabaseCommandAnswersAsBefore) {
  TestApp t;
  load_structure(t);
  json before = whole_file(t);
  size_t commands = 0;
  for (const CommandEntry& entry : command_table()) {
    if (entry.reach != Reach::database_only) continue;
    ++commands;
    for (const std::string body : {"{\"id\": ", "[]"}) {
      SCOPED_TRACE(std::string(entry.name) + " " + body);
      Reply expected = run(t, throwing(entry), body);
      if (!is_argument_failure(expected)) {  // needs no argument
        before = whole_file(t);
        continue;
      }
      Reply kept = run(t, entry, body);
      EXPECT_FALSE(kept.ok);
      EXPECT_EQ(kept.text, expected.text);
      ASSERT_EQ(whole_file(t), before);
    }
  }
  EXPECT_EQ(commands, 82u);
}

// A command that reads an argument only after it has taken its connection: the
// reader throws there as it always did, and the statement meant for that value
// never runs.
std::string reads_after_connecting(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  exec(c, "INSERT INTO projects (id, title) VALUES (?, 'first')", id);
  std::string title = args.text("title");
  exec(c, "UPDATE projects SET title = ? WHERE id = ?", title, id);
  return "null";
}

// A command that forgets to look at its reader before it connects: taking the
// connection answers the kept failure, so its statement never runs.
std::string forgets_its_check(App& app, Args& args) {
  std::string id = args.text("id");
  std::string title = args.text("title");
  Connection c = acquire(app, args);
  exec(c, "INSERT INTO projects (id, title) VALUES (?, ?)", id, title);
  return "null";
}

TEST(ArgumentFailures, NoStatementRunsOnAnEmptyValue) {
  TestApp t;
  Reply late = run(t, {"late_reader", reads_after_connecting, Reach::database_only}, R"({"id": "p"})");
  EXPECT_FALSE(late.ok);
  EXPECT_EQ(late.text,
            "invalid args `title` for command `late_reader`: command late_reader missing required key title");
  EXPECT_EQ(t.rows("SELECT id, title FROM projects"), json::parse(R"([["p", "first"]])"));

  Reply forgot = run(t, {"forgetful", forgets_its_check, Reach::database_only}, R"({"id": "q", "title": 5})");
  EXPECT_FALSE(forgot.ok);
  EXPECT_EQ(forgot.text, "invalid args `title` for command `forgetful`: invalid type: integer `5`, expected a string");
  EXPECT_EQ(t.rows("SELECT count(*) FROM projects WHERE id IN ('q', '')"), json::parse("[[0]]"));
}

// The gate only works for the connections it hands out: the commands that keep
// their failures take none any other way.
TEST(ArgumentFailures, DatabaseCommandsConnectOnlyThroughTheGate) {
  const std::regex any_acquire(R"(acquire\(([^)]*)\))");
  for (const auto& file : std::filesystem::directory_iterator(kCases / ".." / ".." / "src" / "commands")) {
    const std::string name = file.path().filename().string();
    if (file.path().extension() != ".cpp" || name.starts_with("backup")) continue;
    std::ifstream in(file.path());
    const std::string source(std::istreambuf_iterator<char>(in), {});
    for (std::sregex_iterator it(source.begin(), source.end(), any_acquire), end; it != end; ++it)
      EXPECT_EQ((*it)[1].str(), "app, args") << name;
  }
}

}  // namespace
}  // namespace vc::testing
