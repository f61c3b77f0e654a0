#include "lib/clock.h"

#include <openssl/rand.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace vc {

std::string new_record_id() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw std::runtime_error("random source unavailable");
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[b[i] >> 4];
    out += hex[b[i] & 0xf];
  }
  return out;
}

std::string now_timestamp() {
  auto now = std::chrono::system_clock::now();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ns / 1000000000);
  long frac = static_cast<long>(ns % 1000000000);
  if (frac < 0) {
    frac += 1000000000;
    --secs;
  }
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string out(buf, n);
  if (frac != 0) {
    char f[16];
    if (frac % 1000000 == 0)
      std::snprintf(f, sizeof f, ".%03ld", frac / 1000000);
    else if (frac % 1000 == 0)
      std::snprintf(f, sizeof f, ".%06ld", frac / 1000);
    else
      std::snprintf(f, sizeof f, ".%09ld", frac);
    out += f;
  }
  return out + "+00:00";
}

namespace {
std::string local_now(const char* format) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r reads the zone only at its first call; a zone changed since (a
  // journey, a new setting) would keep the saves on the old zone's day until the
  // next start. tzset takes up a changed zone first.
  tzset();
  localtime_r(&t, &tm);
  char buf[32];
  return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}
}  // namespace

std::string local_date() { return local_now("%Y-%m-%d"); }
std::string local_month() { return local_now("%Y-%m"); }

}  // namespace vc
