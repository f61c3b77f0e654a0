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
  ::unlink(addr.sun_path);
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

bool knock_on_running_window(const fs::path& dir, const std::string& startup_id) {
  SocketAddress a;
  if (!socket_address(dir, a)) return false;
  sockaddr_un& addr = a.addr;
  // The running program opens its socket right after taking the lock: a start
  // that lands in between waits a moment for it.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      std::string notice = startup_id.substr(0, kMaxNoticeBytes);
      const char* p = notice.data();
      size_t left = notice.size();
      while (left > 0) {
        ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
      }
      ::close(fd);
      return true;
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string take_knock(int raise_fd) {
  int peer = ::accept4(raise_fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (peer < 0) return "";
  // The knocking start writes its notice and hangs up at once; one that does
  // neither must not hold the window up.
  std::string notice;
  char buf[kMaxNoticeBytes];
  pollfd p{peer, POLLIN, 0};
  while (notice.size() < kMaxNoticeBytes && ::poll(&p, 1, 200) > 0) {
    ssize_t n = ::recv(peer, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    notice.append(buf, static_cast<size_t>(n));
  }
  ::close(peer);
  if (notice.size() > kMaxNoticeBytes) notice.resize(kMaxNoticeBytes);
  // A start notice is a short printable word ("<name>_TIME<time>"); anything else is dropped.
  for (char c : notice)
    if (c < 0x21 || c > 0x7e) return "";
  return notice;
}

}  // namespace vc
