// One running program per data folder. Two programs on one database would each
// hold their own copy of a scene and store it over the other's words, so the
// first start holds a lock on a file in the folder for as long as it runs (the
// system lets go when the process ends, also when it is killed), and its window
// listens on a socket beside it: a later start of the window asks that window to
// come to the front and ends (or, while it is closing, waits for it to end and
// then starts), a later start in an HTTP mode is refused.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace vc {

// The files in the data folder that stand for the running program.
inline constexpr std::string_view kFolderLockName = "vesprel.lock";
inline constexpr std::string_view kRaiseSocketName = "vesprel.sock";

struct FolderClaim {
  bool held_elsewhere = false;  // another running program holds the folder
  std::string lock_error;       // why the lock cannot be taken (a second start would go unseen)
  int raise_fd = -1;            // where later starts knock (the window's start only), else -1
};

// Takes the folder's lock. With `listen` (the window) it also opens the socket
// that later starts knock on. Where the lock file cannot be made the folder itself
// is locked; a folder that cannot be opened is not claimed, and the start goes on:
// opening the database says what is wrong. A lock the file system refuses is
// said in `lock_error`.
FolderClaim claim_data_folder(const std::filesystem::path& dir, bool listen);

// What a knock on the running window found.
enum class Knock {
  kNoWindow,    // nothing listens: the folder is held by a program without a window
  kShown,       // the window came to the front
  kClosing,     // the window is on its way out, still storing what the page held
  kNoAnswer,    // something took the knock and said nothing (it may have just ended)
  kNotASocket,  // something else (a folder, a file) stands under the socket's name
};

// Asks the window running on `dir` to come to the front, handing it the
// desktop's start notice (DESKTOP_STARTUP_ID, may be empty) so the window
// manager lets it take the focus.
Knock knock_on_running_window(const std::filesystem::path& dir, const std::string& startup_id);

// Accepts one knock on `raise_fd`, tells the knocking start whether this window
// is `closing`, and answers the start notice it carried (empty when none came,
// or no knock was waiting).
std::string take_knock(int raise_fd, bool closing);

}  // namespace vc
