// The service's reply readers, the id's path segment and the reply text decoding.
#include "commands/backup_service.h"

#include <gtest/gtest.h>

#include "lib/failure.h"

namespace vc {
namespace {

// size_mb is a bare integer here but is answered as 2.0, because the field is kept as a real.
const char* kEntry = R"({"id":"b1","size_bytes":2097152,"size_mb":2,"created_at":"2026-12-01T10:00:00Z"})";

// A readable body is written back as JSON, so one string comparison covers the values, the fixed
// key order and the number format. Records may come as objects with keys in any order or as arrays
// by position, as in [[],0]. Unknown keys are skipped, but a repeated, absent or null known key
// makes the reply unreadable, and so do a byte order mark and text after the value.
TEST(BackupService, ReadsListRepliesStrictly) {
  // count is an unsigned 64-bit integer: 18446744073709551615 passes, one more fails, and so do
  // -1, 1.0 and 1e1. It is not compared with the number of entries. size_bytes is signed, so -1
  // passes and 9223372036854775808, one above the largest value, fails.
  struct Case {
    std::string body;
    const char* answer;  // nullptr: unreadable
  } cases[] = {
      {std::string(R"({"backups":[)") + kEntry + R"(],"count":1})",
       R"({"backups":[{"id":"b1","size_bytes":2097152,"size_mb":2.0,"created_at":"2026-12-01T10:00:00Z"}],"count":1})"},
      {R"( {"count":0,"backups":[]} )"
       "\r\n\t",
       R"({"backups":[],"count":0})"},
      {R"([[],0])", R"({"backups":[],"count":0})"},
      {R"({"backups":[["b2",-1,1.25,"t"]],"count":18446744073709551615,"extra":{"x":[1]}})",
       R"({"backups":[{"id":"b2","size_bytes":-1,"size_mb":1.25,"created_at":"t"}],"count":18446744073709551615})"},
      {R"({"backups":[{"id":"b3","size_bytes":1,"size_mb":0,"created_at":"t","file_name":"x.enc"}],"count":1})",
       R"({"backups":[{"id":"b3","size_bytes":1,"size_mb":0.0,"created_at":"t"}],"count":1})"},
      {R"({"backups":[],"count":-1})", nullptr},
      {R"({"backups":[],"count":18446744073709551616})", nullptr},
      {R"({"backups":[],"count":1.0})", nullptr},
      {R"({"backups":[],"count":1e1})", nullptr},
      {R"({"backups":[{"id":"b","size_bytes":12.5,"size_mb":0,"created_at":"t"}],"count":1})", nullptr},
      {R"({"backups":[{"id":"b","size_bytes":9223372036854775808,"size_mb":0,"created_at":"t"}],"count":1})", nullptr},
      {R"({"backups":[{"id":"b","size_bytes":1,"size_mb":"1","created_at":"t"}],"count":1})", nullptr},
      {R"({"backups":[{"id":7,"size_bytes":1,"size_mb":1,"created_at":"t"}],"count":1})", nullptr},
      {R"({"backups":[{"id":"b","size_bytes":1,"size_mb":1}],"count":1})", nullptr},
      {R"({"backups":[{"id":"b","id":"c","size_bytes":1,"size_mb":1,"created_at":"t"}],"count":1})", nullptr},
      {R"({"backups":[],"count":0,"count":0})", nullptr},
      // Keys beyond the record's are skipped whatever they hold.
      {R"({"backups":[],"count":0,"x":{"a":1,"a":2},"x":[0]})", R"({"backups":[],"count":0})"},
      {R"({"backups":[{"id":"b","size_bytes":1,"size_mb":1,"created_at":"t","file_name":"a","file_name":"b"}],)"
       R"("count":1})",
       R"({"backups":[{"id":"b","size_bytes":1,"size_mb":1.0,"created_at":"t"}],"count":1})"},
      {R"({"backups":[],"count":0,"meta":)" + std::string(40, '[') + std::string(40, ']') + "}",
       R"({"backups":[],"count":0})"},
      {R"([[{"id":"b","size_bytes":1,"size_mb":1,"created_at":"t","created_at":"u"}],1])", nullptr},
      {"\xEF\xBB\xBF{\"backups\":[],\"count\":0}", nullptr},
      {R"({"backups":null,"count":0})", nullptr},
      {R"({"backups":[null],"count":1})", nullptr},
      {R"({"backups":[],"count":0} x)", nullptr},
      {R"({"backups":[],"count":0}{})", nullptr},
      {R"([[],0,1])", nullptr},
      {R"([[]])", nullptr},
      {"", nullptr},
      {"not json", nullptr},
  };
  for (const auto& c : cases) {
    auto r = read_backup_list(c.body);
    if (!c.answer) {
      EXPECT_FALSE(r) << c.body;
    } else {
      ASSERT_TRUE(r) << c.body;
      EXPECT_EQ(to_json(*r), c.answer);
    }
  }
}

TEST(BackupService, ReadsEntryAndDownloadReplies) {
  EXPECT_EQ(to_json(read_backup_entry(kEntry).value()),
            R"({"id":"b1","size_bytes":2097152,"size_mb":2.0,"created_at":"2026-12-01T10:00:00Z"})");
  EXPECT_FALSE(read_backup_entry(R"({"id":"b1","size_bytes":1,"size_mb":1,"created_at":null})"));
  EXPECT_EQ(read_download_resp(R"({"download_url":"https://x/y?sig=1","size":3})").value().download_url,
            "https://x/y?sig=1");
  // A record with one field can also come as a one-element array; a second element, as in the list
  // below, is refused.
  EXPECT_EQ(read_download_resp(R"(["https://x/y"])").value().download_url, "https://x/y");
  for (const char* bad :
       {R"({"download_url":1})", R"({"url":"https://x"})", R"({"download_url":null})",
        R"({"download_url":"a","download_url":"b"})", R"(["a","b"])", "\xEF\xBB\xBF{\"download_url\":\"a\"}"})
    EXPECT_FALSE(read_download_resp(bad)) << bad;
}

// Letters, digits and - . _ ~ stay, and other bytes become %XX one by one, so the two UTF-8 bytes
// of an accented e give %C3%A9. An id of just . or .. would be read as a step in the path, so its
// dots are escaped, while ... and inner dots stay.
TEST(BackupService, BackupIdIsOnePathSegment) {
  std::pair<std::string, std::string> cases[] = {
      {"3f2a-B_~.x", "3f2a-B_~.x"},
      {"a/b", "a%2Fb"},
      {"a?b#c", "a%3Fb%23c"},
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"...", "..."},
      {"50%", "50%25"},
      {"a b+c", "a%20b%2Bc"},
      {"\xC3\xA9", "%C3%A9"},
      {"a\r\nb", "a%0D%0Ab"},
  };
  for (const auto& [id, segment] : cases) EXPECT_EQ(path_segment(id), segment) << id;
}

TEST(BackupService, ReplyTextFollowsTheDeclaredCharacterSet) {
  EXPECT_EQ(reply_text("disk full", ""), "disk full");
  EXPECT_EQ(reply_text("caf\xC3\xA9", "text/plain"), "caf\xC3\xA9");
  // FF cannot occur in UTF-8, and C3 opens a two-byte sequence that the space does not complete;
  // each becomes U+FFFD and the space survives.
  EXPECT_EQ(reply_text("bad \xFF\xC3 end", "text/plain; charset=utf-8"), "bad \xEF\xBF\xBD\xEF\xBF\xBD end");
  EXPECT_EQ(reply_text("caf\xE9", "text/plain; charset=ISO-8859-1"), "caf\xC3\xA9");
  EXPECT_EQ(reply_text("caf\xE9", "text/plain; charset=\"latin1\""), "caf\xC3\xA9");
  // An unknown character set falls back to UTF-8 decoding, as an absent one does.
  EXPECT_EQ(reply_text("ok \xFF", "text/plain; charset=no-such-charset"), "ok \xEF\xBF\xBD");
}

// The text names just the settings that are empty. A token that is present is still refused if it
// holds a control character, since CR LF would end a header line.
TEST(BackupService, MissingSettingsAreNamed) {
  struct Case {
    std::string url, token;
    const char* text;
  } cases[] = {
      {"", "", "Backup service not configured: VESPREL_BACKUP_URL and VESPREL_BACKUP_TOKEN are not set"},
      {"", "t", "Backup service not configured: VESPREL_BACKUP_URL is not set"},
      {"https://x", "", "Backup service not configured: VESPREL_BACKUP_TOKEN is not set"},
      {"https://x", "t\r\nX-Other: 1", "Backup service not configured: VESPREL_BACKUP_TOKEN holds a control character"},
  };
  for (const auto& c : cases) {
    BackupSettings s;
    s.base_url = c.url;
    s.token = c.token;
    try {
      require_backup_service(s);
      // Reached only if no exception came; the failure is recorded and the remaining cases still
      // run.
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const CommandFailure& f) {
      EXPECT_EQ(f.text, c.text);
    }
  }
}

}  // namespace
}  // namespace vc
