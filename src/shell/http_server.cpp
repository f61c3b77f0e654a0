#include "shell/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>

#include "shell/url.h"

namespace vc {
namespace {

struct HttpRequest {
  std::string method, target, version;
  std::map<std::string, std::string> headers;  // names lower-cased; repeated headers joined by ", "
  std::string body;
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string_view::npos ? "" : std::string(s.substr(a, b - a + 1));
}

bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string cookie_value(const std::string& header, std::string_view name) {
  size_t pos = 0;
  while (pos < header.size()) {
    size_t semi = header.find(';', pos);
    std::string pair =
        trim(std::string_view(header).substr(pos, semi == std::string::npos ? std::string::npos : semi - pos));
    size_t eq = pair.find('=');
    if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
    if (semi == std::string::npos) break;
    pos = semi + 1;
  }
  return "";
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Sends a file's bytes piece by piece. A file that shrank since it was measured
// cannot fill the promised length, so the connection is given up (false).
bool send_file(int fd, const FileBody& file) {
  char chunk[1 << 16];
  uint64_t done = 0;
  while (done < file.size) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, file.size - done));
    ssize_t n = ::pread(file.fd, chunk, want, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !send_all(fd, std::string_view(chunk, static_cast<size_t>(n)))) return false;
    done += static_cast<uint64_t>(n);
  }
  return true;
}

bool send_response(int fd, const Response& r, bool head_only, bool keep_alive) {
  std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
  if (!r.content_type.empty()) out += "Content-Type: " + r.content_type + "\r\n";
  out += "Content-Length: " + std::to_string(r.file ? r.file->size : r.body.size()) + "\r\n";
  for (const auto& [k, v] : r.headers) out += k + ": " + v + "\r\n";
  out += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (!head_only && !r.file) out += r.body;
  if (!send_all(fd, out)) return false;
  return head_only || !r.file || send_file(fd, *r.file);
}

Response plain(int status, std::string text) { return {status, "text/plain; charset=utf-8", std::move(text), {}}; }

// True when an Accept-Encoding value takes br: named, or matched by "*", with a
// weight above 0.
bool takes_brotli(std::string_view value) {
  bool named = false, star = false;
  size_t pos = 0;
  while (pos <= value.size()) {
    size_t comma = value.find(',', pos);
    std::string_view item = value.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    size_t semi = item.find(';');
    std::string coding = lower(trim(item.substr(0, semi)));
    bool refused = false;
    if (semi != std::string_view::npos) {
      std::string weight = lower(trim(item.substr(semi + 1)));
      weight.erase(std::remove(weight.begin(), weight.end(), ' '), weight.end());
      refused = weight.rfind("q=", 0) == 0 && weight.find_first_not_of("0.", 2) == std::string::npos;
    }
    if (coding == "br") {
      if (refused) return false;
      named = true;
    } else if (coding == "*") {
      star = !refused;
    }
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return named || star;
}

// A header name is an HTTP token: a blank or a stray line break in it would let
// another reader frame the request differently.
bool is_token(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && !std::strchr("!#$%&'*+-.^_`|~", c)) return false;
  return true;
}

// Waits for more bytes until `deadline` and appends them to `buffer`; false when
// the connection ended or the time is up.
bool receive_more(int fd, std::string& buffer, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[65536];
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
    return true;
  }
}

// Reads one request's head into `req` (its body comes later, once the sender has
// been checked); `buffer` keeps the bytes that follow. The whole head must arrive
// by `deadline`, so a client that trickles bytes still loses its connection.
// Returns 0 on success, -1 when the connection is done, or the status of a refusal.
int read_head(int fd, std::string& buffer, HttpRequest& req, std::chrono::steady_clock::time_point deadline) {
  size_t head_end;
  while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHeaderBytes) return 431;
    if (!receive_more(fd, buffer, deadline)) return -1;
  }
  if (head_end > kMaxHeaderBytes) return 431;
  std::string_view head(buffer.data(), head_end);
  size_t line_end = head.find("\r\n");
  std::string_view line = head.substr(0, line_end);
  size_t s1 = line.find(' '), s2 = line.rfind(' ');
  if (s1 == std::string_view::npos || s2 == s1) return 400;
  req.method = std::string(line.substr(0, s1));
  req.target = std::string(line.substr(s1 + 1, s2 - s1 - 1));
  req.version = std::string(line.substr(s2 + 1));
  if (req.version != "HTTP/1.1" && req.version != "HTTP/1.0") return 400;
  if (head.find_first_of(std::string_view("\r\n\0", 3)) < line_end) return 400;
  size_t pos = line_end == std::string_view::npos ? head.size() : line_end + 2;
  while (pos < head.size()) {
    size_t e = head.find("\r\n", pos);
    if (e == std::string_view::npos) e = head.size();
    std::string_view h = head.substr(pos, e - pos);
    size_t colon = h.find(':');
    if (colon == std::string_view::npos || !is_token(h.substr(0, colon))) return 400;
    if (h.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return 400;
    std::string name = lower(std::string(h.substr(0, colon)));
    std::string value = trim(h.substr(colon + 1));
    auto [it, fresh] = req.headers.emplace(name, value);
    if (!fresh) {
      if (name == "content-length" || name == "host") return 400;  // ambiguous framing or target
      it->second += ", " + value;
    }
    pos = e + 2;
  }
  buffer.erase(0, head_end + 4);
  if (req.headers.count("transfer-encoding")) return 411;
  if (auto it = req.headers.find("content-length"); it != req.headers.end()) {
    const std::string& v = it->second;
    if (v.empty() || v.size() > 12 || v.find_first_not_of("0123456789") != std::string::npos) return 400;
    if (std::stoull(v) > kMaxBodyBytes) return 413;
  }
  return 0;
}

// Reads the body that the head announced, all of it by `deadline`: a client
// sending a byte now and then cannot hold the connection. False when the
// connection ended or the time ran out first.
bool read_body(int fd, std::string& buffer, HttpRequest& req, std::chrono::steady_clock::time_point deadline) {
  size_t length = 0;
  if (auto it = req.headers.find("content-length"); it != req.headers.end()) length = std::stoull(it->second);
  while (buffer.size() < length)
    if (!receive_more(fd, buffer, deadline)) return false;
  req.body = buffer.substr(0, length);
  buffer.erase(0, length);
  return true;
}

// After a refusal the client may still be sending: taking in a little of it
// (bounded in bytes and time) before closing keeps the refusal from being lost to
// a connection reset.
void close_softly(int fd) {
  ::shutdown(fd, SHUT_WR);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  size_t taken = 0;
  char chunk[16384];
  while (taken < (1u << 20)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    taken += static_cast<size_t>(n);
  }
}

// Own-page checks: the sender names this server and knows the run's secret.
// Nothing when the request may go on, else the refusal.
std::optional<Response> refuse_sender(HttpServer& server, const HttpRequest& req, const std::string& path,
                                      const std::string& query) {
  std::string port = std::to_string(server.port);
  auto host = req.headers.find("host");
  if (host == req.headers.end() || (host->second != "127.0.0.1:" + port && host->second != "localhost:" + port))
    return plain(403, "forbidden: unknown Host");
  if (auto origin = req.headers.find("origin"); origin != req.headers.end() &&
                                                origin->second != "http://127.0.0.1:" + port &&
                                                origin->second != "http://localhost:" + port)
    return plain(403, "forbidden: foreign Origin");
  if (req.method == "GET" && path == "/" && !query.empty()) {
    std::string token = query_value(query, "token");
    if (!token.empty()) {
      if (!same_secret(token, server.secret)) return plain(403, "forbidden: wrong token");
      return Response{303,
                      "text/plain; charset=utf-8",
                      "",
                      {{"Location", "/"},
                       {"Set-Cookie", "vesprel_secret=" + server.secret + "; Path=/; HttpOnly; SameSite=Strict"}}};
    }
  }
  // Either carrier will do: a cookie left from an earlier run must not spoil a
  // right header.
  bool known = false;
  if (auto c = req.headers.find("cookie"); c != req.headers.end())
    known = same_secret(cookie_value(c->second, "vesprel_secret"), server.secret);
  if (auto t = req.headers.find("x-vesprel-token"); !known && t != req.headers.end())
    known = same_secret(t->second, server.secret);
  if (!known) return plain(403, "forbidden: missing or wrong secret");
  return std::nullopt;
}

// Marks the connection as one that showed the secret: from now on it is never
// closed to make room and may wait longer for its next request.
void trust(HttpServer& server, int fd, bool& trusted) {
  if (trusted) return;
  trusted = true;
  std::lock_guard lock(server.mutex);
  server.clients[fd].trusted = true;
}

// With every place taken, closes the oldest connection that has not shown the
// secret (its own thread then ends it). False when all of them have.
bool evict_a_stranger(HttpServer& server) {
  HttpClient* oldest = nullptr;
  int oldest_fd = -1;
  size_t open = 0;
  for (auto& [fd, client] : server.clients) {
    if (client.evicted) continue;
    ++open;
    if (!client.trusted && (!oldest || client.order < oldest->order)) {
      oldest = &client;
      oldest_fd = fd;
    }
  }
  if (open < kMaxConnections) return true;
  if (!oldest) return false;
  oldest->evicted = true;
  ::shutdown(oldest_fd, SHUT_RDWR);
  return true;
}

std::string failure_text(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return std::string("internal error: ") + e.what();
  } catch (...) {
    return "internal error";
  }
}

// One request's answer. Nothing thrown while serving it leaves the connection's
// thread: it is answered as a failure, and the server goes on.
Response answer_request(Shell& shell, Request r) {
  auto slot = std::make_shared<std::promise<Response>>();
  auto answer = slot->get_future();
  try {
    handle_request(shell, std::move(r), [slot](Response resp) { slot->set_value(std::move(resp)); });
  } catch (...) {
    if (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return plain(500, failure_text(std::current_exception()));
  }
  return answer.get();
}

// Counts one request as being served for as long as it lives, also when it
// ends by an exception, so a stop never waits for a request that is gone.
struct BusyMark {
  HttpServer& server;
  explicit BusyMark(HttpServer& s) : server(s) {
    std::lock_guard lock(server.mutex);
    ++server.busy;
  }
  ~BusyMark() {
    {
      std::lock_guard lock(server.mutex);
      --server.busy;
    }
    server.idle.notify_all();
  }
};

void serve_requests(HttpServer& server, Shell& shell, int fd, bool& refused) {
  timeval tv{30, 0};  // a client that stops reading frees its thread
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string buffer;
  bool trusted = false;
  while (!server.stopping) {
    HttpRequest req;
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(trusted ? server.trusted_idle_ms : server.head_timeout_ms);
    int status = read_head(fd, buffer, req, deadline);
    if (status < 0) break;
    BusyMark busy(server);
    bool keep_alive = status == 0 && req.version == "HTTP/1.1" && lower(req.headers["connection"]) != "close";
    Response response;
    if (status > 0) {
      response = plain(status, reason(status));
      keep_alive = false;
      refused = true;
    } else {
      size_t q = req.target.find('?');
      std::string path = req.target.substr(0, q);
      std::string query = q == std::string::npos ? "" : req.target.substr(q + 1);
      if (path.empty() || path[0] != '/') {
        response = plain(400, "bad request target");
        keep_alive = false;
        refused = true;
      } else if (auto refusal = refuse_sender(server, req, path, query)) {
        // Decided on the head alone: a stranger's body is never read, so the
        // connection cannot go on after it.
        response = std::move(*refusal);
        keep_alive = false;
        refused = true;
      } else {
        trust(server, fd, trusted);
        auto body_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(server.body_timeout_ms);
        if (!read_body(fd, buffer, req, body_deadline)) {
          // The client is told, if it still listens, why nothing was done.
          send_response(fd, plain(408, reason(408)), false, false);
          break;
        }
        Request r{req.method == "HEAD" ? "GET" : req.method, path, query, std::move(req.body), "main", true, {}};
        if (auto it = req.headers.find("x-vesprel-database"); it != req.headers.end()) r.database = it->second;
        if (auto it = req.headers.find("accept-encoding"); it != req.headers.end())
          r.takes_brotli = takes_brotli(it->second);
        response = answer_request(shell, std::move(r));
      }
    }
    bool sent = send_response(fd, response, req.method == "HEAD", keep_alive && !server.stopping);
    if (!sent || !keep_alive) break;
  }
}

void serve_connection(HttpServer& server, Shell& shell, int fd) {
  bool refused = false;
  try {
    serve_requests(server, shell, fd, refused);
  } catch (...) {
    // Out of memory while reading a request, say: this connection ends, the
    // server and its other connections go on.
  }
  if (refused) close_softly(fd);
  std::lock_guard lock(server.mutex);
  server.clients.erase(fd);
  ::close(fd);
  server.idle.notify_all();
}

}  // namespace

ShellHost http_stand_in_host(std::string export_dir, bool strict) {
  ShellHost host;
  host.save_dialog = [export_dir, strict](const SaveDialogOptions& opt, std::function<void(SaveChoice)> answer) {
    if (export_dir.empty()) {
      if (strict)
        return answer({std::nullopt, "save dialog: no export folder was given (start with --export-dir DIR)"});
      return answer({});
    }
    if (strict && (opt.default_path.find('/') != std::string::npos || opt.default_path.find("..") != std::string::npos))
      return answer({std::nullopt, "save dialog: no usable file name in " + opt.default_path});
    std::string name = std::filesystem::path(opt.default_path).filename().string();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
      return answer({std::nullopt, "save dialog: no usable file name in " + opt.default_path});
    answer({std::filesystem::absolute(export_dir) / name, ""});
  };
  host.open_url = [](const std::string&) {};
  return host;
}

std::string random_secret() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random source");
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

void http_listen(HttpServer& server, uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    int err = errno;
    ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(err));
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  server.listen_fd = fd;
  server.port = ntohs(addr.sin_port);
}

void http_serve(HttpServer& server, Shell& shell) {
  while (!server.stopping) {
    pollfd p{server.listen_fd, POLLIN, 0};
    int ready = ::poll(&p, 1, 200);  // wakes now and then to notice a stop
    if (ready <= 0) continue;
    int fd = ::accept4(server.listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::unique_lock lock(server.mutex);
    if (server.stopping || !evict_a_stranger(server)) {
      lock.unlock();
      send_response(fd, plain(503, "busy"), false, false);
      ::close(fd);
      continue;
    }
    server.clients[fd] = HttpClient{server.accepted++, false, false};
    lock.unlock();
    std::thread([&server, &shell, fd] { serve_connection(server, shell, fd); }).detach();
  }
  ::close(server.listen_fd);
  server.listen_fd = -1;
}

void http_stop(HttpServer& server, int grace_ms) {
  server.stopping = true;
  std::unique_lock lock(server.mutex);
  server.idle.wait_for(lock, std::chrono::milliseconds(grace_ms), [&] { return server.busy == 0; });
  for (const auto& [fd, client] : server.clients) ::shutdown(fd, SHUT_RDWR);
  // A request whose command never answers keeps its thread; the process ends anyway.
  server.idle.wait_for(lock, std::chrono::milliseconds(grace_ms), [&] { return server.clients.empty(); });
}

}  // namespace vc
