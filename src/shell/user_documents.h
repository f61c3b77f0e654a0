// The user's documents folder, where a save dialog starts when the page names
// only a file: XDG_DOCUMENTS_DIR of the user's user-dirs.dirs when it names an
// existing folder, else the home folder. Read without GLib so the HTTP-only
// build finds the same folder as the window.
#pragma once
#include <filesystem>
#include <string_view>

namespace vc {

// `config_home` and `home` are $XDG_CONFIG_HOME and $HOME (either may be empty);
// empty when neither gives an absolute folder.
std::filesystem::path user_documents_dir(std::string_view config_home, std::string_view home);

// The same, from this process's environment.
std::filesystem::path user_documents_dir();

}  // namespace vc
