#include "commands/backup_service.h"

#include <curl/curl.h>
#include <iconv.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "commands/backup_crypto.h"
#include "lib/failure.h"

namespace vc {

namespace {

using nlohmann::json;

// ---- reading records ----------------------------------------------------------

struct Unreadable {};

constexpr std::initializer_list<const char*> kEntryFields = {"id", "size_bytes", "size_mb", "created_at"};
constexpr std::initializer_list<const char*> kListFields = {"backups", "count"};
constexpr std::initializer_list<const char*> kDownloadFields = {"download_url"};

// Deeper than any reply of the service nests; bounds the reader's memory.
constexpr size_t kMaxNesting = 128;

// Parses exactly one JSON value (white space around it allowed, nothing else). A
// field of a record given twice makes the reply unreadable; keys beyond the
// record's are skipped, whatever they hold. The records are the value itself and,
// in a list, each element of its `backups`.
std::optional<json> parse_reply(std::string_view body, std::initializer_list<const char*> fields) {
  // The parser below would skip a byte-order mark, which is neither JSON nor white space.
  if (body.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
  struct Container {
    bool object = false;
    std::initializer_list<const char*> fields;  // empty unless this is a record
    bool entries = false;                       // the `backups` of a list
    std::set<std::string> seen;
    std::string key;      // the object's current key
    size_t elements = 0;  // values finished so far
  };
  std::vector<Container> open;
  const bool list = fields.begin() == kListFields.begin();  // the list reply itself, not a copy of its keys
  json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start: {
        if (open.size() >= kMaxNesting) throw Unreadable{};
        Container c;
        c.object = event == json::parse_event_t::object_start;
        if (open.empty()) {
          c.fields = fields;
        } else if (open.back().entries) {
          c.fields = kEntryFields;
        } else if (list && open.size() == 1) {
          const Container& top = open.back();
          c.entries = top.object ? top.key == "backups" : top.elements == 0;
        }
        open.push_back(std::move(c));
        break;
      }
      case json::parse_event_t::key: {
        Container& c = open.back();
        c.key = parsed.get<std::string>();
        bool field = std::any_of(c.fields.begin(), c.fields.end(), [&](const char* f) { return c.key == f; });
        if (field && !c.seen.insert(c.key).second) throw Unreadable{};
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        open.pop_back();
        if (!open.empty()) ++open.back().elements;
        break;
      case json::parse_event_t::value:
        if (!open.empty()) ++open.back().elements;
        break;
    }
    return true;
  };
  try {
    return json::parse(body.begin(), body.end(), check);
  } catch (...) {
    return std::nullopt;
  }
}

// The record's values by key (object form) or by position (array form); every
// key exactly once, none null.
std::optional<std::vector<const json*>> record_values(const json& j, std::initializer_list<const char*> keys) {
  std::vector<const json*> values;
  if (j.is_object()) {
    for (const char* k : keys) {
      auto it = j.find(k);
      if (it == j.end()) return std::nullopt;
      values.push_back(&*it);
    }
  } else if (j.is_array() && j.size() == keys.size()) {
    for (const auto& v : j) values.push_back(&v);
  } else {
    return std::nullopt;
  }
  for (const json* v : values)
    if (v->is_null()) return std::nullopt;
  return values;
}

std::optional<BackupEntry> entry_from(const json& j) {
  auto v = record_values(j, kEntryFields);
  if (!v) return std::nullopt;
  const json &id = *(*v)[0], &bytes = *(*v)[1], &mb = *(*v)[2], &created = *(*v)[3];
  if (!id.is_string() || !mb.is_number() || !created.is_string()) return std::nullopt;
  BackupEntry e;
  if (bytes.is_number_unsigned()) {
    if (bytes.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    e.size_bytes = static_cast<int64_t>(bytes.get<uint64_t>());
  } else if (bytes.is_number_integer()) {
    e.size_bytes = bytes.get<int64_t>();
  } else {
    return std::nullopt;
  }
  e.id = id.get<std::string>();
  e.size_mb = mb.get<double>();
  e.created_at = created.get<std::string>();
  return e;
}

// ---- sending requests ---------------------------------------------------------

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Request {
  const char* method = "GET";
  std::string url;
  bool with_token = false;            // only requests to the service itself
  const std::string* body = nullptr;  // the upload only
  std::chrono::milliseconds time_limit{15000};
  uint64_t body_cap = kMaxRecordReply;
  bool read_failure_body = false;  // the upload's failure text carries the body; the download is never judged
  bool follow_redirects = false;   // the download only: the token never meets a redirect
};

struct Reply {
  bool sent = false;           // a final reply head arrived
  bool body_read = false;      // and its body was read whole
  bool out_of_memory = false;  // the body did not fit in memory
  std::string description;     // the client's text for a failure
  long status = 0;
  std::string body;
  std::string content_type;
};

struct Sink {
  CURL* handle = nullptr;
  const Request* request = nullptr;
  std::string* body = nullptr;
  bool skipped = false;  // a failure status whose body is not read
  bool too_large = false;
  bool out_of_memory = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
  bool success = status >= 200 && status <= 299;
  if (!success && !sink.request->read_failure_body) {
    sink.skipped = true;
    return 0;
  }
  if (sink.body->size() + n > sink.request->body_cap) {
    sink.too_large = true;
    return 0;
  }
  // Nothing may be thrown through the client's C frames: a reply that memory
  // cannot hold ends the transfer and is told apart afterwards.
  try {
    sink.body->append(data, n);
  } catch (const std::bad_alloc&) {
    sink.out_of_memory = true;
    return 0;
  }
  return n;
}

// The address as it may appear in a failure text: no user name or password, no
// query (a signed download address carries its signature there) and no fragment.
std::string shown_address(CURLU* url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> copy(curl_url_dup(url), curl_url_cleanup);
  if (!copy) return "";
  for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS, CURLUPART_QUERY, CURLUPART_FRAGMENT})
    curl_url_set(copy.get(), part, nullptr, 0);
  char* text = nullptr;
  if (curl_url_get(copy.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return "";
  std::string out(text);
  curl_free(text);
  return out;
}

// The header list holds a copy of the token: wiped before it is freed.
void free_headers(curl_slist* list) {
  for (curl_slist* at = list; at; at = at->next) OPENSSL_cleanse(at->data, std::strlen(at->data));
  curl_slist_free_all(list);
}

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return !in.bad();
}

Reply perform(const BackupSettings& settings, const Request& request) {
  init_curl_once();
  Reply reply;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url) {
    reply.description = "builder error";
    return reply;
  }
  if (CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, request.url.c_str(), CURLU_PATH_AS_IS); rc != CURLUE_OK) {
    reply.description = std::string("builder error: ") + curl_url_strerror(rc);
    return reply;
  }
  const std::string shown = shown_address(url.get());
  auto sending_error = [&](const std::string& detail) {
    reply.description = "error sending request for url (" + shown + "): " + detail;
    return reply;
  };

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
  if (!h) return sending_error("could not create the HTTP client");
  CURL* c = h.get();
  char error_text[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_CURLU, url.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Only TLS, also after a redirect: the backups and the token never travel in clear.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_limit.count()));
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.body_cap));

  std::string ca_bundle;
  if (!settings.ca_file.empty()) {
    // The extra authority joins the system's store rather than replacing it.
    char* system_bundle = nullptr;
    curl_easy_getinfo(c, CURLINFO_CAINFO, &system_bundle);
    if (system_bundle) read_file(system_bundle, ca_bundle);
    std::string extra;
    if (!read_file(settings.ca_file, extra))
      return sending_error("cannot read the certificate authority file of VESPREL_BACKUP_CA_FILE");
    ca_bundle += "\n" + extra;
    curl_blob blob{ca_bundle.data(), ca_bundle.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }

  std::string auth;
  curl_slist* headers = nullptr;
  if (request.with_token) {
    auth = "Authorization: Bearer " + settings.token;
    headers = curl_slist_append(headers, auth.c_str());
  }
  if (request.body) {
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  } else if (std::string_view(request.method) != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method);
  }
  std::unique_ptr<curl_slist, decltype(&free_headers)> header_list(headers, free_headers);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

  Sink sink{c, &request, &reply.body};
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

  CURLcode rc = curl_easy_perform(c);
  wipe(auth);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  char* type = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) reply.content_type = type;
  std::string detail = error_text[0] ? error_text : curl_easy_strerror(rc);

  // A redirect that was being followed is not the final reply: a failure there is a
  // failure to send, like a refused connection.
  bool final_head = reply.status != 0 && !(request.follow_redirects && reply.status >= 300 && reply.status < 400);
  if (sink.skipped) {
    reply.sent = true;
    return reply;
  }
  if (rc != CURLE_OK && !final_head) return sending_error(detail);
  reply.sent = true;
  if (rc != CURLE_OK) {
    if (sink.too_large || rc == CURLE_FILESIZE_EXCEEDED)
      detail = "reply larger than " + std::to_string(request.body_cap) + " bytes";
    reply.out_of_memory = sink.out_of_memory;
    reply.description = "error reading response body for url (" + shown + "): " + detail;
    reply.body.clear();
    return reply;
  }
  reply.body_read = true;
  return reply;
}

bool success(const Reply& r) { return r.status >= 200 && r.status <= 299; }

std::string service_address(const BackupSettings& settings, std::string_view path) {
  std::string base = settings.base_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + std::string(path);
}

// Reads a record reply that has passed the status judgement.
template <class R>
R read_record(const Reply& reply, std::optional<R> (*reader)(std::string_view)) {
  if (!reply.body_read) fail(reply.description);
  auto record = reader(reply.body);
  if (!record) fail("error decoding response body");
  return std::move(*record);
}

// UTF-8 with every ill-formed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    auto b = static_cast<unsigned char>(in[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    size_t j = 1;
    for (; len > 1 && j < len && i + j < in.size(); ++j) {
      auto cb = static_cast<unsigned char>(in[i + j]);
      if ((cb & 0xC0) != 0x80) break;
      cp = (cp << 6) | (cb & 0x3F);
    }
    bool ok = len != 0 && j == len;
    if (ok) {
      static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (ok) {
      out.append(in.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      i += std::max<size_t>(1, len == 0 ? 1 : j);
    }
  }
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return out;
}

}  // namespace

// ---- public -------------------------------------------------------------------

std::string path_segment(std::string_view id) {
  if (id == "." || id == "..") return id == "." ? "%2E" : "%2E%2E";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : id) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

std::string reply_text(std::string_view body, std::string_view content_type) {
  std::string charset;
  std::string type = lower(content_type);
  if (size_t at = type.find("charset="); at != std::string::npos) {
    charset = type.substr(at + 8);
    charset = charset.substr(0, charset.find_first_of("; \t"));
    charset.erase(std::remove(charset.begin(), charset.end(), '"'), charset.end());
  }
  if (charset.empty() || charset == "utf-8" || charset == "utf8") return lossy_utf8(body);
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return lossy_utf8(body);
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(body.data());
  size_t in_left = body.size();
  while (in_left > 0) {
    char* o = buffer;
    size_t o_left = sizeof buffer;
    size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    out.append(buffer, o - buffer);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";  // a byte that does not decode in that character set
      ++in;
      --in_left;
    }
  }
  iconv_close(cd);
  return lossy_utf8(out);
}

std::optional<BackupEntry> read_backup_entry(std::string_view body) {
  auto j = parse_reply(body, kEntryFields);
  return j ? entry_from(*j) : std::nullopt;
}

std::optional<BackupListResponse> read_backup_list(std::string_view body) {
  auto j = parse_reply(body, kListFields);
  if (!j) return std::nullopt;
  auto v = record_values(*j, kListFields);
  if (!v) return std::nullopt;
  const json &list = *(*v)[0], &count = *(*v)[1];
  if (!list.is_array() || !count.is_number_unsigned()) return std::nullopt;
  BackupListResponse r;
  r.count = count.get<uint64_t>();
  for (const auto& item : list) {
    auto e = entry_from(item);
    if (!e) return std::nullopt;
    r.backups.push_back(std::move(*e));
  }
  return r;
}

std::optional<DownloadResp> read_download_resp(std::string_view body) {
  auto j = parse_reply(body, kDownloadFields);
  if (!j) return std::nullopt;
  auto v = record_values(*j, kDownloadFields);
  if (!v || !(*v)[0]->is_string()) return std::nullopt;
  return DownloadResp{(*v)[0]->get<std::string>()};
}

void require_backup_service(const BackupSettings& settings) {
  bool no_url = settings.base_url.empty(), no_token = settings.token.empty();
  if (no_url && no_token)
    fail("Backup service not configured: VESPREL_BACKUP_URL and VESPREL_BACKUP_TOKEN are not set");
  if (no_url) fail("Backup service not configured: VESPREL_BACKUP_URL is not set");
  if (no_token) fail("Backup service not configured: VESPREL_BACKUP_TOKEN is not set");
  // A line break in the token would start a header of its own.
  for (unsigned char ch : settings.token)
    if (ch < 0x20 || ch == 0x7F) fail("Backup service not configured: VESPREL_BACKUP_TOKEN holds a control character");
}

BackupListResponse service_list(const BackupSettings& settings) {
  Request rq{"GET", service_address(settings, "/backups"), true, nullptr, settings.request_limit};
  Reply r = perform(settings, rq);
  if (!r.sent) fail("Failed to list backups: " + r.description);
  if (!success(r)) fail("Failed to fetch backup list");
  return read_record(r, read_backup_list);
}

BackupEntry service_upload(const BackupSettings& settings, const std::string& backup_file) {
  Request rq{"POST", service_address(settings, "/backups/upload"), true, &backup_file, settings.transfer_limit};
  rq.read_failure_body = true;
  Reply r = perform(settings, rq);
  if (!r.sent) fail("Upload failed: " + r.description);
  if (!success(r)) fail("Backup upload failed: " + (r.body_read ? reply_text(r.body, r.content_type) : ""));
  return read_record(r, read_backup_entry);
}

DownloadResp service_download_address(const BackupSettings& settings, std::string_view backup_id) {
  // An empty id would leave "/backups//download": no backup's address. Answered as
  // an unknown id, unsent.
  if (backup_id.empty()) fail("Backup not found");
  Request rq{"GET", service_address(settings, "/backups/" + path_segment(backup_id) + "/download"), true, nullptr,
             settings.request_limit};
  Reply r = perform(settings, rq);
  if (!r.sent) fail("Failed to get download URL: " + r.description);
  if (!success(r)) fail("Backup not found");
  return read_record(r, read_download_resp);
}

std::string service_download(const BackupSettings& settings, const std::string& download_url) {
  Request rq{"GET", download_url, false, nullptr, settings.transfer_limit, kMaxDownload};
  rq.read_failure_body = true;
  rq.follow_redirects = true;
  Reply r = perform(settings, rq);
  if (!r.sent) fail("Download failed: " + r.description);
  if (r.out_of_memory) fail(std::string(kBackupTooLargeToRestore));
  if (!r.body_read) fail(r.description);
  return std::move(r.body);
}

void service_delete(const BackupSettings& settings, std::string_view backup_id) {
  // An empty id would send DELETE to "/backups/", the whole collection.
  if (backup_id.empty()) fail("Failed to delete backup");
  Request rq{"DELETE", service_address(settings, "/backups/" + path_segment(backup_id)), true, nullptr,
             settings.request_limit};
  Reply r = perform(settings, rq);
  if (!r.sent) fail("Delete failed: " + r.description);
  if (!success(r)) fail("Failed to delete backup");
}

}  // namespace vc
