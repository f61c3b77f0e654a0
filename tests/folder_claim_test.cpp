// One program per data folder, where the folder makes that hard: a path too long
// for a socket's address, a file system that refuses locks.
#include "shell/folder_claim.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include "http_client.h"
#include "test_app.h"

namespace fs = std::filesystem;

namespace vc::testing {
namespace {

// The running window's side, on a thread of its own as in its own process.
std::future<std::string> answer_a_knock(int raise_fd, bool closing) {
  return std::async(std::launch::async, [raise_fd, closing] {
    pollfd p{raise_fd, POLLIN, 0};
    return ::poll(&p, 1, 10000) > 0 ? take_knock(raise_fd, closing) : std::string("no knock came");
  });
}

// A socket's address holds 107 bytes of path; a data folder below a long
// XDG_DATA_HOME is deeper than that, and its window must still hear a later start.
TEST(FolderClaim, ALaterStartKnocksOnTheWindowOfAFolderOfAnyDepth) {
  fs::path base = make_temp_dir();
  for (size_t depth : {size_t{1}, size_t{120}, size_t{200}}) {
    fs::path dir = base / std::string(depth, 'd') / "com.vesprel.corvane";
    FolderClaim first = claim_data_folder(dir, true);
    ASSERT_FALSE(first.held_elsewhere) << depth;
    ASSERT_GE(first.raise_fd, 0) << depth << ": the window would hear no later start";
    struct stat st;
    EXPECT_EQ(::lstat((dir / kRaiseSocketName).c_str(), &st), 0) << depth;
    EXPECT_TRUE(S_ISSOCK(st.st_mode)) << depth;
    // The same folder reached through a link is the same claim.
    fs::path link = base / ("link-" + std::to_string(depth));
    fs::create_directory_symlink(dir, link);
    FolderClaim second = claim_data_folder(link.string() + "/", false);
    EXPECT_TRUE(second.held_elsewhere) << depth;
    std::future<std::string> heard = answer_a_knock(first.raise_fd, false);
    EXPECT_EQ(knock_on_running_window(link, "vesprel_TIME42"), Knock::kShown) << depth;
    EXPECT_EQ(heard.get(), "vesprel_TIME42") << depth;
    ::close(first.raise_fd);
  }
  fs::remove_all(base);
}

// A window on its way out says so, and the start that knocked waits for it to end.
TEST(FolderClaim, AKnockHearsWhetherTheWindowIsClosing) {
  fs::path base = make_temp_dir();
  FolderClaim window = claim_data_folder(base, true);
  ASSERT_GE(window.raise_fd, 0);
  for (bool closing : {false, true}) {
    std::future<std::string> heard = answer_a_knock(window.raise_fd, closing);
    EXPECT_EQ(knock_on_running_window(base, ""), closing ? Knock::kClosing : Knock::kShown);
    EXPECT_EQ(heard.get(), "");
  }
  ::close(window.raise_fd);
  fs::remove_all(base);
}

// What stands under the socket's name decides what a knock finds: a folder or a
// file there is said as such (and kept), a socket no one listens on any longer
// (the window that made it was killed) means no window runs.
TEST(FolderClaim, AKnockTellsAFolderOrFileUnderTheSocketsNameFromAStaleSocket) {
  const char* kinds[] = {"folder", "file", "stale socket", "nothing"};
  for (std::string_view kind : kinds) {
    fs::path dir = make_temp_dir();
    fs::path sock = dir / kRaiseSocketName;
    if (kind == "folder") fs::create_directory(sock);
    if (kind == "file") std::ofstream(sock) << "not a socket";
    FolderClaim window = claim_data_folder(dir, true);
    ASSERT_FALSE(window.held_elsewhere) << kind;
    if (kind == "folder" || kind == "file") {
      EXPECT_LT(window.raise_fd, 0) << kind << ": listened where something else stands";
    } else {
      ASSERT_GE(window.raise_fd, 0) << kind;
      if (kind == "nothing") fs::remove(sock);
      ::close(window.raise_fd);  // a stale socket: the file stays, no one listens
    }
    EXPECT_EQ(knock_on_running_window(dir, ""),
              kind == "folder" || kind == "file" ? Knock::kNotASocket : Knock::kNoWindow)
        << kind;
    EXPECT_EQ(fs::exists(sock), kind != "nothing") << kind;
    if (kind == "folder") EXPECT_TRUE(fs::is_directory(sock));
    if (kind == "file") EXPECT_TRUE(fs::is_regular_file(sock));
    fs::remove_all(dir);
  }
}

struct LockCase {
  const char* refused;  // VESPREL_REFUSE_LOCKS
  int first_status;     // -1: the first start serves
  std::string message;  // what the start that does not serve says
};

// Without the lock, a second start on the folder would go unseen and both would
// store over each other's words: a file system without flock still takes a record
// lock, and one without either is refused.
TEST(FolderClaim, AFileSystemThatRefusesLocksLetsNoSecondCopyIn) {
  const LockCase cases[] = {
      {"flock", -1, "Vesprel Corvane is already running on "},
      {"all", 1, "Vesprel Corvane cannot lock its data folder "},
  };
  for (const LockCase& c : cases) {
    fs::path base = make_temp_dir();
    std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                    "XDG_DATA_HOME=" + base.string(),
                                    "VESPREL_HTTP_SECRET=locks",
                                    "LD_PRELOAD=" VESPREL_LOCKS_REFUSED,
                                    std::string("VESPREL_REFUSE_LOCKS=") + c.refused,
                                    "ASAN_OPTIONS=verify_asan_link_order=0"};
    Child first = spawn_child({VESPREL_PROGRAM, "--http", "0"}, env);
    bool served = read_until(first, "Listening on http://127.0.0.1:", 20000);
    if (c.first_status >= 0) {
      EXPECT_FALSE(served) << c.refused << ": " << first.err;
      EXPECT_EQ(wait_child(first, 20000), c.first_status) << c.refused;
      EXPECT_NE(first.err.find(c.message + (base / "com.vesprel.corvane").string()), std::string::npos)
          << c.refused << ": " << first.err;
      EXPECT_FALSE(fs::exists(base / "com.vesprel.corvane" / "vesprel.db")) << c.refused;
    } else {
      ASSERT_TRUE(served) << c.refused << ": " << first.err;
      Child second = spawn_child({VESPREL_PROGRAM, "--http", "0"}, env);
      EXPECT_EQ(wait_child(second, 20000), 1) << c.refused << ": " << second.err;
      EXPECT_NE(second.err.find(c.message), std::string::npos) << c.refused << ": " << second.err;
      ::kill(first.pid, SIGTERM);
      EXPECT_EQ(wait_child(first, 20000), 0) << c.refused;
    }
    fs::remove_all(base);
  }
}

}  // namespace
}  // namespace vc::testing
