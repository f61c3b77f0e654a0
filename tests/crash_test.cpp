// The real program in the loopback mode, killed with SIGKILL at random moments
// while many clients save scene texts, perspective texts and automatic
// revisions. After every kill the file must be whole, every acknowledged save
// (or a later one of the same record) must be there, and the stored word counts
// and the writing record must agree with the texts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "http_client.h"
#include "lib/count_words.h"
#include "test_app.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace vc::testing {
namespace {

const std::string kSecret = "crash-test";
constexpr int kRounds = 6;

struct Program {
  Child child;
  uint16_t port = 0;
};

Program start_program(const fs::path& base) {
  Program p;
  p.child = spawn_child({VESPREL_PROGRAM, "--http", "0"},
                        {"PATH=/usr/bin:/bin", "XDG_DATA_HOME=" + base.string(), "VESPREL_HTTP_SECRET=" + kSecret});
  const std::string line = "Listening on http://127.0.0.1:";
  if (read_until(p.child, line, 60000))
    p.port = static_cast<uint16_t>(std::stoi(p.child.err.substr(p.child.err.find(line) + line.size())));
  return p;
}

HttpReply call(uint16_t port, const std::string& command, const json& args) {
  return http(port, "POST", "/ipc/" + command, args.dump(), {"X-Vesprel-Token: " + kSecret});
}

std::string created_id(uint16_t port, const std::string& command, const json& args) {
  HttpReply r = call(port, command, args);
  if (r.status != 200) throw std::runtime_error(command + ": " + r.body);
  return json::parse(r.body).at("id").get<std::string>();
}

// The text of version `v` of a record: its version, then a number of words that
// rises and falls from one version to the next, so saves add and remove words.
std::string text_of(int64_t v) {
  std::string text = "<p>v" + std::to_string(v) + "</p><p>";
  for (int64_t w = 0; w < (v * 7) % 23; ++w) text += "word ";
  return text + "</p>";
}

int64_t version_of(const std::string& text) {
  if (text.rfind("<p>v", 0) != 0) return 0;
  return std::stoll(text.substr(4));
}

enum class Kind { kScene, kPerspective, kRevision };

// One client writing one record, one save after another.
struct Saver {
  Kind kind;
  std::string id;            // the scene or perspective
  int64_t next = 1;          // the version its next save sends
  int64_t acked = 0;         // the last version the program answered 200 for
  int64_t content_acks = 0;  // text saves answered 200, over all rounds
};

// Counts acknowledged saves and lets the killer wait for a number of them.
struct AckCounter {
  std::mutex mutex;
  std::condition_variable changed;
  int64_t count = 0;
  size_t stopped = 0;  // savers that got no answer any more
  void add() {
    std::lock_guard lock(mutex);
    ++count;
    changed.notify_all();
  }
  void stop() {
    std::lock_guard lock(mutex);
    ++stopped;
    changed.notify_all();
  }
};

// Saves until the program stops answering.
void run_saver(uint16_t port, Saver& s, AckCounter& acks) {
  for (;; ++s.next) {
    const std::string text = text_of(s.next);
    HttpReply r = s.kind == Kind::kPerspective ? call(port, "update_perspective", {{"id", s.id}, {"content", text}})
                                               : call(port, "update_scene", {{"id", s.id}, {"content", text}});
    if (r.status != 200) return;
    ++s.content_acks;
    if (s.kind == Kind::kRevision) {
      r = call(port, "create_auto_revision", {{"sceneId", s.id}, {"contentHash", "h" + std::to_string(s.next)}});
      if (r.status != 200) return;
    }
    s.acked = s.next;
    acks.add();
  }
}

// The database as the next start finds it.
struct Db {
  sqlite3* db = nullptr;
  explicit Db(const fs::path& path) { sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); }
  ~Db() { sqlite3_close(db); }
  // The rows of a query, every value as text ("" for NULL).
  std::vector<std::vector<std::string>> rows(const std::string& sql, const std::string& bind = "") {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    if (!bind.empty()) sqlite3_bind_text(st, 1, bind.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        row.push_back(v ? v : "");
      }
      out.push_back(row);
    }
    sqlite3_finalize(st);
    return out;
  }
  int64_t number(const std::string& sql) { return std::stoll(rows(sql).at(0).at(0)); }
};

void check_after_kill(const fs::path& file, const std::vector<Saver>& savers, int64_t in_flight_limit) {
  Db db(file);
  ASSERT_EQ(db.rows("PRAGMA integrity_check").at(0).at(0), "ok");
  int64_t acked_saves = 0;
  for (const Saver& s : savers) {
    acked_saves += s.content_acks;
    const char* table = s.kind == Kind::kPerspective ? "scene_perspectives" : "scenes";
    auto row = db.rows(std::string("SELECT COALESCE(content, ''), word_count FROM ") + table + " WHERE id = ?", s.id);
    ASSERT_EQ(row.size(), 1u) << s.id;
    const std::string& text = row[0][0];
    EXPECT_GE(version_of(text), s.acked) << table << " " << s.id << " lost an acknowledged save";
    EXPECT_EQ(std::stoll(row[0][1]), count_words(text)) << table << " " << s.id;
    if (s.kind != Kind::kRevision) continue;
    auto revisions = db.rows(
        "SELECT content_hash, content, word_count FROM scene_revisions WHERE scene_id = ? AND type = 'auto'", s.id);
    int64_t newest = 0;
    for (const auto& r : revisions) {
      int64_t v = std::stoll(r[0].substr(1));
      newest = std::max(newest, v);
      // A snapshot holds the text that was saved just before it.
      EXPECT_EQ(r[1], text_of(v)) << "revision " << r[0];
      EXPECT_EQ(std::stoll(r[2]), count_words(r[1])) << "revision " << r[0];
    }
    EXPECT_GE(newest, s.acked) << "scene " << s.id << " lost an acknowledged revision";
  }
  // Every save went through the writing record in the same transaction as its text.
  int64_t net = db.number("SELECT COALESCE(SUM(words_added - words_removed), 0) FROM writing_sessions");
  int64_t stored = db.number(
      "SELECT (SELECT COALESCE(SUM(word_count), 0) FROM scenes) + (SELECT COALESCE(SUM(word_count), 0) FROM "
      "scene_perspectives)");
  EXPECT_EQ(net, stored);
  int64_t saves = db.number("SELECT COALESCE(SUM(save_count), 0) FROM writing_sessions");
  EXPECT_GE(saves, acked_saves);
  EXPECT_LE(saves, acked_saves + in_flight_limit);
}

TEST(Crash, KilledWhileSavingLosesNothingAcknowledged) {
  fs::path base = make_temp_dir();
  fs::path file = base / "com.vesprel.corvane" / "vesprel.db";
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  std::vector<Saver> savers;
  {
    Program p = start_program(base);
    ASSERT_NE(p.port, 0) << p.child.err;
    std::string project = created_id(p.port, "create_project", {{"title", "Crash"}, {"genres", json::array()}});
    std::string book = created_id(p.port, "create_book", {{"projectId", project}, {"title", "B"}});
    std::string chapter = created_id(p.port, "create_chapter", {{"bookId", book}, {"title", "C"}});
    for (int i = 0; i < 16; ++i) {
      std::string scene = created_id(p.port, "create_scene", {{"chapterId", chapter}, {"title", "S"}});
      if (i < 8) {
        savers.push_back({Kind::kScene, scene});
      } else if (i < 12) {
        savers.push_back({Kind::kRevision, scene});
      } else {
        json where = {{"sceneId", scene}, {"bookId", book}, {"chapterId", chapter}};
        savers.push_back({Kind::kPerspective, created_id(p.port, "create_perspective", where)});
      }
    }
    ::kill(p.child.pid, SIGKILL);
    wait_child(p.child, 20000);
  }

  int64_t in_flight_limit = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Program p = start_program(base);
    ASSERT_NE(p.port, 0) << p.child.err;
    AckCounter acks;
    std::vector<std::thread> threads;
    for (Saver& s : savers)
      threads.emplace_back([&, port = p.port] {
        run_saver(port, s, acks);
        acks.stop();
      });
    // Killed after a random number of acknowledged saves, so the kill falls
    // wherever the savers happen to be.
    int64_t target = std::uniform_int_distribution<int64_t>(10, 400)(random);
    {
      std::unique_lock lock(acks.mutex);
      acks.changed.wait(lock, [&] { return acks.count >= target || acks.stopped == savers.size(); });
      EXPECT_EQ(acks.stopped, 0u) << "the program stopped answering before it was killed";
    }
    ::kill(p.child.pid, SIGKILL);
    for (auto& t : threads) t.join();
    EXPECT_EQ(wait_child(p.child, 20000), 128 + SIGKILL);
    // A save answered by nobody may still have landed: at most one per saver.
    in_flight_limit += static_cast<int64_t>(savers.size());
    check_after_kill(file, savers, in_flight_limit);
    if (HasFatalFailure()) break;
  }

  // And the program starts on what is left and serves it.
  Program p = start_program(base);
  ASSERT_NE(p.port, 0) << p.child.err;
  HttpReply list = call(p.port, "list_projects", json::object());
  EXPECT_EQ(list.status, 200) << list.body;
  ::kill(p.child.pid, SIGTERM);
  EXPECT_EQ(wait_child(p.child, 20000), 0);
  fs::remove_all(base);
}

}  // namespace
}  // namespace vc::testing
