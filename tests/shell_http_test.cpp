// The loopback HTTP mode through real sockets: the sender checks, the bridge, the
// shell services with their permission and file scope, the asset address.
#include <arpa/inet.h>
#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <thread>

#include "config/app_context.h"
#include "http_client.h"
#include "shell/http_server.h"
#include "shell/shell.h"
#include "test_app.h"

namespace fs = std::filesystem;

namespace vc::testing {
namespace {

// The constant has just letters, digits and a dash, so the tests can put it into a cookie, a
// header or the query of an address without escaping it.
const std::string kSecret = "s3cret-for-tests";

// Percent-encodes a path so that it fits in one query value or behind /asset/ in an address. The
// slash is encoded too: "/a b" becomes "%2Fa%20b", since '/' is 0x2F and its two halves, 2 and 15,
// pick '2' and 'F' from digits.
std::string encode(std::string_view text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The loop reads unsigned bytes because std::isalnum is undefined for negative values, and
  // because c >> 4 of a negative char would index in front of digits. The first byte of an
  // accented letter, 0xC3, gives 12 and 3, hence "%C3".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

// Reads the bytes as they stand, without any newline translation. A file that cannot be opened
// gives an empty string, so a test that must tell a missing file from an empty one also needs
// fs::exists or a check that the text is not empty.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a real server on a thread of its own for each test. The order of the members matters: shell
// is built from t.app, context and exports, so they must be declared before it, and they outlive
// it because members are destroyed in reverse order.
struct ShellHttp : ::testing::Test {
  TestApp t;
  fs::path outside = make_temp_dir();  // a folder the page must not reach
  fs::path exports = make_temp_dir();  // the save dialog's folder
  AppContext context = build_app_context(embedded_page_files());
  Shell shell{t.app, context, {}, http_stand_in_host(exports.string())};
  HttpServer server;
  std::thread serving;

  // The scope, the secret and the head timeout are set before the thread starts, so the first
  // request already finds them. http_listen is asked for port 0, a port the system picks, and it
  // runs on the test's thread, so server.port can be read as soon as SetUp returns.
  void SetUp() override {
    init_shell_scope(shell);
    server.secret = kSecret;
    server.head_timeout_ms = 1000;
    http_listen(server, 0);
    serving = std::thread([this] { http_serve(server, shell); });
  }
  // http_stop must come before join, which waits for http_serve to return. A std::thread that is
  // destroyed while still joinable ends the program, so the join cannot be left out. The folders
  // go last, when the serving thread has ended.
  void TearDown() override {
    http_stop(server, 2000);
    serving.join();
    fs::remove_all(outside);
    fs::remove_all(exports);
  }

  // Sends a request that passes the sender checks. The secret stands behind another cookie, so the
  // server has to find it within the Cookie line and not just at its start. The list is taken by
  // value, so adding to it leaves the caller's headers alone.
  HttpReply post(const std::string& target, const std::string& body, std::vector<std::string> extra = {}) {
    extra.push_back("Cookie: theme=dark; vesprel_secret=" + kSecret);
    return http(server.port, "POST", target, body, extra);
  }
  HttpReply get(const std::string& target) {
    return http(server.port, "GET", target, "", {"Cookie: vesprel_secret=" + kSecret});
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(server.port); }
};

TEST_F(ShellHttp, SenderChecks) {
  std::string port = std::to_string(server.port);
  // The rows cover the secret, the Origin and the Host one after another. The cookie and the
  // header are alternatives: a stale cookie does no harm when the header is right. The rows for a
  // foreign origin or host carry the correct secret, so their 403 must come from the origin or
  // host check.
  struct Case {
    const char* name;
    std::vector<std::string> headers;
    int status;
  } cases[] = {
      {"no secret", {}, 403},
      {"wrong secret", {"Cookie: vesprel_secret=nope"}, 403},
      {"secret as header", {"X-Vesprel-Token: " + kSecret}, 200},
      {"secret cookie", {"Cookie: vesprel_secret=" + kSecret}, 200},
      {"stale cookie of an earlier run, secret as header",
       {"Cookie: vesprel_secret=earlier", "X-Vesprel-Token: " + kSecret},
       200},
      {"stale cookie, wrong header", {"Cookie: vesprel_secret=earlier", "X-Vesprel-Token: nope"}, 403},
      {"own origin", {"Cookie: vesprel_secret=" + kSecret, "Origin: http://127.0.0.1:" + port}, 200},
      {"localhost origin and host",
       {"Cookie: vesprel_secret=" + kSecret, "Origin: http://localhost:" + port, "Host: localhost:" + port},
       200},
      {"foreign origin", {"Cookie: vesprel_secret=" + kSecret, "Origin: http://evil.example"}, 403},
      {"null origin", {"Cookie: vesprel_secret=" + kSecret, "Origin: null"}, 403},
      {"other port origin", {"Cookie: vesprel_secret=" + kSecret, "Origin: http://127.0.0.1:1"}, 403},
      {"foreign host", {"Cookie: vesprel_secret=" + kSecret, "Host: evil.example:" + port}, 403},
      {"no host", {"Cookie: vesprel_secret=" + kSecret, "Host:"}, 403},
  };
  // Target and body are the same for each row, so a difference in status can come from the headers
  // alone.
  for (const auto& c : cases) {
    HttpReply r = http(server.port, "POST", "/ipc/list_projects", "{}", c.headers);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    if (c.status == 403) EXPECT_NE(r.body.find("forbidden"), std::string::npos) << c.name;
  }
  // A refused request runs nothing: neither page files nor shell services answer.
  EXPECT_EQ(http(server.port, "GET", "/", "", {}).status, 403);
  EXPECT_EQ(http(server.port, "POST", "/shell/app_data_dir", "{}", {}).status, 403);
}

TEST_F(ShellHttp, TokenAddressSetsCookie) {
  // The token in the address is the sole proof here, as no header is given. The answer is a
  // redirect to the bare "/" that hands the secret over as a cookie, so the address the browser
  // ends up on no longer holds the token.
  HttpReply r = http(server.port, "GET", "/?token=" + kSecret, "", {});
  EXPECT_EQ(r.status, 303);
  EXPECT_EQ(r.headers["location"], "/");
  const std::string& cookie = r.headers["set-cookie"];
  // Position 0 means the cookie line begins with the name and the full secret. If the header were
  // missing, the lookup would give an empty string, find would return npos and the check would
  // fail.
  EXPECT_EQ(cookie.find("vesprel_secret=" + kSecret), 0u);
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  EXPECT_EQ(http(server.port, "GET", "/?token=wrong", "", {}).status, 403);
}

TEST_F(ShellHttp, Bridge) {
  // The server's own address as Origin must pass the check on a bridge call too, not just the
  // absence of an Origin.
  HttpReply ok = post("/ipc/list_projects", "{}", {"Origin: " + origin()});
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.headers["content-type"], "application/json");
  EXPECT_EQ(ok.body, "[]");

  // A command without arguments may be sent with no body at all, and gives the same status as
  // "{}".
  HttpReply empty_body = post("/ipc/list_projects", "");
  EXPECT_EQ(empty_body.status, 200);

  // Errors of the bridge are JSON strings, so the quotation marks belong to the expected body. An
  // unknown command is a 400 and not a 404, because the address itself is served.
  HttpReply unknown = post("/ipc/getBook", "{}");
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body, "\"Command getBook not found\"");

  // The number 5 stands where the command wants a string. The message has to name the argument,
  // the command, the type found and the type wanted, and the comparison holds the wording to the
  // letter.
  HttpReply failing = post("/ipc/fetch_canvas_data", "{\"projectId\":5}");
  EXPECT_EQ(failing.status, 400);
  EXPECT_EQ(failing.body,
            "\"invalid args `projectId` for command `fetch_canvas_data`: invalid type: integer `5`, expected a "
            "string\"");

  // The command exists and the sender is accepted, so the 405 is due to the method alone: commands
  // run by POST.
  EXPECT_EQ(get("/ipc/list_projects").status, 405);
}

TEST_F(ShellHttp, PageFiles) {
  HttpReply index = get("/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.headers["content-type"], "text/html; charset=utf-8");
  EXPECT_NE(index.body.find("<html"), std::string::npos);
  EXPECT_EQ(get("/index.html").body, index.body);
  EXPECT_EQ(get("/no-such-file.js").status, 404);
  // The browser runs a module script and applies a style sheet only when each is
  // served with its own type; the icon the page names shows as an image.
  struct Linked {
    const char* pattern;
    const char* type;
  } linked[] = {
      {R"re(<script type="module"[^>]* src="([^"]+)")re", "text/javascript; charset=utf-8"},
      {R"re(<link rel="stylesheet"[^>]* href="([^"]+)")re", "text/css; charset=utf-8"},
      {R"re(<link rel="icon"[^>]* href="([^"]+)")re", "image/svg+xml"},
  };
  for (const auto& l : linked) {
    // The match holds iterators into index.body, so index must stay alive and unchanged for as
    // long as m is read.
    std::smatch m;
    // This has to be an ASSERT: without a match m[1] is empty, and the request that follows would
    // ask for no file in particular.
    ASSERT_TRUE(std::regex_search(index.body, m, std::regex(l.pattern))) << l.pattern;
    HttpReply file = get(m[1].str());
    EXPECT_EQ(file.status, 200) << m[1];
    EXPECT_EQ(file.headers["content-type"], l.type) << m[1];
  }
  HttpReply head = send_raw(server.port, "HEAD / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) +
                                             "\r\nCookie: vesprel_secret=" + kSecret + "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(head.status, 200);
}

TEST_F(ShellHttp, PageFilesGoAsStoredToASenderThatDecodesBrotli) {
  // The page as it is sent without a stated Accept-Encoding serves as the yardstick for all rows
  // below, the compressed ones included.
  std::string plain = get("/").body;
  // The rows pin how Accept-Encoding is read. The name is matched without regard to case ("BR"), a
  // star covers br, and a weight of 0 refuses it, also when written 0.00. An explicit "br ;
  // q=0.00" wins over a star in the same list. Names are compared whole, so "brotli" and "xbr" do
  // not count as br.
  struct Case {
    const char* accept;
    bool brotli;
  } cases[] = {
      {"gzip, deflate, br, zstd", true},
      {"BR;q=0.5", true},
      {"*", true},
      {"gzip", false},
      {"br;q=0", false},
      {"gzip, br ; q=0.00, *", false},
      {"*;q=0", false},
      {"brotli, xbr", false},
  };
  for (const auto& c : cases) {
    HttpReply r = http(server.port, "GET", "/", "",
                       {"Cookie: vesprel_secret=" + kSecret, std::string("Accept-Encoding: ") + c.accept});
    ASSERT_EQ(r.status, 200) << c.accept;
    EXPECT_EQ(r.headers["content-type"], "text/html; charset=utf-8") << c.accept;
    // Vary is expected on the plain answer as well: a cache that stored either form must know that
    // the other exists for a different Accept-Encoding.
    EXPECT_EQ(r.headers["vary"], "Accept-Encoding") << c.accept;
    if (!c.brotli) {
      // Counting the entries tells an absent header from one with an empty value, which a lookup
      // by [] could not do.
      EXPECT_EQ(r.headers.count("content-encoding"), 0u) << c.accept;
      EXPECT_EQ(r.body, plain) << c.accept;
      continue;
    }
    EXPECT_EQ(r.headers["content-encoding"], "br") << c.accept;
    std::string decoded(plain.size(), '\0');
    // Goes in as the room in the buffer and comes out as the number of bytes written. The buffer
    // is exactly as long as the plain page: a longer result makes the decoder report something
    // other than success, and a shorter one fails the comparison by its length.
    size_t decoded_size = decoded.size();
    ASSERT_EQ(BrotliDecoderDecompress(r.body.size(), reinterpret_cast<const uint8_t*>(r.body.data()), &decoded_size,
                                      reinterpret_cast<uint8_t*>(decoded.data())),
              BROTLI_DECODER_RESULT_SUCCESS)
        << c.accept;
    EXPECT_EQ(decoded.substr(0, decoded_size), plain) << c.accept;
  }
}

TEST_F(ShellHttp, KeepAliveServesSeveralRequests) {
  // HTTP/1.1 keeps a connection open unless told otherwise, so this request without a Connection
  // line leaves it usable for the next one.
  std::string one = "POST /ipc/list_projects HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) +
                    "\r\nCookie: vesprel_secret=" + kSecret + "\r\nContent-Length: 2\r\n\r\n{}";
  std::string last = one;
  // The line goes in front of Content-Length, inside the head, so the body and its stated length
  // of 2 stay right. That length is what lets the server see where the first request ends and the
  // second begins when both arrive in one piece.
  last.insert(last.find("Content-Length"), "Connection: close\r\n");
  // Two pipelined requests: the reply to the second ends the connection.
  HttpReply r = send_raw(server.port, one + last);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "[]");
}

TEST_F(ShellHttp, ServesConnectionsConcurrently) {
  // A client stalled in the middle of its body holds only its own connection.
  int stalled = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(server.port);
  // The socket is handled directly here because the request must stay unfinished: 100 bytes are
  // announced and one is sent.
  ASSERT_EQ(::connect(stalled, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::string partial = "POST /ipc/list_projects HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) +
                        "\r\nContent-Length: 100\r\n\r\n{";
  ASSERT_EQ(::send(stalled, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));
  // The answer has to come while the other socket is still open; that one is closed just
  // afterwards.
  EXPECT_EQ(post("/ipc/list_projects", "{}").status, 200);
  ::close(stalled);
}

TEST_F(ShellHttp, BoundedRequests) {
  std::string host = "Host: 127.0.0.1:" + std::to_string(server.port) + "\r\n";
  std::string cookie = "Cookie: vesprel_secret=" + kSecret + "\r\n";
  // The announced length is one byte over the limit and no body follows, so the 413 has to rest on
  // the Content-Length line alone.
  HttpReply big = send_raw(server.port, "POST /ipc/list_projects HTTP/1.1\r\n" + host + cookie +
                                            "Content-Length: " + std::to_string(kMaxBodyBytes + 1) + "\r\n\r\n");
  EXPECT_EQ(big.status, 413);
  // The padding by itself is 10 bytes over the limit for the head. No secret is sent, yet 431 is
  // expected and not 403: the size is judged before the sender.
  HttpReply huge_head = send_raw(
      server.port, "GET / HTTP/1.1\r\n" + host + "X-Pad: " + std::string(kMaxHeaderBytes + 10, 'a') + "\r\n\r\n");
  EXPECT_EQ(huge_head.status, 431);
  // The chunked body is complete and well formed, but the server insists on a stated length and
  // answers 411.
  HttpReply chunked = send_raw(server.port, "POST /ipc/list_projects HTTP/1.1\r\n" + host + cookie +
                                                "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.status, 411);
  // There is no request line to parse, so the answer is 400 even though the secret is missing as
  // well.
  EXPECT_EQ(send_raw(server.port, "nonsense\r\n\r\n").status, 400);
  // A negative length must be refused as malformed. Read as an unsigned number it would turn into
  // a huge one and give 413 instead.
  HttpReply bad_length =
      send_raw(server.port, "POST /ipc/list_projects HTTP/1.1\r\n" + host + cookie + "Content-Length: -1\r\n\r\n");
  EXPECT_EQ(bad_length.status, 400);
}

TEST_F(ShellHttp, RefusesSendersBeforeTheirBody) {
  // A stranger announcing a large body is turned away at once: nothing of the
  // body is waited for or held.
  std::string port = std::to_string(server.port);
  // The last two rows carry the correct secret with a foreign Host or Origin, so a refusal before
  // the body does not depend on the secret being wrong.
  struct Case {
    const char* name;
    std::string headers;
  } cases[] = {
      {"no secret", "Host: 127.0.0.1:" + port + "\r\n"},
      {"foreign host", "Host: evil.example\r\nCookie: vesprel_secret=" + kSecret + "\r\n"},
      {"foreign origin",
       "Host: 127.0.0.1:" + port + "\r\nOrigin: http://evil.example\r\nCookie: vesprel_secret=" + kSecret + "\r\n"},
  };
  // Each request announces 100000000 bytes and sends one. A server that waited for the rest before
  // judging the sender would not get to answer 403.
  for (const auto& c : cases) {
    HttpReply r = send_raw(
        server.port, "POST /ipc/list_projects HTTP/1.1\r\n" + c.headers + "Content-Length: 100000000\r\n\r\n{", 3000);
    EXPECT_EQ(r.status, 403) << c.name;
  }
}

TEST_F(ShellHttp, HeaderNamesMustBeTokens) {
  // A name with blanks ("Content-Length :") or a folded line would frame the
  // request differently for another reader; such requests are refused.
  std::string head = "POST /ipc/list_projects HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) +
                     "\r\nCookie: vesprel_secret=" + kSecret + "\r\n";
  // The four heads have a blank before the colon, a line folded onto the one above, a blank inside
  // a name, and a bare line feed in place of a CR LF pair. Each announces the two bytes that
  // follow, so a lenient reader would find nothing amiss with the body.
  for (std::string bad : {"Content-Length : 2\r\n", "X-A: 1\r\n folded: 2\r\nContent-Length: 2\r\n",
                          "Bad Name: 1\r\nContent-Length: 2\r\n", "X-A: 1\nContent-Length: 2\r\n"}) {
    // The head holds the right host and secret, so the 400 can come only from the added header
    // lines.
    HttpReply r = send_raw(server.port, head + bad + "\r\n{}", 3000);
    EXPECT_EQ(r.status, 400) << bad;
  }
}

TEST_F(ShellHttp, TricklingHeadIsCutOff) {
  // A client that sends its head a byte at a time (each byte well within the
  // read timeout) still loses its connection once the head's time is up.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(server.port);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The blank line that would end the head is left out, so the bytes sent later keep adding to an
  // unfinished header line. The limit at work is the 1000 ms that SetUp puts into head_timeout_ms.
  std::string line = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) + "\r\n";
  ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
  bool cut = false;
  // 60 rounds of 100 ms: six times the head's time limit.
  for (int i = 0; i < 60 && !cut; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // MSG_NOSIGNAL matters: writing to a connection the server has closed would otherwise raise
    // SIGPIPE and end the whole test program, where here it gives an error that counts as the cut.
    if (::send(fd, "X", 1, MSG_NOSIGNAL) < 0) cut = true;
    char buf[256];
    // MSG_DONTWAIT keeps the read from blocking the rhythm of the loop. A result of -1 mostly
    // means that nothing has arrived yet, so the loop goes on; a connection that was reset makes a
    // later send fail.
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n >= 0) cut = true;  // an answer or the end of the connection
  }
  ::close(fd);
  EXPECT_TRUE(cut);
}

TEST_F(ShellHttp, SaveDialogThatCannotBeResolvedIsRefused) {
  // An export folder that is a loop of links: the choice cannot be granted, and
  // the page hears so (the server goes on).
  fs::create_symlink(exports / "loop", exports / "loop");
  // A second shell over the same app and context, with a scope of its own, so the fixture's server
  // and its export folder are not affected.
  Shell looping{t.app, context, {}, http_stand_in_host((exports / "loop").string())};
  init_shell_scope(looping);
  // Stays empty unless the callback runs, which tells "no answer" from an answer with an
  // unexpected status.
  std::optional<Response> answer;
  Request req{"POST", "/shell/save_dialog", "", R"({"defaultPath":"a.epub"})"};
  // The request goes straight to the handler, without a socket, so an exception would surface
  // here. The answer is read right after the call, which requires the callback to have run before
  // handle_request returns.
  EXPECT_NO_THROW(handle_request(looping, req, [&](Response r) { answer = std::move(r); }));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
}

TEST(ShellStandIn, ServeModeDialogNeedsAFolderAndAPlainName) {
  fs::path dir = make_temp_dir();
  // Turns the dialog's callback into a return value. The starting error "not answered" makes a
  // callback that is never run differ from a cancelled dialog, which has neither path nor error.
  // Since got is captured by reference, the host has to answer before save_dialog returns.
  auto ask = [](const ShellHost& host, std::string name) {
    SaveChoice got{std::nullopt, "not answered"};
    host.save_dialog(SaveDialogOptions{name, "", {}}, [&](SaveChoice c) { got = std::move(c); });
    return got;
  };
  ShellHost serve = http_stand_in_host(dir.string(), true);
  SaveChoice ok = ask(serve, "Book.epub");
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.path, fs::absolute(dir) / "Book.epub");
  // The names hold a subfolder, a step upward, the parent folder itself and an absolute path. Each
  // would lead away from the chosen folder or below it, so a plain name is the sole form accepted.
  for (std::string bad : {"a/Book.epub", "../Book.epub", "..", "/tmp/Book.epub"}) {
    SaveChoice c = ask(serve, bad);
    EXPECT_FALSE(c.path) << bad;
    EXPECT_NE(c.error, "") << bad;
  }
  // In serve mode a missing folder is an error the page can show. The same empty folder with false
  // gives no path and no error further down, which is how a cancelled dialog looks.
  SaveChoice no_folder = ask(http_stand_in_host("", true), "Book.epub");
  EXPECT_FALSE(no_folder.path);
  EXPECT_NE(no_folder.error, "");
  // The test mode's dialog without a folder is a cancelled one.
  SaveChoice cancelled = ask(http_stand_in_host("", false), "Book.epub");
  EXPECT_FALSE(cancelled.path);
  EXPECT_EQ(cancelled.error, "");
  fs::remove_all(dir);
}

TEST_F(ShellHttp, PathServices) {
  HttpReply dir = post("/shell/app_data_dir", "{}");
  EXPECT_EQ(dir.status, 200);
  EXPECT_EQ(dir.body, "\"" + t.dir.string() + "\"");
  // The empty part adds nothing, not even a second slash: "/a/b", "uploads", "", "p1" give
  // "/a/b/uploads/p1".
  HttpReply joined = post("/shell/join_path", R"({"parts":["/a/b","uploads","","p1"]})");
  EXPECT_EQ(joined.body, "\"/a/b/uploads/p1\"");
  EXPECT_EQ(post("/shell/join_path", R"({"parts":[1]})").status, 400);
}

TEST_F(ShellHttp, FileServicesStayInTheFolder) {
  fs::path uploads = t.dir / "uploads" / "p1";
  HttpReply made = post("/shell/mkdir", R"({"path":")" + uploads.string() + R"(","recursive":true})");
  EXPECT_EQ(made.status, 200) << made.body;
  EXPECT_EQ(made.body, "null");
  EXPECT_TRUE(fs::is_directory(uploads));

  // The length is given because the data contains two NUL bytes. Built from the literal alone, the
  // string would stop after 8 of its 16 bytes, and the test would not show that binary data is
  // written whole.
  std::string png("\x89PNG\r\n\x1a\n\0\0binary", 16);
  fs::path image = uploads / "a.png";
  HttpReply wrote = post("/shell/write_file?path=" + encode(image.string()), png);
  EXPECT_EQ(wrote.status, 200) << wrote.body;
  // The body of the request is the content of the file and the path travels in the query, so the
  // bytes need no encoding.
  EXPECT_EQ(read_file(image), png);
  // A relative path is taken below the application-data folder.
  EXPECT_EQ(post("/shell/write_file?path=" + encode("uploads/p1/b.png"), "b").status, 200);
  EXPECT_EQ(read_file(uploads / "b.png"), "b");

  // The first link leads to a folder that exists. The second names a file that does not exist yet,
  // so a write that followed it would create that file outside the data folder.
  fs::create_symlink(outside, t.dir / "link-out");
  fs::create_symlink(outside / "made-by-link", t.dir / "dangling-out");
  // The error is the complete body, including the path as the page wrote it and not as resolved.
  // The "parent step" path would still end up inside the data folder, at uploads/x.txt, yet it is
  // refused for its form: ".." is turned away wherever it leads.
  struct Case {
    const char* name;
    std::string path;
    std::string error;
  } refused[] = {
      {"outside", (outside / "x.txt").string(), "\"forbidden path: " + (outside / "x.txt").string() + "\""},
      {"parent of the folder", t.dir.parent_path().string() + "/x.txt",
       "\"forbidden path: " + t.dir.parent_path().string() + "/x.txt\""},
      {"parent step", (uploads / ".." / "x.txt").string(),
       "\"cannot traverse directory, rewrite the path without the use of `../`\""},
      {"relative parent step", "uploads/../../x.txt",
       "\"cannot traverse directory, rewrite the path without the use of `../`\""},
      {"link out of the folder", (t.dir / "link-out" / "x.txt").string(),
       "\"forbidden path: " + (t.dir / "link-out" / "x.txt").string() + "\""},
      {"dangling link out of the folder", (t.dir / "dangling-out").string(),
       "\"forbidden path: " + (t.dir / "dangling-out").string() + "\""},
      {"other letter case", "/TMP/x.txt", "\"forbidden path: /TMP/x.txt\""},
  };
  // Writing and making folders are held to the same scope, so both must give the same status and
  // text for each row.
  for (const auto& c : refused) {
    HttpReply w = post("/shell/write_file?path=" + encode(c.path), "data");
    EXPECT_EQ(w.status, 400) << c.name;
    EXPECT_EQ(w.body, c.error) << c.name;
    HttpReply m = post("/shell/mkdir", R"({"path":")" + c.path + R"(","recursive":true})");
    EXPECT_EQ(m.status, 400) << c.name;
    EXPECT_EQ(m.body, c.error) << c.name;
  }
  // The answers alone do not prove that nothing was done; this shows that no write or folder went
  // through the links.
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(outside / "made-by-link"));

  // The folder itself may be named (created), its contents too.
  EXPECT_EQ(post("/shell/mkdir", R"({"path":")" + t.dir.string() + R"(","recursive":true})").status, 200);
  // With recursive false an existing folder is an error, while the call above, with recursive
  // true, accepts one that is already there.
  HttpReply exists = post("/shell/mkdir", R"({"path":")" + uploads.string() + R"(","recursive":false})");
  EXPECT_EQ(exists.status, 400);
  EXPECT_NE(exists.body.find("failed to create folder"), std::string::npos);
  // Without a path in the query there is no place to write to; the request is refused and not
  // given a default name.
  HttpReply no_path = post("/shell/write_file", "x");
  EXPECT_EQ(no_path.status, 400);
}

TEST_F(ShellHttp, FailedWriteKeepsTheOldFile) {
  fs::path target = t.dir / "keep.txt";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the next line runs.
  std::ofstream(target) << "old";
  fs::create_directory(t.dir / "dir.txt");
  HttpReply onto_dir = post("/shell/write_file?path=" + encode((t.dir / "dir.txt").string()), "new");
  EXPECT_EQ(onto_dir.status, 400);
  EXPECT_NE(onto_dir.body.find("failed to write file"), std::string::npos);
  // write_file does not create missing folders; the page has to call mkdir first.
  HttpReply missing_parent = post("/shell/write_file?path=" + encode((t.dir / "nope" / "x").string()), "new");
  EXPECT_EQ(missing_parent.status, 400);
  EXPECT_EQ(read_file(target), "old");
  // No temporary file is left behind.
  size_t entries = 0;
  // Each comparison adds 1 for a name that begins with a dot, so entries counts the hidden files
  // in the data folder.
  for (const auto& e : fs::directory_iterator(t.dir)) entries += e.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 0u);
}

TEST_F(ShellHttp, WriteThatFailsPartWayKeepsTheOldFileAndLeavesNothingBeside) {
  fs::path target = t.dir / "keep.txt";
  std::ofstream(target) << "old";
  // A file size limit stops the write part-way, as a full disk would. Nothing is
  // checked (or printed) until the limit is lifted again.
  struct rlimit before;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  // Just the soft limit is lowered. The hard one stays, so the old value can be put back without
  // special rights. The body of 65536 bytes is 16 times the 4096 allowed, which makes the write
  // fail after it has begun.
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process, and the server runs inside this one. With the signal
  // ignored, the write that passes the limit fails with an error the server can report.
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  HttpReply reply = post("/shell/write_file?path=" + encode(target.string()), std::string(64 * 1024, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, handler);
  EXPECT_EQ(reply.status, 400);
  EXPECT_NE(reply.body.find("failed to write file"), std::string::npos) << reply.body;
  // The old text shows that the new content was not written over the file in place.
  EXPECT_EQ(read_file(target), "old");
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(t.dir)) entries += e.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 0u);
}

TEST_F(ShellHttp, WriteOntoTheFolderItselfCreatesNothingBesideIt) {
  // The folder itself is in scope (it may be created); writing "onto" it fails
  // without a temporary file ever appearing in its parent, outside the scope.
  fs::path parent = make_temp_dir();
  fs::path folder = parent / "com.vesprel.corvane";
  fs::create_directory(folder);
  Shell beside{t.app, context, {}, {}};
  init_shell_scope(beside);
  // Set after init_shell_scope, so that the scope of this shell covers the new folder and not the
  // data folder of the fixture.
  beside.scope.data_dir = folder;
  // The watch is added once the folder exists, so its own creation is not reported. IN_NONBLOCK
  // makes the later read return -1 at once when there is nothing to report.
  int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // A watch also catches a file that is created and removed again at once, which a listing of the
  // parent afterwards would miss.
  ASSERT_GE(inotify_add_watch(watch, parent.c_str(), IN_CREATE), 0);
  std::optional<Response> answer;
  // Request takes the query apart from the path, so the encoded file name is passed as its own
  // field, without a question mark.
  handle_request(beside, Request{"POST", "/shell/write_file", "path=" + encode(folder.string()), "x"},
                 [&](Response r) { answer = std::move(r); });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
  char events[4096];
  // A negative result means that no event is waiting. One creation in the parent would give a
  // positive number of bytes.
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "something was created beside the folder";
  ::close(watch);
  fs::remove_all(parent);
}

TEST_F(ShellHttp, SaveDialogGrantsOneFile) {
  HttpReply chosen =
      post("/shell/save_dialog",
           R"({"defaultPath":"My Book.epub","title":"Export","filters":[{"name":"EPUB","extensions":["epub"]}]})");
  EXPECT_EQ(chosen.status, 200);
  fs::path file = exports / "My Book.epub";
  // The page gets the full path as a JSON string and has to send that path back to write_file; the
  // dialog's answer is what brings the file into scope.
  EXPECT_EQ(chosen.body, "\"" + file.string() + "\"");
  EXPECT_EQ(post("/shell/write_file?path=" + encode(file.string()), "epub").status, 200);
  EXPECT_EQ(read_file(file), "epub");
  // Only that file: its neighbour stays refused; the asset address shows it.
  EXPECT_EQ(post("/shell/write_file?path=" + encode((exports / "other.epub").string()), "x").status, 400);
  // The file lies outside the uploads folder, so the asset address shows it because of the grant
  // alone.
  EXPECT_EQ(get("/asset/" + encode(file.string())).status, 200);
  // A name that stands for a folder and not a file is refused, so no grant arises from it.
  EXPECT_EQ(post("/shell/save_dialog", R"({"defaultPath":".."})").status, 400);
}

// A name the file system takes is written, however near its limit the name is.
TEST_F(ShellHttp, ANameAtTheFileSystemsLimitIsWritten) {
  // The usual limit for a name is 255 bytes, and the longest names here reach it. A temporary name
  // made by adding something to them would be too long for the file system.
  for (size_t length : {210, 244, 255}) {
    std::string name = std::string(length - 4, 'A') + ".txt";
    // The accented letter takes two bytes in UTF-8, at positions 199 and 200, so cutting the name
    // after 200 bytes would split it. The total still equals length: for 210 it is 199 + 2 + 5 +
    // 4.
    std::string accented = std::string(199, 'B') + "\u00e9" + std::string(length - 205, 'C') + ".txt";
    for (const std::string& n : {name, accented}) {
      HttpReply chosen = post("/shell/save_dialog", R"({"defaultPath":")" + n + R"("})");
      ASSERT_EQ(chosen.status, 200) << length;
      fs::path file = exports / n;
      HttpReply wrote = post("/shell/write_file?path=" + encode(file.string()), "book");
      EXPECT_EQ(wrote.status, 200) << length << ": " << wrote.body;
      EXPECT_EQ(read_file(file), "book") << length;
    }
  }
  // Looks for temporaries that stayed behind after the writes, whatever the rest of their name.
  for (const auto& e : fs::directory_iterator(exports))
    EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

// Once the way out has removed the unfinished writes' temporaries, a write that
// arrives late makes none it could leave behind.
TEST_F(ShellHttp, AWriteAfterTheWayOutIsRefusedAndMakesNothing) {
  fs::path file = exports / "Late.epub";
  // The file is granted before the shutdown step, so the refusal below cannot come from the scope
  // and must come from the closing state.
  ASSERT_EQ(post("/shell/save_dialog", R"({"defaultPath":"Late.epub"})").status, 200);
  // Called on the shell that the running server uses, while the server still accepts requests.
  // That is the situation of a late write.
  remove_unfinished_writes(shell);
  HttpReply wrote = post("/shell/write_file?path=" + encode(file.string()), "book");
  EXPECT_EQ(wrote.status, 400);
  EXPECT_EQ(wrote.body, "\"failed to write file " + file.string() + ": the program is closing\"");
  // Neither the file nor a temporary may exist, even though the path was granted.
  EXPECT_TRUE(fs::is_empty(exports));
}

TEST_F(ShellHttp, RefusedServices) {
  // The empty name asks for "/shell/" itself. It gets the same answer as the others, with nothing
  // between the two blanks of the message.
  for (std::string name : {"remove", "read_file", "execute", "sql_execute", ""}) {
    HttpReply r = post("/shell/" + name, "{}");
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body, "\"Command " + name + " not allowed by ACL\"");
  }
  // The scheme decides: ftp is refused, while https and mailto go through.
  HttpReply ftp = post("/shell/open_url", R"({"url":"ftp://example.org/"})");
  EXPECT_EQ(ftp.status, 400);
  EXPECT_EQ(post("/shell/open_url", R"({"url":"https://example.org/"})").status, 200);
  EXPECT_EQ(post("/shell/open_url", R"({"url":"mailto:a@example.org"})").status, 200);
}

TEST_F(ShellHttp, AssetsOnlyBelowUploads) {
  fs::path uploads = t.dir / "uploads" / "p1";
  fs::create_directories(uploads);
  std::ofstream(uploads / "pic.PNG") << "png-bytes";
  std::ofstream(uploads / "evil.svg") << "<svg onload='alert(1)'/>";
  std::ofstream(outside / "secret.txt") << "secret";
  // The link has a picture's name and lies below uploads, but what it points to does not. It must
  // be judged by its target.
  fs::create_symlink(outside / "secret.txt", uploads / "link.png");

  HttpReply pic = get("/asset/" + encode((uploads / "pic.PNG").string()));
  EXPECT_EQ(pic.status, 200);
  EXPECT_EQ(pic.body, "png-bytes");
  EXPECT_EQ(pic.headers["content-type"], "image/png");
  EXPECT_EQ(pic.headers["x-content-type-options"], "nosniff");
  // rfind with position 0 looks at the start of the text alone, so this checks that the policy
  // begins with "sandbox". It matters for an uploaded SVG or page, which could otherwise run
  // scripts with the rights of this origin.
  EXPECT_EQ(pic.headers["content-security-policy"].rfind("sandbox", 0), 0u);
  // Each upload is served with the type of its extension, whatever its case; one
  // of no known kind as bare bytes, which the browser does not guess at (nosniff).
  std::ofstream(uploads / "photo.JPEG") << "jpeg-bytes";
  std::ofstream(uploads / "cover.webp") << "webp-bytes";
  std::ofstream(uploads / "notes") << "<script>alert(1)</script>";
  for (const auto& [file, type] :
       {std::pair{"evil.svg", "image/svg+xml"}, std::pair{"photo.JPEG", "image/jpeg"},
        std::pair{"cover.webp", "image/webp"}, std::pair{"notes", "application/octet-stream"}}) {
    HttpReply r = get("/asset/" + encode((uploads / file).string()));
    EXPECT_EQ(r.status, 200) << file;
    EXPECT_EQ(r.headers["content-type"], type) << file;
    EXPECT_EQ(r.headers["x-content-type-options"], "nosniff") << file;
  }

  // The two refusals differ: 403 means the resolved path is not below uploads, 404 that it is but
  // no plain file answers to it. A relative path gives 403 here, unlike write_file, which takes it
  // below the data folder. A slash or dot step after a file name does not reach the file.
  struct Case {
    const char* name;
    std::string path;
    int status;
  } cases[] = {
      {"database file", (t.dir / "vesprel.db").string(), 403},
      {"uploads folder itself", (t.dir / "uploads").string(), 403},
      {"outside", (outside / "secret.txt").string(), 403},
      {"parent step", (uploads / ".." / ".." / "vesprel.db").string(), 403},
      {"link out of uploads", (uploads / "link.png").string(), 403},
      {"relative", "uploads/p1/pic.PNG", 403},
      {"missing file", (uploads / "gone.png").string(), 404},
      {"a folder", uploads.string(), 404},
      {"trailing slash after a file name", (uploads / "pic.PNG").string() + "/", 404},
      {"trailing dot step after a file name", (uploads / "pic.PNG").string() + "/.", 404},
  };
  for (const auto& c : cases) {
    HttpReply r = get("/asset/" + encode(c.path));
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    // A second net under the status: whatever the answer was, it must not carry the content of the
    // file outside.
    EXPECT_NE(r.body, "secret") << c.name;
  }
}

// Files under uploads that are no pictures: a pipe answers at once (no waiting
// for a writer), a sparse file of 1 TiB is refused by its size (never read into
// memory), and the server goes on serving afterwards; a picture larger than one
// piece of the transfer arrives whole.
TEST_F(ShellHttp, PlantedFilesUnderUploadsNeitherFreezeNorEndTheServer) {
  fs::path uploads = t.dir / "uploads" / "p1";
  fs::create_directories(uploads);
  // Opening a pipe for reading normally waits until someone opens it for writing, and nobody does
  // here. A server that opened it in the ordinary way would hang on this request.
  ASSERT_EQ(::mkfifo((uploads / "pipe.png").c_str(), 0600), 0);
  { std::ofstream(uploads / "huge.png"); }
  // The file gets its length of 1099511627776 bytes without using that much disk. The shift is
  // done on a 64-bit 1, since shifting a plain int by 40 is undefined.
  fs::resize_file(uploads / "huge.png", uint64_t{1} << 40);
  std::string picture(300000, '\0');
  // The pattern repeats after 251 bytes, a prime. A lost or repeated piece of, say, 65536 bytes
  // shifts it by 65536 % 251 = 25 places, so the comparison fails where uniform content would hide
  // the damage in all but the length.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7 % 251);
  std::ofstream(uploads / "big.png", std::ios::binary) << picture;

  // Asked several times, so that a request which quietly held on to something would have the
  // chance to slow down the following ones.
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    HttpReply pipe = send_raw(server.port,
                              "GET /asset/" + encode((uploads / "pipe.png").string()) +
                                  " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) +
                                  "\r\nCookie: vesprel_secret=" + kSecret + "\r\n\r\n",
                              3000);
    EXPECT_EQ(pipe.status, 404) << pipe.body;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  HttpReply huge = get("/asset/" + encode((uploads / "huge.png").string()));
  // The size is checked against 1073741824, which is 1 << 30, and the text names both numbers
  // along with the file.
  EXPECT_EQ(huge.status, 413);
  EXPECT_EQ(huge.body, "file too large to show: " + (uploads / "huge.png").string() +
                           " holds 1099511627776 bytes, more than the 1073741824 an uploaded file may have");
  HttpReply big = get("/asset/" + encode((uploads / "big.png").string()));
  EXPECT_EQ(big.status, 200);
  EXPECT_EQ(big.headers["content-length"], std::to_string(picture.size()));
  // Compared through EXPECT_TRUE, so that a failure does not print 300000 bytes of binary data
  // twice.
  EXPECT_TRUE(big.body == picture);
  // HEAD must state the length of the file while sending none of it.
  HttpReply head = http(server.port, "HEAD", "/asset/" + encode((uploads / "big.png").string()), "",
                        {"Cookie: vesprel_secret=" + kSecret});
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.headers["content-length"], std::to_string(picture.size()));
  EXPECT_EQ(head.body, "");
  // The last word is an ordinary request, which shows that the server survived the pipe and the
  // huge file.
  EXPECT_EQ(post("/ipc/list_projects", "{}").status, 200);
}

// The open after the check follows no link anywhere on the path: a folder
// turned into a link since (pointing out of the scope) leads nowhere.
TEST(FileScope, OpenOfAResolvedPathFollowsNoLink) {
  fs::path dir = make_temp_dir();
  fs::create_directories(dir / "real");
  std::ofstream(dir / "real" / "pic.png") << "x";
  fs::create_directory_symlink(dir / "real", dir / "swapped");
  fs::create_symlink(dir / "real" / "pic.png", dir / "real" / "link.png");
  int fd = open_resolved_file(dir / "real" / "pic.png");
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
  // The link stands in the middle of the path and the last part is a plain file. The O_NOFOLLOW
  // flag of open looks at the last part alone, so this row needs a check of each step.
  EXPECT_EQ(open_resolved_file(dir / "swapped" / "pic.png"), -1);
  // Here the link is the last part of the path, the other place where one can stand.
  EXPECT_EQ(open_resolved_file(dir / "real" / "link.png"), -1);
  fs::remove_all(dir);
}

TEST(FileScope, PatternsMatchWholePathsExactly) {
  fs::path data = "/home/a/.local/share/com.vesprel.corvane";
  struct Case {
    const char* pattern;
    const char* path;
    bool match;
  } cases[] = {
      {"$APPDATA", "/home/a/.local/share/com.vesprel.corvane", true},
      {"$APPDATA/**", "/home/a/.local/share/com.vesprel.corvane", false},
      {"$APPDATA/**", "/home/a/.local/share/com.vesprel.corvane/vesprel.db", true},
      {"$APPDATA/**", "/home/a/.local/share/com.vesprel.corvane/uploads/p/x/y.png", true},
      {"$APPDATA/**", "/home/a/.local/share/com.vesprel.corvane-webview/x", false},
      {"$APPDATA/**", "/home/a/.local/share/COM.VESPREL.CORVANE/x", false},
      {"$APPDATA/uploads/**", "/home/a/.local/share/com.vesprel.corvane/uploads/p/a.png", true},
      {"$APPDATA/uploads/**", "/home/a/.local/share/com.vesprel.corvane/vesprel.db", false},
      {"$APPDATA/*.db", "/home/a/.local/share/com.vesprel.corvane/vesprel.db", true},
      {"$APPDATA/*.db", "/home/a/.local/share/com.vesprel.corvane/x/vesprel.db", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scope_pattern_matches(c.pattern, data, c.path), c.match) << c.pattern << " " << c.path;
  // The folder's own name is no pattern: "*", "?" or "[" in it widen nothing.
  EXPECT_FALSE(
      scope_pattern_matches("$APPDATA/**", "/home/a?/*/com.vesprel.corvane", "/home/ab/share/com.vesprel.corvane/x"));
  // The counterpart to the check above: the special characters in the folder's name still match
  // themselves.
  EXPECT_TRUE(
      scope_pattern_matches("$APPDATA/**", "/home/a?/*/com.vesprel.corvane", "/home/a?/*/com.vesprel.corvane/x"));
}

TEST(FileScope, ResolvesLinksOnTheWay) {
  fs::path dir = make_temp_dir();
  fs::create_directories(dir / "real" / "sub");
  // A relative target is read from the folder that holds the link, so "rel" leads to dir / "real"
  // whatever the working folder is.
  fs::create_symlink("real", dir / "rel");
  fs::create_symlink(dir / "loop", dir / "loop");
  fs::create_symlink("../real/sub/nowhere", dir / "real" / "dangling");
  // The temporary folder may itself be reached through a link, so the expected paths start from
  // its resolved form and not from dir.
  fs::path base = resolve_links(dir);
  // The last part does not exist. It is kept as it stands behind the resolved folder, so that a
  // file about to be created can be checked too.
  EXPECT_EQ(resolve_links(dir / "rel" / "sub" / "new.txt"), base / "real" / "sub" / "new.txt");
  // The link leads to a folder that is missing. Its target is used all the same:
  // "../real/sub/nowhere", taken from real, gives real/sub/nowhere.
  EXPECT_EQ(resolve_links(dir / "real" / "dangling" / "x"), base / "real" / "sub" / "nowhere" / "x");
  // A link to itself has no end, so resolving must stop with an exception and not go on for ever.
  EXPECT_THROW(resolve_links(dir / "loop" / "x"), std::runtime_error);
  fs::remove_all(dir);
}

TEST(Permissions, OnlyTheMainWindowsOwnPage) {
  AppConfig c = build_app_config();
  EXPECT_TRUE(permits(c.permissions, "fs:write_file", "main", true));
  EXPECT_TRUE(permits(c.permissions, "dialog:save", "main", true));
  // From here the checks change one thing at a time against the first, permitted call: the
  // window's name, then the last flag, then the permission asked for. Each refusal therefore has a
  // single cause.
  EXPECT_FALSE(permits(c.permissions, "fs:write_file", "other", true));
  EXPECT_FALSE(permits(c.permissions, "fs:write_file", "main", false));
  EXPECT_FALSE(permits(c.permissions, "fs:size", "main", true));
  EXPECT_FALSE(permits(c.permissions, "sql:execute", "main", true));
  EXPECT_FALSE(permits(c.permissions, "window:set_title", "main", true));
  EXPECT_EQ(c.identity.product_name, "Vesprel Corvane");
  EXPECT_EQ(c.identity.identifier, "com.vesprel.corvane");
}

TEST_F(ShellHttp, DatabaseFilesAreNeverThePages) {
  fs::path db = database_path(t.dir);
  std::string before = read_file(db);
  // read_file gives an empty string for a missing file as well, so without this the comparison at
  // the end could pass with no database at all.
  ASSERT_FALSE(before.empty());
  fs::create_directories(t.dir / "uploads" / "p1");
  fs::create_symlink(db, t.dir / "uploads" / "p1" / "cover.png");
  // Even a file the save dialog confirmed: the export folder may be the data folder.
  allow_file(shell.scope, db);
  // Grants the files directly, as a confirmed save dialog would. No request is running at this
  // moment, so the scope is not in use by the server.
  allow_file(shell.scope, t.dir / "vesprel.db-journal");
  std::string names[] = {db.string(),
                         "vesprel.db",
                         "file://" + db.string(),
                         (t.dir / "vesprel.db-journal").string(),
                         (t.dir / "vesprel.db-wal").string(),
                         (t.dir / "vesprel.db-shm").string(),
                         (t.dir / "vesprel.db.bak").string(),
                         (t.dir / ".vesprel.db.restore-a1B2c3").string(),
                         (t.dir / ".vesprel.db.bak-a1B2c3").string(),
                         (t.dir / "uploads" / "p1" / "cover.png").string(),
                         (t.dir / "vesprel.lock").string(),
                         (t.dir / "vesprel.sock").string()};
  for (const auto& name : names) {
    HttpReply w = post("/shell/write_file?path=" + encode(name), "not a database");
    EXPECT_EQ(w.status, 400) << name;
    // The text matters as much as the status: a write could also fail for some other reason, such
    // as the target being a socket, and that would not show that the name is barred.
    EXPECT_NE(w.body.find("forbidden path: "), std::string::npos) << name << ": " << w.body;
    // Built with the JSON library, which escapes the names as needed.
    HttpReply m = post("/shell/mkdir", nlohmann::json{{"path", name}, {"recursive", true}}.dump());
    EXPECT_EQ(m.status, 400) << name;
  }
  EXPECT_EQ(read_file(db), before);
  for (const char* companion : {"vesprel.db-journal", "vesprel.db-wal", "vesprel.db.bak"})
    EXPECT_FALSE(fs::exists(t.dir / companion)) << companion;
  // Saving goes on, and what the page does need is still allowed.
  EXPECT_EQ(post("/ipc/create_project", R"({"title":"After","genres":[]})").status, 200);
  EXPECT_EQ(post("/shell/write_file?path=" + encode("uploads/p1/a.png"), "png").status, 200);
}

TEST_F(ShellHttp, SaveDialogNameThatIsALinkIsReplacedNotFollowed) {
  std::ofstream(outside / "precious.txt") << "precious";
  // One link leads to an existing file, the other to a name that does not exist. Following the
  // first would overwrite a file outside, following the second would create one.
  struct Case {
    const char* name;
    fs::path target;
  } cases[] = {
      {"My Book.epub", outside / "precious.txt"},
      {"Dangling.epub", outside / "made-through-link.txt"},
  };
  for (const auto& c : cases) {
    fs::create_symlink(c.target, exports / c.name);
    HttpReply chosen = post("/shell/save_dialog", nlohmann::json{{"defaultPath", c.name}}.dump());
    ASSERT_EQ(chosen.status, 200) << c.name;
    fs::path file = exports / c.name;
    // The dialog answers with the name in the export folder and does not resolve the link, so the
    // grant is for that name.
    EXPECT_EQ(chosen.body, "\"" + file.string() + "\"");
    HttpReply wrote = post("/shell/write_file?path=" + encode(file.string()), "epub");
    EXPECT_EQ(wrote.status, 200) << c.name << ": " << wrote.body;
    // is_symlink looks at the name itself, so this proves that the link was replaced by a plain
    // file. Reading the content alone would not, because reading follows links.
    EXPECT_FALSE(fs::is_symlink(file)) << c.name;
    EXPECT_EQ(read_file(file), "epub") << c.name;
  }
  EXPECT_EQ(read_file(outside / "precious.txt"), "precious");
  EXPECT_FALSE(fs::exists(outside / "made-through-link.txt"));
  // The link's target was never granted: writing it by its own name is refused.
  EXPECT_EQ(post("/shell/write_file?path=" + encode((outside / "precious.txt").string()), "x").status, 400);
}

// An export saved again over its earlier file keeps the rights the author gave
// that file; a link under the name lends its target's none.
TEST_F(ShellHttp, AReplacedFileKeepsItsPermissions) {
  // umask can be read just by setting it, so it is set to 0 and put back at once. It belongs to
  // the whole process, so nothing should create files in between.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::ofstream(outside / "private.txt") << "private";
  fs::permissions(outside / "private.txt", fs::perms::owner_read | fs::perms::owner_write);
  // The first three files keep their mode. Their owner cannot normally open a 0444 file for
  // writing, yet it is replaced and stays 0444. In the last row the target's 0600 must not carry
  // over: the new file gets the default, which is 0644 under a mask of 022 and 0600 under 077.
  struct Case {
    const char* name;
    mode_t before;  // 0: a link to a file of mode 0600 stands under the name
    mode_t after;
  } cases[] = {
      {"Shared.epub", 0664, 0664},
      {"Private.epub", 0600, 0600},
      {"Read only.epub", 0444, 0444},
      {"Through a link.epub", 0, 0644 & ~mask},
  };
  for (const auto& c : cases) {
    fs::path file = exports / c.name;
    if (c.before) {
      std::ofstream(file) << "old";
      // The mode given to a new file is cut by the umask, while chmod sets exactly what is asked,
      // so the starting mode is set this way.
      ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
    } else {
      fs::create_symlink(outside / "private.txt", file);
    }
    ASSERT_EQ(post("/shell/save_dialog", nlohmann::json{{"defaultPath", c.name}}.dump()).status, 200);
    HttpReply wrote = post("/shell/write_file?path=" + encode(file.string()), "epub");
    ASSERT_EQ(wrote.status, 200) << c.name << ": " << wrote.body;
    struct stat st;
    // lstat does not follow links, so a link still standing under the name would fail the check
    // for a regular file.
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
    // The mask 07777 drops the file type, which st_mode also holds, and leaves the permission
    // bits.
    EXPECT_EQ(st.st_mode & 07777, c.after) << c.name;
    EXPECT_EQ(read_file(file), "epub") << c.name;
  }
  EXPECT_EQ(read_file(outside / "private.txt"), "private");
}

TEST_F(ShellHttp, SaveDialogRefusesANulInTheName) {
  // The length of 8 keeps the NUL and what follows in the string; without it the literal would end
  // after "a".
  HttpReply r = post("/shell/save_dialog", nlohmann::json{{"defaultPath", std::string("a\0b.epub", 8)}}.dump());
  EXPECT_EQ(r.status, 400);
  EXPECT_NE(r.body.find("defaultPath"), std::string::npos) << r.body;
  // Code that treats the name as a C string would see just "a". This shows that no grant for that
  // shortened name came out of the refused dialog.
  EXPECT_EQ(post("/shell/write_file?path=" + encode((exports / "a").string()), "x").status, 400);
  EXPECT_TRUE(fs::is_empty(exports));
}

// Sends the secret as a header and has no Connection line, so the connection stays open and can
// carry another request afterwards.
std::string token_request(uint16_t port, const std::string& target) {
  return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nX-Vesprel-Token: " + kSecret +
         "\r\nContent-Length: 2\r\n\r\n{}";
}

TEST_F(ShellHttp, IdleStrangersCannotKeepTheTokenOut) {
  // Strangers keep their sockets open without a word, for longer than this test
  // runs. (Set under the lock the acceptor takes before it starts a connection.)
  {
    std::lock_guard lock(server.mutex);
    // Ten minutes, so that the head timeout cannot be what closes the idle sockets; the room must
    // come from the server's handling of a full house.
    server.head_timeout_ms = 600000;
  }
  // This connection shows the token before the strangers arrive and is then idle like them. Only
  // that earlier request sets it apart.
  int kept = connect_local(server.port);
  ASSERT_GE(kept, 0);
  ASSERT_EQ(round_trip(kept, token_request(server.port, "/ipc/list_projects")).status, 200);
  std::vector<int> idle;
  // Opens 40 more than the server holds at a time. Client and server share this process, so both
  // ends of an accepted connection count against its limit of open files.
  for (size_t i = 0; i < kMaxConnections + 40; ++i) {
    int fd = connect_local(server.port);
    ASSERT_GE(fd, 0) << i;
    idle.push_back(fd);
  }
  // Accepted after every idle socket, so the server is full when it comes.
  HttpReply fresh = send_raw(server.port, token_request(server.port, "/ipc/list_projects"), 20000);
  EXPECT_EQ(fresh.status, 200) << fresh.body;
  // The first strangers made room; the connection that showed the token did not.
  timeval limit{20, 0};
  ::setsockopt(idle.front(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  char byte;
  // A result of 0 means the server closed the connection. If it had stayed open, the receive
  // timeout would end the wait with -1, so the check fails where it would otherwise hang.
  EXPECT_EQ(::recv(idle.front(), &byte, 1, 0), 0);
  // The older connection must still work, although it had been idle for longer than the first
  // stranger when room was needed.
  EXPECT_EQ(round_trip(kept, token_request(server.port, "/ipc/list_projects")).status, 200);
  for (int fd : idle) ::close(fd);
  ::close(kept);
}

TEST_F(ShellHttp, TricklingBodyIsCutOff) {
  // Each byte comes well within any per-read limit; the whole body never does.
  {
    std::lock_guard lock(server.mutex);
    server.body_timeout_ms = 1000;
  }
  int fd = connect_local(server.port);
  ASSERT_GE(fd, 0);
  // Of the 1000 bytes announced one is sent here and at most 60 follow, so the body cannot become
  // complete within the loop. The token is valid, which takes the request past the sender check to
  // the reading of the body.
  std::string head = "POST /ipc/list_projects HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) +
                     "\r\nX-Vesprel-Token: " + kSecret + "\r\nContent-Length: 1000\r\n\r\n{";
  ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
  bool cut = false;
  std::string answer;
  // 60 rounds of up to 100 ms: six times the body's time limit.
  for (int i = 0; i < 60 && !cut; ++i) {
    pollfd p{fd, POLLIN, 0};
    // The wait of up to 100 ms also sets the pace: when nothing has arrived by then, the other
    // branch sends one more byte.
    if (::poll(&p, 1, 100) > 0) {
      char buf[256];
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n > 0) answer.append(buf, static_cast<size_t>(n));
      // Set for data, for the end of the connection and for an error alike. In the last two cases
      // answer stays empty and the check for 408 fails.
      cut = true;
    } else if (::send(fd, " ", 1, MSG_NOSIGNAL) < 0) {
      cut = true;
    }
  }
  ::close(fd);
  EXPECT_TRUE(cut);
  // Closing the connection is not enough: the client has to be told with a 408 that its time ran
  // out.
  EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
}

}  // namespace
}  // namespace vc::testing
