#include "shell/user_documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Home {
  fs::path root = fs::temp_directory_path() / ("vc-user-docs-" + std::to_string(::getpid()));
  Home() {
    fs::remove_all(root);
    fs::create_directories(root / ".config");
  }
  ~Home() { fs::remove_all(root); }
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
  EXPECT_EQ(vc::user_documents_dir("", ""), fs::path());
  EXPECT_EQ(vc::user_documents_dir("", "not/absolute"), fs::path());
}

}  // namespace
