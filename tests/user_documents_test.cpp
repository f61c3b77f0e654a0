/*
 * Checks which documents folder is chosen from a user-dirs.dirs file, using a throwaway home
 * folder on disk. Each test passes the config and home paths as arguments, so the real user's
 * settings play no part. An empty config path makes the lookup use .config under the home.
 */
#include "shell/user_documents.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test processes running side by side apart. Tests in one process
// reuse the path, so the constructor clears leftovers first.
struct Home {
  fs::path root = fs::temp_directory_path() / ("vc-user-docs-" + std::to_string(::getpid()));
  Home() {
    fs::remove_all(root);
    fs::create_directories(root / ".config");
  }
  ~Home() { fs::remove_all(root); }
  // Replaces the whole file; the temporary stream closes at the end of the statement, so the text
  // is on disk before the lookup reads it.
  void dirs(const std::string& text) { std::ofstream(root / ".config/user-dirs.dirs") << text; }
};

TEST(UserDocumentsDir, FollowsTheUserDirsEntryOrFallsBackToHome) {
  Home home;
  fs::create_directories(home.root / "Dokumente");
  fs::create_directories(home.root / "abs docs");
  struct Case {
    std::string file;
    fs::path expected;
  } cases[] = {
      {"", home.root},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home.root / "Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"" + (home.root / "abs docs").string() + "\"\n", home.root / "abs docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/missing\"\n", home.root},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", home.root},
      {"# XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home.root},
  };
  // An entry counts only if it is uncommented, absolute once $HOME is filled in, and names an
  // existing folder: "$HOME/Dokumente" gives root/Dokumente, while "$HOME/missing" gives root.
  for (const Case& c : cases) {
    home.dirs(c.file);
    EXPECT_EQ(vc::user_documents_dir("", home.root.string()), c.expected) << c.file;
  }
}

TEST(UserDocumentsDir, ReadsXdgConfigHomeAndNeedsAnAbsoluteHome) {
  Home home;
  fs::create_directories(home.root / "cfg");
  fs::create_directories(home.root / "Docs");
  std::ofstream(home.root / "cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
  EXPECT_EQ(vc::user_documents_dir((home.root / "cfg").string(), home.root.string()), home.root / "Docs");
  // Without an absolute home there is nothing to fall back to, so the result is an empty path.
  EXPECT_EQ(vc::user_documents_dir("", ""), fs::path());
  EXPECT_EQ(vc::user_documents_dir("", "not/absolute"), fs::path());
}

// Something other than a settings file under the name: the home folder, at once.
TEST(UserDocumentsDir, FallsBackToHomeWhenSomethingElseStandsForTheFile) {
  Home home;
  const fs::path file = home.root / ".config/user-dirs.dirs";
  struct Case {
    std::string what;
    void (*plant)(const fs::path&);
  } cases[] = {
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(file);
    c.plant(file);
    // Runs on another thread because opening a pipe that has no writer can block, and the wait
    // below must be able to time out.
    auto found = std::async(std::launch::async, [&] { return vc::user_documents_dir("", home.root.string()); });
    if (found.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      ADD_FAILURE() << c.what << ": still waiting to read it";
      // A writer that comes and goes ends the read, so the test can finish.
      ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_EQ(found.get(), home.root) << c.what;
  }
}

}  // namespace
