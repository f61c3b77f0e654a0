#include "shell/folder_claim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace vc {
namespace {

constexpr size_t kMaxNoticeBytes = 512;
constexpr std::string_view kShownAnswer = "shown\n";
constexpr std::string_view kClosingAnswer = "closing\n";
// A window still starting (its database being opened) answers once its loop runs.
constexpr int kAnswerWaitMs = 10000;

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Reads until the peer hangs up, `limit` bytes have come or `wait_ms` pass.
std::string read_some(int fd, size_t limit, int wait_ms) {
  std::string text;
  char buf[kMaxNoticeBytes];
  auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (text.size() < limit) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

// A socket's address holds a path of at most 107 bytes. A deeper data folder is
// named through its open descriptor in /proc, whose name is short: the socket
// still lies in the folder itself, where every spelling of it finds the same one.
struct SocketAddress {
  sockaddr_un addr{};
  int dir_fd = -1;
  SocketAddress() = default;
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;
  ~SocketAddress() {
    if (dir_fd >= 0) ::close(dir_fd);
  }
};

bool fits(sockaddr_un& addr, const std::string& path) {
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool socket_address(const fs::path& dir, SocketAddress& a) {
  if (fits(a.addr, (dir / kRaiseSocketName).string())) return true;
  a.dir_fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (a.dir_fd < 0) return false;
  return fits(a.addr, "/proc/self/fd/" + std::to_string(a.dir_fd) + "/" + std::string(kRaiseSocketName));
}

int listen_beside(const fs::path& dir) {
  SocketAddress a;
  if (!socket_address(dir, a)) return -1;
  sockaddr_un& addr = a.addr;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // The lock is ours, so a socket file there is one a program that ended left.
  // Anything else under the name is not the program's to remove: the bind fails,
  // and a later start says what stands there.
  struct stat st;
  if (::lstat(addr.sun_path, &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(addr.sun_path);
  // Only this user may knock.
  mode_t old = ::umask(077);
  bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::umask(old);
  if (!bound || ::listen(fd, 8) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Answers 0, EWOULDBLOCK when another program holds the lock, or why it cannot
// be taken. A network file system may take no flock (ENOLCK, EOPNOTSUPP) and
// still a record lock, the kind SQLite itself relies on.
int lock_exclusively(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  if (errno == EWOULDBLOCK) return EWOULDBLOCK;
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
  return errno == EAGAIN || errno == EACCES ? EWOULDBLOCK : errno;
}

}  // namespace

FolderClaim claim_data_folder(const fs::path& dir, bool listen) {
  FolderClaim claim;
  std::error_code ignored;
  fs::create_directories(dir, ignored);
  // Held to the end of the process, never closed: the lock lives with the descriptor.
  int fd = ::open((dir / kFolderLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A link or a folder under the lock's name, or a folder that takes no new file:
  // the folder itself is locked, so a second start on it still finds it held.
  if (fd < 0) fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return claim;
  if (int err = lock_exclusively(fd)) {
    claim.held_elsewhere = err == EWOULDBLOCK;
    if (!claim.held_elsewhere) claim.lock_error = std::strerror(err);
    ::close(fd);
    return claim;
  }
  if (listen) claim.raise_fd = listen_beside(dir);
  return claim;
}

Knock knock_on_running_window(const fs::path& dir, const std::string& startup_id) {
  SocketAddress a;
  if (!socket_address(dir, a)) return Knock::kNoWindow;
  sockaddr_un& addr = a.addr;
  // The running program opens its socket right after taking the lock: a start
  // that lands in between waits a moment for it.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Knock::kNoWindow;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      send_all(fd, std::string_view(startup_id).substr(0, kMaxNoticeBytes));
      // The window reads the notice to its end, then answers.
      ::shutdown(fd, SHUT_WR);
      std::string answer = read_some(fd, kClosingAnswer.size(), kAnswerWaitMs);
      ::close(fd);
      if (answer == kShownAnswer) return Knock::kShown;
      if (answer == kClosingAnswer) return Knock::kClosing;
      return Knock::kNoAnswer;
    }
    ::close(fd);
    // No window can listen where a folder or file took the socket's name; waiting
    // would not change that, and it is not the program's to remove.
    struct stat st;
    if (::lstat(addr.sun_path, &st) == 0 && !S_ISSOCK(st.st_mode)) return Knock::kNotASocket;
    if (std::chrono::steady_clock::now() > give_up) return Knock::kNoWindow;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string take_knock(int raise_fd, bool closing) {
  int peer = ::accept4(raise_fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (peer < 0) return "";
  // The knocking start writes its notice and stops writing at once; one that
  // does neither must not hold the window up.
  std::string notice = read_some(peer, kMaxNoticeBytes, 200);
  send_all(peer, closing ? kClosingAnswer : kShownAnswer);
  ::close(peer);
  if (notice.size() > kMaxNoticeBytes) notice.resize(kMaxNoticeBytes);
  // A start notice is a short printable word ("<name>_TIME<time>"); anything else is dropped.
  for (char c : notice)
    if (c < 0x21 || c > 0x7e) return "";
  return notice;
}

}  // namespace vc
