#include "shell/user_documents.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace vc {
namespace {

// One value of user-dirs.dirs: a double-quoted path, absolute or starting with
// "$HOME/", with backslash escapes.
std::filesystem::path parse_user_dir(std::string_view value, std::string_view home) {
  if (value.size() < 2 || value.front() != '"') return {};
  std::string path;
  for (size_t i = 1; i < value.size(); ++i) {
    char c = value[i];
    if (c == '"') break;
    if (c == '\\' && i + 1 < value.size()) c = value[++i];
    path += c;
  }
  if (path.rfind("$HOME", 0) == 0) {
    if (home.empty()) return {};
    path = std::string(home) + path.substr(5);
  }
  if (path.empty() || path.front() != '/') return {};
  return path;
}

}  // namespace

std::filesystem::path user_documents_dir(std::string_view config_home, std::string_view home) {
  bool home_ok = !home.empty() && home.front() == '/';
  std::filesystem::path config;
  if (!config_home.empty() && config_home.front() == '/')
    config = std::filesystem::path(config_home);
  else if (home_ok)
    config = std::filesystem::path(home) / ".config";
  if (!config.empty()) {
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
      if (line.rfind(key, 0) != 0) continue;
      std::filesystem::path dir = parse_user_dir(std::string_view(line).substr(key.size()), home_ok ? home : "");
      std::error_code ec;
      // A documents entry that points at the home folder itself, or at nothing, falls back.
      if (!dir.empty() && std::filesystem::is_directory(dir, ec)) return dir;
    }
  }
  return home_ok ? std::filesystem::path(home) : std::filesystem::path();
}

std::filesystem::path user_documents_dir() {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  return user_documents_dir(config_home ? config_home : "", home ? home : "");
}

}  // namespace vc
