// The loopback HTTP mode: the page, its commands, the shell services and the
// assets over plain HTTP/1.1 on 127.0.0.1, for a browser driven by tests.
//
// Every request must name the server itself in Host (127.0.0.1:PORT or
// localhost:PORT) and, when it has one, in Origin, and must carry the per-run
// secret as the cookie `vesprel_secret` or the header X-Vesprel-Token; anything
// else gets 403, decided on the request's head before its body is read.
// GET /?token=SECRET sets the cookie and redirects to the page. Each connection
// is served on a thread of its own.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "shell/shell.h"

namespace vc {

struct HttpServer {
  int listen_fd = -1;
  uint16_t port = 0;
  std::string secret;
  int head_timeout_ms = 30000;  // a request's head arrives whole within this, or the connection ends
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::condition_variable idle;  // signalled when a connection ends
  std::set<int> clients;         // open connections
  size_t busy = 0;               // connections in the middle of a request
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
