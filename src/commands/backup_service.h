// The client of the backup web service: four requests to the service, each with
// the bearer token, and the download of a file from the address it hands out,
// without the token. Every failure is thrown as the command's answer text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "lib/app.h"
#include "lib/record.h"

namespace vc {

struct BackupEntry {
  std::string id;
  int64_t size_bytes = 0;
  double size_mb = 0;
  std::string created_at;
  static constexpr auto fields() {
    return std::tuple{field("id", &BackupEntry::id), field("size_bytes", &BackupEntry::size_bytes),
                      field("size_mb", &BackupEntry::size_mb), field("created_at", &BackupEntry::created_at)};
  }
};

struct BackupListResponse {
  std::vector<BackupEntry> backups;
  uint64_t count = 0;
  static constexpr auto fields() {
    return std::tuple{field("backups", &BackupListResponse::backups), field("count", &BackupListResponse::count)};
  }
};

struct DownloadResp {
  std::string download_url;
};

// Fails with a fixed text naming the missing setting(s) when the service address
// or the access token is not set (or the token could not stand in a header).
void require_backup_service(const BackupSettings& settings);

BackupListResponse service_list(const BackupSettings& settings);
BackupEntry service_upload(const BackupSettings& settings, const std::string& backup_file);
DownloadResp service_download_address(const BackupSettings& settings, std::string_view backup_id);
// The body of the download address, whatever the status.
std::string service_download(const BackupSettings& settings, const std::string& download_url);
void service_delete(const BackupSettings& settings, std::string_view backup_id);

// Reply readers: exactly one JSON value, each key once (duplicates refused), no
// nulls, the right types; the array form of the fields in order is read as well.
std::optional<BackupEntry> read_backup_entry(std::string_view body);
std::optional<BackupListResponse> read_backup_list(std::string_view body);
std::optional<DownloadResp> read_download_resp(std::string_view body);

// The backup id as one path segment: everything but unreserved characters
// percent-encoded, and "." and ".." written as %2E so they name no directory.
std::string path_segment(std::string_view id);

// A reply body as text by its declared character set (UTF-8 when none); bytes
// that do not decode become U+FFFD.
std::string reply_text(std::string_view body, std::string_view content_type);

// The largest reply read as a record, and the largest download (a backup file of
// the largest database the format allows).
inline constexpr size_t kMaxRecordReply = size_t{4} << 20;
// A backup that the memory left cannot hold while it is downloaded, decrypted
// and checked.
inline constexpr std::string_view kBackupTooLargeToRestore =
    "The backup is too large to restore here: there is not enough memory to hold it";

inline constexpr uint64_t kMaxDownload = (uint64_t{1} << 36) + 28;

}  // namespace vc
