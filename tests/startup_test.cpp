// The program's start as a user meets it: the one line on standard output, the
// stop messages, and the loopback mode's start line, run as a child process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <fstream>
#include <future>
#include <thread>

#include "http_client.h"
#include "test_app.h"

namespace fs = std::filesystem;

namespace vc::testing {
namespace {

// A finished run as serve_and_stop reports it. The status is what wait_child returned, or -2 when
// the listening line never came.
struct ProgramRun {
  int status;
  std::string out, err;
};

// Callers add XDG_DATA_HOME themselves, so each test keeps to its own folder. The secret is
// repeated as the X-Vesprel-Token header where a test sends a request to such a child.
std::vector<std::string> base_env() { return {"PATH=/usr/bin:/bin", "VESPREL_HTTP_SECRET=start-test"}; }

// Starts the program in the loopback mode, waits until it serves, stops it with
// SIGTERM and reports what it wrote.
ProgramRun serve_and_stop(std::vector<std::string> env) {
  Child c = spawn_child({VESPREL_PROGRAM, "--http", "0"}, env);
  bool served = read_until(c, "Listening on http://127.0.0.1:", 20000);
  if (served) {
    // Give it a moment to write anything it should not.
    read_until(c, "\n\n", 300);
    ::kill(c.pid, SIGTERM);
  }
  // Waits even when nothing was served. No signal was sent in that case, so the child has to end
  // by itself within the 20 seconds.
  int status = wait_child(c, 20000);
  // The -2 replaces the real status, so a program that ends with 0 without ever serving still
  // fails a check for 0.
  return {served ? status : -2, c.out, c.err};
}

// Builds the form the start line prints a path in: quotes around it, and a backslash before each
// quote or backslash inside. The five characters a"b\c become "a\"b\\c" with its outer quotes.
// Other characters pass through unchanged.
std::string quoted(const std::string& s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r + "\"";
}

// Both starts use the same folder: the first finds no database, the second finds the one the first
// left. The line must be the same both times.
TEST(Startup, FirstAndSecondStartWriteOneQuotedLine) {
  fs::path base = make_temp_dir();
  // The folder's name holds both characters that need escaping, so a path printed raw would not
  // match the expected line.
  fs::path xdg = base / "with \"quote\" and \\ backslash";
  fs::create_directories(xdg);
  auto env = base_env();
  env.push_back("XDG_DATA_HOME=" + xdg.string());
  fs::path db = xdg / "com.vesprel.corvane" / "vesprel.db";
  std::string expected = "Database initialized at " + quoted(db.string()) + "\n";
  for (int start = 0; start < 2; ++start) {
    ProgramRun r = serve_and_stop(env);
    EXPECT_EQ(r.status, 0) << r.err;
    // Compares the whole of standard output, so one extra line fails the test as surely as a wrong
    // path.
    EXPECT_EQ(r.out, expected) << "start " << start;
    EXPECT_NE(r.err.find("Listening on http://127.0.0.1:"), std::string::npos);
    EXPECT_TRUE(fs::exists(db));
  }
  fs::remove_all(base);
}

TEST(Startup, StopsWithItsMessages) {
  fs::path base = make_temp_dir();
  // This file stays in place for all the cases. The two about the secret use the same base, so
  // their message has to appear although the data folder could not be created there.
  std::ofstream(base / "com.vesprel.corvane") << "a file where the folder belongs";
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::string message;
  } cases[] = {
      {"file in place of the folder", {"XDG_DATA_HOME=" + base.string()}, "Failed to initialize database: "},
      {"no usable folder", {"XDG_DATA_HOME=relative/path"}, "failed to resolve app data dir: "},
      {"no secret for --http", {"XDG_DATA_HOME=" + base.string(), "VESPREL_HTTP_SECRET="}, "VESPREL_HTTP_SECRET"},
      // A secret that cannot travel in the cookie or the printed address would lock the page out.
      {"secret with a blank and a semicolon",
       {"XDG_DATA_HOME=" + base.string(), "VESPREL_HTTP_SECRET=a b;c"},
       "VESPREL_HTTP_SECRET may hold only"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    bool has_secret = false;
    // Finding the name at position 0 makes this a prefix test. A case that sets the secret itself,
    // even to an empty value, counts as having one and gets no default, so the variable never
    // stands twice in the child's environment.
    for (const auto& e : c.env) has_secret |= e.rfind("VESPREL_HTTP_SECRET", 0) == 0;
    if (!has_secret) env.push_back("VESPREL_HTTP_SECRET=x");
    env.insert(env.end(), c.env.begin(), c.env.end());
    Child child = spawn_child({VESPREL_PROGRAM, "--http", "0"}, env);
    int status = wait_child(child, 20000);
    EXPECT_NE(status, 0) << c.name;
    // A result of -1 stands for a child that did not end in time. It would pass the check for a
    // nonzero status above, so it is ruled out separately.
    EXPECT_NE(status, -1) << c.name << ": did not stop";
    EXPECT_NE(child.err.find(c.message), std::string::npos) << c.name << ": " << child.err;
    EXPECT_EQ(child.out, "") << c.name;
  }
  fs::remove_all(base);
}

// A database the schema cannot be brought up to date on ends the start with the
// reason; the program never runs on a half-migrated file, and the file is kept.
TEST(Startup, ADatabaseTheSchemaCannotUpdateStopsTheStartAndIsKept) {
  fs::path base = make_temp_dir();
  fs::path data = base / "com.vesprel.corvane";
  fs::create_directories(data);
  fs::path db = data / "vesprel.db";
  sqlite3* planted = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &planted), SQLITE_OK);
  // The planted table has no word_count column, and the error expected below names exactly that
  // column.
  ASSERT_EQ(sqlite3_exec(planted, "CREATE TABLE scenes (id TEXT PRIMARY KEY, chapter_id TEXT, title TEXT)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  // Closed before the file is read and the child starts, so this connection holds no lock and has
  // nothing left to write.
  sqlite3_close(planted);
  // Opens the file anew on each call, so the same lambda gives the contents before and after the
  // run.
  auto bytes = [&] {
    std::ifstream in(db, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes();
  auto env = base_env();
  env.push_back("XDG_DATA_HOME=" + base.string());
  Child child = spawn_child({VESPREL_PROGRAM, "--http", "0"}, env);
  int status = wait_child(child, 20000);
  EXPECT_EQ(status, 1) << child.err;
  EXPECT_NE(child.err.find("Failed to initialize database: error returned from database: (code: 1) no such column: "
                           "word_count"),
            std::string::npos)
      << child.err;
  EXPECT_EQ(child.err.find("Listening on"), std::string::npos) << child.err;
  EXPECT_EQ(child.out, "");
  // Compared inside EXPECT_TRUE, so a failure does not print two binary databases.
  EXPECT_TRUE(bytes() == before);
  fs::remove_all(base);
}

TEST(Startup, ServeModePrintsItsTokenAddress) {
  fs::path base = make_temp_dir();
  Child c = spawn_child({VESPREL_PROGRAM, "--serve", "0"},
                        {"PATH=/usr/bin:/bin", "XDG_DATA_HOME=" + base.string(), "VESPREL_SERVE_TOKEN=tok123"});
  // Waits for the end of the address line. The port stands before the token on it, so it has
  // arrived in full by then.
  ASSERT_TRUE(read_until(c, "?token=tok123\n", 20000)) << c.err;
  size_t at = c.err.find("Serving on http://127.0.0.1:");
  ASSERT_NE(at, std::string::npos);
  uint16_t port = static_cast<uint16_t>(std::stoi(c.err.substr(at + 28)));
  HttpReply r = http(port, "POST", "/ipc/list_projects", "{}", {"X-Vesprel-Token: tok123"});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "[]");
  ::kill(c.pid, SIGTERM);
  EXPECT_EQ(wait_child(c, 20000), 0);
  fs::remove_all(base);
}

uint16_t served_port(const Child& c, const std::string& line_start) {
  size_t at = c.err.find(line_start);
  return at == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(c.err.substr(at + line_start.size())));
}

// Looks at the folder's own entries, not at subfolders, and matches ".part-" anywhere in a name.
// The folder must exist, or the iterator throws. The order of the result is unspecified.
std::vector<std::string> hidden_temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".part-") != std::string::npos) found.push_back(e.path().filename());
  return found;
}

// An export the stop cuts off (its write still running when the grace ends)
// leaves nothing in the author's folder: neither the file nor a hidden temporary.
TEST(Startup, AnExportCutOffByTheStopLeavesNoTemporaryBehind) {
  fs::path base = make_temp_dir();
  fs::path exports = base / "exports";
  fs::create_directories(exports);
  Child c = spawn_child({VESPREL_PROGRAM, "--serve", "0", "--export-dir", exports.string()},
                        {"PATH=/usr/bin:/bin", "XDG_DATA_HOME=" + base.string(), "VESPREL_SERVE_TOKEN=tok",
                         "LD_PRELOAD=" VESPREL_FSYNC_HELD, "ASAN_OPTIONS=verify_asan_link_order=0"});
  ASSERT_TRUE(read_until(c, "?token=tok\n", 20000)) << c.err;
  uint16_t port = served_port(c, "Serving on http://127.0.0.1:");
  const std::vector<std::string> token = {"X-Vesprel-Token: tok"};
  // The dialog call answers with the chosen path as a JSON string. The write below then names that
  // same path.
  HttpReply chosen = http(port, "POST", "/shell/save_dialog", R"({"defaultPath":"Book.epub"})", token);
  ASSERT_EQ(chosen.status, 200) << chosen.body;
  const fs::path book = exports / "Book.epub";
  ASSERT_EQ(chosen.body, "\"" + book.string() + "\"");
  // Runs on its own thread because the request stays open while the write is held, and this thread
  // has to send the stop meanwhile. The lambda borrows the port, path and token, which outlive it
  // because the future is waited for in this scope.
  auto write = std::async(std::launch::async, [&] {
    return http(port, "POST", "/shell/write_file?path=" + book.string(), std::string(1 << 16, 'b'), token);
  });
  // Polls for up to 2000 times 5 ms, about 10 seconds, and leaves as soon as a temporary shows up.
  for (int i = 0; i < 2000 && hidden_temporaries(exports).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Proves that there was something to clean up. Without it, the check for an empty list at the
  // end would also pass if the write had never started.
  ASSERT_EQ(hidden_temporaries(exports).size(), 1u) << "the write never began";
  ::kill(c.pid, SIGTERM);
  EXPECT_EQ(wait_child(c, 30000), 0) << c.err;
  // get() waits for the request thread to finish. The cut-off write must not have been reported to
  // the client as done.
  EXPECT_NE(write.get().status, 200);
  EXPECT_EQ(hidden_temporaries(exports), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(book));
  fs::remove_all(base);
}

TEST(Startup, RemovesWhatAKilledRestoreLeftBehind) {
  fs::path base = make_temp_dir();
  fs::path data = base / "com.vesprel.corvane";
  fs::create_directories(data / "uploads");
  std::string big(1 << 20, 'x');
  // Both prefixes are covered, for the restore copy and the backup, along with a journal that
  // belongs to a restore copy.
  const char* leftovers[] = {".vesprel.db.restore-Ab12Cd", ".vesprel.db.restore-Ab12Cd-journal",
                             ".vesprel.db.bak-Zz99Yy"};
  // Near misses that a looser match would delete: one lacks the leading dot, one has another
  // ending, and one has a leftover's exact name but lies in a subfolder.
  const char* kept[] = {"vesprel.db.bak", ".vesprel.db.notes", "uploads/.vesprel.db.restore-Ab12Cd"};
  for (const char* name : leftovers) std::ofstream(data / name) << big;
  for (const char* name : kept) std::ofstream(data / name) << "keep";
  auto env = base_env();
  env.push_back("XDG_DATA_HOME=" + base.string());
  ProgramRun r = serve_and_stop(env);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : leftovers) EXPECT_FALSE(fs::exists(data / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(data / name)) << name;
  fs::remove_all(base);
}

// Two programs on one database would store their own copies over each other's words.
TEST(Startup, ASecondHttpStartOnAFolderInUseIsRefused) {
  fs::path base = make_temp_dir();
  auto env = base_env();
  env.push_back("XDG_DATA_HOME=" + base.string());
  Child first = spawn_child({VESPREL_PROGRAM, "--http", "0"}, env);
  ASSERT_TRUE(read_until(first, "Listening on http://127.0.0.1:", 20000)) << first.err;
  // The first child is a --http one and keeps running through both rounds, so the refusal has to
  // hold across modes too.
  for (const char* mode : {"--http", "--serve"}) {
    Child second = spawn_child({VESPREL_PROGRAM, mode, "0"}, env);
    EXPECT_EQ(wait_child(second, 20000), 1) << mode << ": " << second.err;
    EXPECT_NE(second.err.find("Vesprel Corvane is already running on " + (base / "com.vesprel.corvane").string()),
              std::string::npos)
        << mode << ": " << second.err;
    EXPECT_EQ(second.out, "") << mode;
  }
  // The refused starts must not have disturbed the first program, which still answers with its own
  // secret.
  HttpReply r = http(served_port(first, "Listening on http://127.0.0.1:"), "POST", "/ipc/list_projects", "{}",
                     {"X-Vesprel-Token: start-test"});
  EXPECT_EQ(r.status, 200) << r.body;
  ::kill(first.pid, SIGTERM);
  EXPECT_EQ(wait_child(first, 20000), 0);
  // The folder is free again once the first has ended.
  EXPECT_EQ(serve_and_stop(env).status, 0);
  fs::remove_all(base);
}

// Something the program did not make may stand under the lock's name; it is never
// written through, and a second start is still refused.
TEST(Startup, ALinkOrFolderInPlaceOfTheLockStillKeepsASecondStartOut) {
  for (const char* planted : {"link to a missing file", "link to a file", "folder"}) {
    fs::path base = make_temp_dir();
    // The link's target lies outside the data folder, so anything written through the link would
    // show up there.
    fs::path data = base / "com.vesprel.corvane", lock = data / "vesprel.lock", target = base / "elsewhere";
    fs::create_directories(data);
    // string_view compares the text. Comparing the const char pointers directly would compare
    // addresses.
    if (std::string_view(planted) == "folder") {
      fs::create_directory(lock);
    } else {
      if (std::string_view(planted) == "link to a file") std::ofstream(target) << "not the program's";
      // For "link to a missing file" the target was never created, so the link dangles, and
      // opening it with plain creation flags would make the file elsewhere.
      fs::create_symlink(target, lock);
    }
    auto env = base_env();
    env.push_back("XDG_DATA_HOME=" + base.string());
    Child first = spawn_child({VESPREL_PROGRAM, "--http", "0"}, env);
    ASSERT_TRUE(read_until(first, "Listening on http://127.0.0.1:", 20000)) << planted << ": " << first.err;
    Child second = spawn_child({VESPREL_PROGRAM, "--http", "0"}, env);
    EXPECT_EQ(wait_child(second, 20000), 1) << planted << ": " << second.out << second.err;
    EXPECT_NE(second.err.find("Vesprel Corvane is already running on "), std::string::npos) << planted;
    ::kill(first.pid, SIGTERM);
    EXPECT_EQ(wait_child(first, 20000), 0) << planted;
    if (std::string_view(planted) == "link to a file") {
      std::ifstream in(target);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the program's");
    } else {
      // For the dangling link this shows that nothing was created through it. In the folder case
      // no link pointed there at all.
      EXPECT_FALSE(fs::exists(target)) << planted;
    }
    fs::remove_all(base);
  }
}

// A folder put where the window's socket belongs: a second start says so and
// ends, and the folder stays where the author put it.
TEST(Startup, ASecondStartSaysWhenAFolderStandsUnderTheSocketsName) {
  fs::path base = make_temp_dir();
  fs::path data = base / "com.vesprel.corvane", sock = data / "vesprel.sock";
  fs::create_directories(sock);
  // With a file inside, the folder cannot go away by a plain remove, and its loss would show if
  // the folder were emptied or made again.
  std::ofstream(sock / "mine.txt") << "the author's";
  auto env = base_env();
  env.push_back("XDG_DATA_HOME=" + base.string());
  Child first = spawn_child({VESPREL_PROGRAM, "--http", "0"}, env);
  ASSERT_TRUE(read_until(first, "Listening on http://127.0.0.1:", 20000)) << first.err;
  // Started without a mode, unlike the first, so this is the start that would look for the
  // window's socket.
  Child second = spawn_child({VESPREL_PROGRAM}, env);
  EXPECT_EQ(wait_child(second, 20000), 1) << second.err;
  EXPECT_NE(second.err.find("Vesprel Corvane is already running on " + data.string() + ", but " + sock.string() +
                            " is not a socket"),
            std::string::npos)
      << second.err;
  // The message about a program running without a window is a different answer and must not be
  // mixed into this one.
  EXPECT_EQ(second.err.find("without a window"), std::string::npos) << second.err;
  EXPECT_TRUE(fs::is_directory(sock));
  EXPECT_TRUE(fs::exists(sock / "mine.txt"));
  ::kill(first.pid, SIGTERM);
  EXPECT_EQ(wait_child(first, 20000), 0);
  fs::remove_all(base);
}

TEST(Startup, WithoutADisplayPointsToTheBrowserMode) {
  fs::path base = make_temp_dir();
  // The environment names no display. XDG_RUNTIME_DIR points at the fresh temporary folder, so a
  // Wayland client finds no default socket there either, even when the tests run inside a desktop
  // session.
  Child c = spawn_child({VESPREL_PROGRAM}, {"PATH=/usr/bin:/bin", "HOME=" + base.string(),
                                            "XDG_DATA_HOME=" + base.string(), "XDG_RUNTIME_DIR=" + base.string()});
  // 101 sets this failure apart from the status 1 that a refused start or a failed database gives.
  EXPECT_EQ(wait_child(c, 20000), 101) << c.err;
  EXPECT_NE(c.err.find("error while running Vesprel Corvane: "), std::string::npos) << c.err;
  EXPECT_NE(c.err.find("--serve opens the same page in a browser"), std::string::npos) << c.err;
  fs::remove_all(base);
}

TEST(Startup, VersionPrintsTheNameAndVersion) {
  // Neither HOME nor XDG_DATA_HOME is given, so the answer must not depend on finding a data
  // folder.
  Child c = spawn_child({VESPREL_PROGRAM, "--version"}, {"PATH=/usr/bin:/bin"});
  EXPECT_EQ(wait_child(c, 20000), 0);
  // The text is matched exactly, so a new version number has to be changed here as well.
  EXPECT_EQ(c.out, "Vesprel Corvane 1.0.1\n");
  EXPECT_EQ(c.err, "");
}

TEST(Startup, ServeWithoutAnExportFolderSavesInTheDocumentsFolder) {
  fs::path base = make_temp_dir();
  fs::path home = base / "home", docs = home / "Papers", config = base / "config";
  fs::create_directories(docs);
  fs::create_directories(config);
  // The format of the desktop's user folder settings. The file holds $HOME literally, so the
  // program has to expand it to reach the Papers folder checked below.
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  Child c = spawn_child({VESPREL_PROGRAM, "--serve", "0"},
                        {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(),
                         "XDG_DATA_HOME=" + (base / "data").string(), "VESPREL_SERVE_TOKEN=tok123"});
  ASSERT_TRUE(read_until(c, "?token=tok123\n", 20000)) << c.err;
  // The start must already announce the folder. The dialog and the write below then show that it
  // is really used.
  EXPECT_NE(c.err.find("Exports go to " + docs.string() + "\n"), std::string::npos) << c.err;
  uint16_t port = served_port(c, "Serving on http://127.0.0.1:");
  HttpReply chosen =
      http(port, "POST", "/shell/save_dialog", R"({"defaultPath":"Book.txt"})", {"X-Vesprel-Token: tok123"});
  EXPECT_EQ(chosen.status, 200) << chosen.body;
  EXPECT_EQ(chosen.body, "\"" + (docs / "Book.txt").string() + "\"");
  HttpReply wrote = http(port, "POST", "/shell/write_file?path=" + (docs / "Book.txt").string(), "words",
                         {"X-Vesprel-Token: tok123"});
  EXPECT_EQ(wrote.status, 200) << wrote.body;
  ::kill(c.pid, SIGTERM);
  EXPECT_EQ(wait_child(c, 20000), 0);
  std::ifstream in(docs / "Book.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "words");
  fs::remove_all(base);
}

TEST(Startup, BackupTokenLeavesTheEnvironment) {
  fs::path base = make_temp_dir();
  auto env = base_env();
  env.push_back("XDG_DATA_HOME=" + base.string());
  // Names under .invalid are reserved never to resolve, so no real server can be reached through
  // this address.
  env.push_back("VESPREL_BACKUP_URL=https://backup.invalid/api");
  env.push_back("VESPREL_BACKUP_TOKEN=backup-token-under-test");
  Child c = spawn_child({VESPREL_PROGRAM, "--http", "0"}, env);
  ASSERT_TRUE(read_until(c, "Listening on http://127.0.0.1:", 20000)) << c.err;
  // What the system shows of the process's environment, and what a child would get.
  std::ifstream in("/proc/" + std::to_string(c.pid) + "/environ", std::ios::binary);
  // The entries are separated by zero bytes. Reading through iterators into a std::string keeps
  // them, so find searches past the first entry.
  std::string environ(std::istreambuf_iterator<char>(in), {});
  // The address must still be there. This shows that the environment was really read, since an
  // empty read would pass the check for the missing token.
  EXPECT_NE(environ.find("VESPREL_BACKUP_URL=https://backup.invalid/api"), std::string::npos);
  // This view shows the memory the process was started with. Calling unsetenv alone leaves the old
  // bytes in it, so the token's text itself has to be gone.
  EXPECT_EQ(environ.find("backup-token-under-test"), std::string::npos);
  ::kill(c.pid, SIGTERM);
  EXPECT_EQ(wait_child(c, 20000), 0);
  fs::remove_all(base);
}

}  // namespace
}  // namespace vc::testing
