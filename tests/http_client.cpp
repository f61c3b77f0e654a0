/*
 * Speaks blocking HTTP/1.1 over loopback sockets and runs child programs whose output is gathered
 * through pipes. A request is built as text by http, handed to send_raw, which opens and closes
 * the socket, and sent and parsed by round_trip. A child starts in spawn_child; read_until and
 * wait_child then call pump, which moves output into the Child's strings and marks a finished pipe
 * with -1. wait_child comes last, since it reaps the process.
 */
#include "http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>

namespace vc::testing {

int connect_local(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

HttpReply round_trip(int fd, const std::string& raw, int timeout_ms) {
  HttpReply r;
  // The limit holds for each recv, not for the whole reply: 1500 ms becomes 1 s and 500000 us, and
  // 0 would wait without end.
  timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  size_t sent = 0;
  while (sent < raw.size()) {
    // Without MSG_NOSIGNAL a send to a closed connection would raise SIGPIPE and end the test
    // program.
    ssize_t n = ::send(fd, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may answer and close before taking it all
    sent += static_cast<size_t>(n);
  }
  std::string in;
  size_t head_end = std::string::npos, length = 0;
  char buf[65536];
  for (;;) {
    if (head_end == std::string::npos && (head_end = in.find("\r\n\r\n")) != std::string::npos) {
      size_t pos = in.find("\r\n") + 2;
      r.status = std::atoi(in.c_str() + 9);
      // The last header's line end is also the start of the blank-line mark, so find stops at
      // head_end, pos moves to head_end + 2 and the loop ends.
      while (pos < head_end) {
        size_t e = in.find("\r\n", pos);
        std::string line = in.substr(pos, e - pos);
        size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        r.headers[name] = line.substr(colon + 2);
        pos = e + 2;
      }
      // A reply must carry Content-Length: without it the lookup gives an empty text and stoul
      // throws.
      length = std::stoul(r.headers["content-length"]);
    }
    if (head_end != std::string::npos && in.size() >= head_end + 4 + length) break;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
  }
  if (head_end != std::string::npos) r.body = in.substr(head_end + 4, length);
  return r;
}

HttpReply send_raw(uint16_t port, const std::string& raw, int timeout_ms) {
  int fd = connect_local(port);
  if (fd < 0) return {};
  HttpReply r = round_trip(fd, raw, timeout_ms);
  ::close(fd);
  return r;
}

HttpReply http(uint16_t port, const std::string& method, const std::string& target, const std::string& body,
               const std::vector<std::string>& headers) {
  std::string raw = method + " " + target + " HTTP/1.1\r\n";
  bool has_host = false;
  for (const auto& h : headers) {
    if (h.rfind("Host:", 0) == 0) has_host = true;
    if (h != "Host:") raw += h + "\r\n";
    if (h == "Host:") has_host = true;  // "Host:" alone: send none
  }
  if (!has_host) raw += "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  raw += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  return send_raw(port, raw);
}

Child spawn_child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  Child c;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return c;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, err[0]);
  // The arrays borrow the strings of argv and env and need the closing null. posix_spawn searches
  // no PATH, so argv[0] must be a path to the program.
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data()) == 0) c.pid = pid;
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  ::close(err[1]);
  // The write ends are closed above because a copy left open here would keep the pipes from ever
  // reporting their end.
  c.out_fd = out[0];
  c.err_fd = err[0];
  return c;
}

namespace {

// One round of reading; false when both pipes are closed.
bool pump(Child& c, int timeout_ms) {
  pollfd p[2] = {{c.out_fd, POLLIN, 0}, {c.err_fd, POLLIN, 0}};
  if (c.out_fd < 0 && c.err_fd < 0) return false;
  // Silence is not the end: a timeout answers true, and the caller goes by its own clock.
  if (::poll(p, 2, timeout_ms) <= 0) return true;
  char buf[4096];
  for (int i = 0; i < 2; ++i) {
    // A pipe whose writer is gone can report POLLHUP alone; the read then returns 0 and the pipe
    // is closed.
    if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP))) continue;
    ssize_t n = ::read(p[i].fd, buf, sizeof buf);
    std::string& dest = i == 0 ? c.out : c.err;
    if (n > 0) {
      dest.append(buf, static_cast<size_t>(n));
    } else {
      ::close(p[i].fd);
      (i == 0 ? c.out_fd : c.err_fd) = -1;
    }
  }
  return true;
}

}  // namespace

bool read_until(Child& c, const std::string& needle, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (c.err.find(needle) != std::string::npos || c.out.find(needle) != std::string::npos) return true;
    if (!pump(c, 50)) break;
  }
  // The last pump may have brought the text just as the time ran out.
  return c.err.find(needle) != std::string::npos || c.out.find(needle) != std::string::npos;
}

int wait_child(Child& c, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    int status;
    pid_t r = ::waitpid(c.pid, &status, WNOHANG);
    if (r == c.pid) {
      while (pump(c, 10) && (c.out_fd >= 0 || c.err_fd >= 0)) {
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Reading while waiting keeps a child that fills a pipe from blocking on its write and never
    // ending.
    pump(c, 20);
  }
  ::kill(c.pid, SIGKILL);
  ::waitpid(c.pid, nullptr, 0);
  return -1;
}

}  // namespace vc::testing
