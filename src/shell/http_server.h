// The loopback HTTP mode: the page, its commands, the shell services and the
// assets over plain HTTP/1.1 on 127.0.0.1, for a browser driven by tests.
//
// Every request must name the server itself in Host (127.0.0.1:PORT or
// localhost:PORT) and, when it has one, in Origin, and must carry the per-run
// secret as the cookie `vesprel_secret` or the header X-Vesprel-Token; anything
// else gets 403, decided on the request's head before its body is read.
// GET /?token=SECRET sets the cookie and redirects to the page. Each connection
// is served on a thread of its own.
//
// Any local process can open connections, so until a connection has shown the
// secret it gets only a short time for its head, and when every place is taken
// the oldest such stranger is closed to make room: idle sockets cannot keep the
// page out. A request's body must arrive whole within its own deadline too.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "shell/shell.h"

namespace vc {

struct HttpClient {
  uint64_t order = 0;    // accepted as the n-th connection
  bool trusted = false;  // has shown the secret
  bool evicted = false;  // closed to make room; its thread is ending
};

struct HttpServer {
  int listen_fd = -1;
  uint16_t port = 0;
  std::string secret;
  int head_timeout_ms = 2000;   // a connection that has not shown the secret sends its head within this
  int trusted_idle_ms = 30000;  // one that has may wait this long with its next request's head
  int body_timeout_ms = 30000;  // a body arrives whole within this after its head
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::condition_variable idle;       // signalled when a connection ends
  std::map<int, HttpClient> clients;  // open connections by socket
  uint64_t accepted = 0;              // connections so far: the next one's place in line
  size_t busy = 0;                    // connections in the middle of a request
};

inline constexpr size_t kMaxHeaderBytes = 64 * 1024;
inline constexpr size_t kMaxConnections = 128;

// Binds 127.0.0.1:`port` (0: any free port) and sets `server.port`; throws
// std::runtime_error with the system's reason.
void http_listen(HttpServer& server, uint16_t port);

// Accepts and serves connections until http_stop; closes the listening socket at the end.
void http_serve(HttpServer& server, Shell& shell);

// Stops accepting, lets requests in progress finish (up to `grace_ms`), then
// closes every connection and waits (as long again) for their threads.
void http_stop(HttpServer& server, int grace_ms);

// The HTTP modes' save dialog and address opener: the dialog answers the file of
// the suggested name in `export_dir`; addresses are not opened (a browser under
// test has nowhere to hand them). With `strict` (--serve) a missing folder and a
// suggested name holding "/" or ".." are refused; without it (--http) a missing
// folder reads as a cancelled dialog and only the name's last part is taken.
ShellHost http_stand_in_host(std::string export_dir, bool strict = false);

// A fresh random secret (hex), for runs that were given none.
std::string random_secret();

}  // namespace vc
