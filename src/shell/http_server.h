// The loopback HTTP mode: the page, its commands, the shell services and the
// assets over plain HTTP/1.1 on 127.0.0.1, for a browser driven by tests.
//
// Every request must name the server itself in Host (127.0.0.1:PORT or
// localhost:PORT) and, when it has one, in Origin, and must carry the per-run
// secret as the cookie `vesprel_secret` or the header X-Vesprel-Token; anything
// else gets 403 before it reaches the shell. GET /?token=SECRET sets the cookie
// and redirects to the page. Each connection is served on a thread of its own.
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
// the suggested name in `export_dir` (nothing, as if cancelled, without a folder);
// addresses are not opened (a browser under test has nowhere to hand them).
ShellHost http_stand_in_host(std::string export_dir);

// A fresh random secret (hex), for runs that were given none.
std::string random_secret();

}  // namespace vc
