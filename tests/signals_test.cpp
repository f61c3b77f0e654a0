// The loopback mode and the signals a terminal or a desktop session sends it: a
// stop signal lets the save in progress finish and ends with status 0; a signal
// that means nothing here, or a write to a reader that went away, leaves it serving.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "http_client.h"
#include "test_app.h"

namespace fs = std::filesystem;

namespace vc::testing {
namespace {

const std::string kSecret = "signal-test";
const std::string kListening = "Listening on http://127.0.0.1:";

struct Served {
  Child child;
  uint16_t port = 0;
};

// `before` runs on the child just after its start, before it has written anything.
Served serve(const fs::path& base, void (*before)(Child&) = nullptr) {
  Served s;
  s.child = spawn_child({VESPREL_PROGRAM, "--http", "0"},
                        {"PATH=/usr/bin:/bin", "XDG_DATA_HOME=" + base.string(), "VESPREL_HTTP_SECRET=" + kSecret});
  if (before) before(s.child);
  if (read_until(s.child, kListening, 20000)) {
    // The port is known once its line has ended.
    read_until(s.child, "/\n", 2000);
    s.port = static_cast<uint16_t>(std::stoi(s.child.err.substr(s.child.err.find(kListening) + kListening.size())));
  }
  return s;
}

std::vector<std::string> project_titles(const fs::path& base) {
  std::vector<std::string> titles;
  sqlite3* db = nullptr;
  fs::path file = base / "com.vesprel.corvane" / "vesprel.db";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT title FROM projects ORDER BY title", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        titles.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return titles;
}

TEST(Signals, EachStopSignalLetsTheSaveInProgressFinish) {
  for (int stop : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    const std::string name = strsignal(stop);
    fs::path base = make_temp_dir();
    Served s = serve(base);
    ASSERT_NE(s.port, 0) << name << ": " << s.child.err;
    // The signal comes while the body is still on its way.
    const std::string body = R"({"title":"Stopped mid-save","genres":[]})";
    const std::string head = "POST /ipc/create_project HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.port) +
                             "\r\nX-Vesprel-Token: " + kSecret + "\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\n\r\n";
    int fd = connect_local(s.port);
    ASSERT_GE(fd, 0) << name;
    const std::string first = head + body.substr(0, 12);
    ASSERT_EQ(::send(fd, first.data(), first.size(), MSG_NOSIGNAL), static_cast<ssize_t>(first.size())) << name;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(s.child.pid, stop);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    HttpReply r = round_trip(fd, body.substr(12));
    ::close(fd);
    EXPECT_EQ(r.status, 200) << name << ": " << r.body;
    EXPECT_EQ(wait_child(s.child, 20000), 0) << name << ": " << s.child.err;
    EXPECT_EQ(project_titles(base), std::vector<std::string>{"Stopped mid-save"}) << name;
    fs::remove_all(base);
  }
}

TEST(Signals, StraySignalsAndAGoneReaderLeaveItServing) {
  fs::path base = make_temp_dir();
  // Standard output's reader is gone before the start-up line is written.
  Served s = serve(base, [](Child& c) {
    ::close(c.out_fd);
    c.out_fd = -1;
  });
  ASSERT_NE(s.port, 0) << s.child.err;
  for (int stray : {SIGUSR1, SIGUSR2, SIGPIPE}) ::kill(s.child.pid, stray);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  HttpReply r = http(s.port, "POST", "/ipc/create_project", R"({"title":"Still here","genres":[]})",
                     {"X-Vesprel-Token: " + kSecret});
  EXPECT_EQ(r.status, 200) << r.body;
  ::kill(s.child.pid, SIGTERM);
  EXPECT_EQ(wait_child(s.child, 20000), 0) << s.child.err;
  EXPECT_EQ(project_titles(base), std::vector<std::string>{"Still here"});
  fs::remove_all(base);
}

// A stop that lands while the start claims the data folder, before the mode takes
// the stop signals, ends the start at once as a stop ends it later: status 0.
TEST(Signals, AStopDuringTheStartEndsItWithStatusZero) {
  for (int stop : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    const std::string name = strsignal(stop);
    fs::path base = make_temp_dir();
    Child c = spawn_child({VESPREL_PROGRAM, "--http", "0"},
                          {"PATH=/usr/bin:/bin", "XDG_DATA_HOME=" + base.string(), "VESPREL_HTTP_SECRET=" + kSecret,
                           "LD_PRELOAD=" VESPREL_STOP_AT_START, "VESPREL_STOP_IN=flock",
                           "VESPREL_STOP_SIGNAL=" + std::to_string(stop), "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_EQ(wait_child(c, 20000), 0) << name << ": " << c.err;
    EXPECT_EQ(c.err.find(kListening), std::string::npos) << name << ": " << c.err;
    EXPECT_EQ(c.out, "") << name;
    fs::remove_all(base);
  }
}

}  // namespace
}  // namespace vc::testing
