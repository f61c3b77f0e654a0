#include "shell/user_documents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <system_error>

namespace vc {
namespace {

// The file's text when it is a regular file of a sane size. Opened without
// waiting, so a pipe left under its name cannot hold the start up; a device or a
// huge file is no settings file either.
std::string read_settings_file(const std::filesystem::path& path) {
  constexpr size_t kMaxBytes = 1 << 16;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string out;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kMaxBytes) {
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || out.size() + static_cast<size_t>(n) > kMaxBytes) break;
      out.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return out;
}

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
    std::istringstream in(read_settings_file(config / "user-dirs.dirs"));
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
