// The backup file: the database encrypted with AES-256-GCM under a key made from
// the author's password. Layout: 12-byte nonce | ciphertext | 16-byte tag, nothing
// else. The key is one SHA-256 pass over the password's UTF-8 bytes followed by
// the salt; existing backup files depend on exactly that, so it never changes.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vc {

// Bytes or the failure text, which the calling command answers unchanged.
struct CryptoResult {
  std::string bytes;
  std::optional<std::string> error;
};

CryptoResult encrypt_backup(std::string_view data, std::string_view password, std::string_view salt);
CryptoResult decrypt_backup(std::string_view data, std::string_view password, std::string_view salt);

// Overwrites a string's bytes before it is freed (passwords, keys).
void wipe(std::string& secret);

}  // namespace vc
