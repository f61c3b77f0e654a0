#include "shell/save_dialog_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(SaveDialogFolder, SuggestedFolderThenLastUsedThenDocuments) {
  fs::path root = fs::temp_directory_path() / ("vc-save-folder-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "books");
  fs::create_directories(root / "last");
  fs::path docs = root / "docs";
  struct Case {
    std::string suggested;
    fs::path last_used;
    fs::path expected;
  } cases[] = {
      {"My_Book.epub", "", docs},                                        // a bare name: the documents folder
      {"My_Book.epub", root / "last", root / "last"},                    // ... or where the author saved last
      {"My_Book.epub", root / "gone", docs},                             // a last folder that was removed
      {(root / "books/A.txt").string(), root / "last", root / "books"},  // a folder of the page's own
      {(root / "missing/A.txt").string(), root / "last", root / "last"},
      {"sub/A.txt", "", docs},  // a relative folder would mean the working folder
  };
  for (const Case& c : cases)
    EXPECT_EQ(vc::save_dialog_folder(c.suggested, c.last_used, docs), c.expected) << c.suggested;
  fs::remove_all(root);
}
