// Which paths the page's file services and the asset address may touch: the
// configured patterns ("$APPDATA" = the application-data folder) plus the single
// files the author confirmed in the save dialog during this run.
//
// A path is compared in its resolved form: every symbolic link on the way is
// followed (also a dangling one, to where it would create a file), so no link
// inside the folder can lead a write or a read out of it. A confirmed file is
// the name the author chose (its folder resolved): a link under that name is
// replaced by the write, never written through. The database file and its
// companions, and the folder's lock and socket, are refused whatever the
// patterns say. Linux paths compare exactly, case-sensitively, with "/" as the
// only separator.
#pragma once
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"

namespace vc {

struct FileScope {
  std::filesystem::path data_dir;                    // as the page is told it; resolved at each check
  Scope files;                                       // the file services' patterns
  Scope assets;                                      // the asset address's patterns
  std::mutex mutex;                                  // guards `allowed_files`
  std::vector<std::filesystem::path> allowed_files;  // folder resolved, name as chosen; grows only
};

struct PathCheck {
  bool ok = false;
  std::filesystem::path resolved;  // the path to act on (links resolved; a confirmed file's own name kept)
  std::string error;               // the refusal text when !ok
};

inline constexpr std::string_view kTraverseRefusal =
    "cannot traverse directory, rewrite the path without the use of `../`";

// The path text as the page sent it: absolute, a "file://" address, or relative to
// the application-data folder.
PathCheck check_file_path(FileScope& scope, std::string_view text);
PathCheck check_asset_path(FileScope& scope, std::string_view text);

// Adds one confirmed file to both scopes for the rest of the run.
void allow_file(FileScope& scope, const std::filesystem::path& path);

// Opens for reading a file whose path `check_*` resolved, following no link on
// the way (a folder swapped for a link since the check fails the open) and
// without waiting (a pipe opens at once, to be refused as no regular file).
// Answers the descriptor, or -1 with errno set.
int open_resolved_file(const std::filesystem::path& resolved);

// `path` with every symbolic link resolved, including links that dangle and
// links below folders that do not exist yet; throws std::runtime_error when links loop.
std::filesystem::path resolve_links(const std::filesystem::path& path);

// Whole-path match of resolved `path` against one pattern (after "$APPDATA" expansion).
bool scope_pattern_matches(std::string_view pattern, const std::filesystem::path& data_dir,
                           const std::filesystem::path& path);

}  // namespace vc
