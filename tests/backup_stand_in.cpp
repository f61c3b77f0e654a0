/*
 * Runs a local HTTPS server as a Python child process for the lifetime of a StandIn object and
 * lets tests steer it. Construction makes the certificates in a fresh directory, starts the child
 * and blocks until it has printed its port, which the addresses built later depend on. Seeding,
 * reading back and waiting for held requests all go through control, which posts JSON and parses
 * the JSON reply. Destruction ends the child before it deletes the directory.
 */
#include "backup_stand_in.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "test_app.h"

namespace vc::testing {

namespace {

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A throwaway authority and a server certificate for 127.0.0.1 signed by it.
void make_certificates(const std::filesystem::path& dir) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // openssl reads it.
  std::ofstream(dir / "server.ext") << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                       "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n";
  const std::string d = "'" + dir.string() + "'";
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
  run("cd " + d + " && openssl req -x509" + ec +
      "-keyout ca.key -out ca.pem -days 2 -subj '/CN=Vesprel Stand-in Test CA' "
      "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null");
  run("cd " + d + " && openssl req" + ec + "-keyout server.key -out server.csr -subj '/CN=127.0.0.1' 2>/dev/null");
  run("cd " + d +
      " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
      "-extfile server.ext 2>/dev/null");
}

// libcurl may deliver a reply in several pieces, and a return value other than the byte count
// aborts the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

StandIn::StandIn() : dir(make_temp_dir()) {
  make_certificates(dir);
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  const std::string script = std::string(VESPREL_CASES_DIR) + "/../backup_stand_in.py";
  const std::string cert = (dir / "server.pem").string(), key = (dir / "server.key").string();
  pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), token.c_str(), (char*)nullptr);
    // Reached only if exec failed; _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
  }
  close(in[0]);
  // While the parent kept its own write end open, a child that died before printing would leave
  // the read below waiting for ever.
  close(out[1]);
  to_child = in[1];
  FILE* first_line = fdopen(out[0], "r");
  if (!first_line || fscanf(first_line, "%d", &port) != 1) throw std::runtime_error("stand-in did not start");
  fclose(first_line);
}

StandIn::~StandIn() {
  if (to_child >= 0) close(to_child);
  if (pid > 0) {
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
    // 50 waits of 20 ms give the child about a second. If the loop already reaped it, this call
    // returns -1, so no signal goes to a pid that is no longer its own.
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

BackupSettings StandIn::settings() const {
  BackupSettings s;
  s.base_url = origin() + "/api/v1";
  s.token = token;
  s.ca_file = ca_file();
  return s;
}

nlohmann::json StandIn::control(const std::string& what, const nlohmann::json& body) {
  CURL* c = curl_easy_init();
  std::string url = origin() + "/_control/" + what, payload = body.dump(), reply;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CAINFO, ca_file().c_str());
  // libcurl keeps only a pointer to the payload, so the string must live until the transfer ends.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, payload.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  CURLcode rc = curl_easy_perform(c);
  curl_easy_cleanup(c);
  if (rc != CURLE_OK) throw std::runtime_error(std::string("control request failed: ") + curl_easy_strerror(rc));
  return nlohmann::json::parse(reply);
}

void StandIn::wait_held(const std::string& route, int count) {
  if (control("held", {{"route", route}, {"count", count}}).get<int>() < count)
    throw std::runtime_error("fewer than " + std::to_string(count) + " requests of " + route + " arrived");
}

void StandIn::seed(const std::string& id, const std::string& data) {
  // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
  // writes: 4 bytes need 9, and n is then 8.
  std::string b64(4 * ((data.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()),
                          reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  b64.resize(static_cast<size_t>(n));
  control("seed", {{"id", id}, {"data_b64", b64}});
}

std::string StandIn::stored(const std::string& id) {
  std::string b64 = control("data/" + id).get<std::string>();
  std::string out(b64.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
  // EVP_DecodeBlock counts padding as zero bytes: YQ== gives n = 3 with two pads, leaving 1 byte.
  // For empty text npos wraps the result to 0.
  size_t padding = b64.size() - b64.find_last_not_of('=') - 1;
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

}  // namespace vc::testing
