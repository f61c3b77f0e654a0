// The platform layer's own cost: serving the stored page (Brotli decompression)
// and one command over the loopback HTTP mode, connection set-up included.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "config/app_context.h"
#include "db/schema.h"
#include "shell/http_server.h"
#include "shell/shell.h"

namespace {

// mkdtemp overwrites the six X characters in place, so it needs the string's own writable buffer;
// the edited string then becomes the returned path.
std::filesystem::path temp_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vesprel-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

// Members initialise in declaration order, and the shell's initialiser takes app and context, so
// both must stay above it.
struct Fixture {
  std::filesystem::path dir = temp_dir();
  vc::App app;
  vc::AppContext context = vc::build_app_context(vc::embedded_page_files());
  vc::Shell shell{app, context, {}, vc::http_stand_in_host("")};

  Fixture() {
    app.data_dir = dir;
    app.pool = vc::init_database(vc::database_path(dir));
    vc::start_workers(app.tasks, 2);
    vc::init_shell_scope(shell);
  }
  // Reverse of the set-up: the workers stop while the pool still exists, and the folder goes only
  // after the pool has been released.
  ~Fixture() {
    vc::stop_workers(app.tasks);
    app.pool.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_ServeIndexPage(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    vc::Response out;
    vc::handle_request(f.shell, vc::Request{"GET", "/", "", "", "main", true},
                       [&out](vc::Response r) { out = std::move(r); });
    benchmark::DoNotOptimize(out.body.data());
  }
}
BENCHMARK(BM_ServeIndexPage);

void BM_HttpListProjects(benchmark::State& state) {
  Fixture f;
  vc::HttpServer server;
  server.secret = "bench";
  // Port 0 lets the system pick a free port. Listening before the thread starts means server.port
  // is already known when the request text is built.
  vc::http_listen(server, 0);
  std::thread serving([&] { vc::http_serve(server, f.shell); });
  // The cookie must carry the value of server.secret, and Content-Length 2 is the size of the body
  // {}.
  std::string request = "POST /ipc/list_projects HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) +
                        "\r\nCookie: vesprel_secret=bench\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
  for (auto _ : state) {
    // A new socket for each iteration keeps connection set-up inside the measured time.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(server.port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
    ::send(fd, request.data(), request.size(), 0);
    char buf[4096];
    // The request asks for Connection: close, so the end of the answer shows as recv returning 0;
    // the bytes themselves are discarded.
    while (::recv(fd, buf, sizeof buf, 0) > 0) {
    }
    ::close(fd);
  }
  // The stop has to come before the join, since the thread stays inside http_serve until then.
  vc::http_stop(server, 1000);
  serving.join();
}
BENCHMARK(BM_HttpListProjects);

}  // namespace
