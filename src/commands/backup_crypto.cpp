#include "commands/backup_crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <memory>

namespace vc {

namespace {

constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// The GCM plaintext limit this format promises; the tag-less ciphertext may be 16 more.
constexpr uint64_t kMaxPlaintext = uint64_t{1} << 36;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The key stays in this buffer only and is wiped when it goes out of scope.
struct Key {
  std::array<unsigned char, 32> bytes{};
  ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// OpenSSL's own description of the last fault on this thread.
std::string openssl_fault() {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unspecified cipher error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

// Hashes the password and the salt in two updates, so no joined copy of the
// password is ever made.
bool derive_key(std::string_view password, std::string_view salt, Key& key) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned int len = 0;
  return md && EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) == 1 &&
         EVP_DigestUpdate(md.get(), password.data(), password.size()) == 1 &&
         EVP_DigestUpdate(md.get(), salt.data(), salt.size()) == 1 &&
         EVP_DigestFinal_ex(md.get(), key.bytes.data(), &len) == 1 && len == key.bytes.size();
}

// Sets up AES-256-GCM with the key; the nonce is given later.
CipherCtx init_cipher(const Key& key, bool encrypt, std::string& error) {
  CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int ok = ctx ? (encrypt ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nullptr)
                          : EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nullptr))
               : 0;
  if (ok != 1 || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1) {
    error = "Cipher init failed: " + openssl_fault();
    return CipherCtx(nullptr, EVP_CIPHER_CTX_free);
  }
  return ctx;
}

// EVP lengths are int: long inputs go through in pieces.
constexpr size_t kChunk = size_t{1} << 30;

auto* as_bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
auto* as_bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

void wipe(std::string& secret) {
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

CryptoResult encrypt_backup(std::string_view data, std::string_view password, std::string_view salt) {
  Key key;
  if (!derive_key(password, salt, key)) return {{}, "Cipher init failed: " + openssl_fault()};
  std::string error;
  CipherCtx ctx = init_cipher(key, true, error);
  if (!ctx) return {{}, error};

  std::string out(kNonceSize + data.size() + kTagSize, '\0');
  // A fresh nonce for every backup: reusing one under the same key would expose the data.
  if (RAND_bytes(as_bytes(out), kNonceSize) != 1) return {{}, "Encryption failed: " + openssl_fault()};
  if (data.size() > kMaxPlaintext) return {{}, "Encryption failed: plaintext longer than the AES-GCM limit"};
  if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, nullptr, as_bytes(out)) != 1)
    return {{}, "Encryption failed: " + openssl_fault()};

  size_t written = kNonceSize;
  for (size_t at = 0; at < data.size(); at += kChunk) {
    int len = 0;
    int part = static_cast<int>(std::min(kChunk, data.size() - at));
    if (EVP_EncryptUpdate(ctx.get(), as_bytes(out) + written, &len, as_bytes(data) + at, part) != 1)
      return {{}, "Encryption failed: " + openssl_fault()};
    written += static_cast<size_t>(len);
  }
  int len = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), as_bytes(out) + written, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, as_bytes(out) + written + len) != 1)
    return {{}, "Encryption failed: " + openssl_fault()};
  return {std::move(out), std::nullopt};
}

CryptoResult decrypt_backup(std::string_view data, std::string_view password, std::string_view salt) {
  if (data.size() <= kNonceSize) return {{}, "Invalid encrypted data"};
  Key key;
  if (!derive_key(password, salt, key)) return {{}, "Cipher init failed: " + openssl_fault()};
  std::string error;
  CipherCtx ctx = init_cipher(key, false, error);
  if (!ctx) return {{}, error};

  const std::string wrong = "Decryption failed \u2014 wrong password";
  std::string_view rest = data.substr(kNonceSize);
  if (rest.size() < kTagSize || rest.size() - kTagSize > kMaxPlaintext + 16) return {{}, wrong};
  std::string_view ciphertext = rest.substr(0, rest.size() - kTagSize);
  std::string_view tag = rest.substr(ciphertext.size());

  if (EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, nullptr, as_bytes(data)) != 1) return {{}, wrong};
  std::string plain(ciphertext.size(), '\0');
  size_t written = 0;
  for (size_t at = 0; at < ciphertext.size(); at += kChunk) {
    int len = 0;
    int part = static_cast<int>(std::min(kChunk, ciphertext.size() - at));
    if (EVP_DecryptUpdate(ctx.get(), as_bytes(plain) + written, &len, as_bytes(ciphertext) + at, part) != 1) {
      wipe(plain);
      return {{}, wrong};
    }
    written += static_cast<size_t>(len);
  }
  // OpenSSL compares the whole tag in constant time in the final step; until it
  // passes the bytes above are unauthenticated and must not leave this function.
  int len = 0;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, const_cast<unsigned char*>(as_bytes(tag))) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), as_bytes(plain) + written, &len) != 1) {
    ERR_clear_error();
    wipe(plain);
    return {{}, wrong};
  }
  return {std::move(plain), std::nullopt};
}

}  // namespace vc
