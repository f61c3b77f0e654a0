// A minimal HTTP/1.1 client over a real socket, and a child-process runner, for
// the tests of the platform layer.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vc::testing {

struct HttpReply {
  int status = 0;                              // 0: no answer
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
};

// Sends `raw` as it stands to 127.0.0.1:port and reads one response, waiting at
// most `timeout_ms` for each part of it.
HttpReply send_raw(uint16_t port, const std::string& raw, int timeout_ms = 10000);

// A connected socket to 127.0.0.1:port, or -1.
int connect_local(uint16_t port);
// Sends `raw` on an open connection and reads one response (the connection stays open).
HttpReply round_trip(int fd, const std::string& raw, int timeout_ms = 10000);

// One request with Host 127.0.0.1:port, Content-Length and the given extra header lines.
HttpReply http(uint16_t port, const std::string& method, const std::string& target, const std::string& body,
               const std::vector<std::string>& headers);

struct Child {
  int pid = -1;
  int out_fd = -1, err_fd = -1;
  std::string out, err;
};

// Starts `argv` with exactly `env`, stdout and stderr on pipes.
Child spawn_child(const std::vector<std::string>& argv, const std::vector<std::string>& env);
// Reads both pipes until `needle` shows in stderr or stdout, or `ms` pass; true when seen.
bool read_until(Child& c, const std::string& needle, int ms);
// Waits for the child to end (reading the rest of its output); its exit status,
// 128+signal when killed, -1 when it did not end within `ms`.
int wait_child(Child& c, int ms);

}  // namespace vc::testing
