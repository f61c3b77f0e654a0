// The backup file format: layout, key derivation, and every failure text.
#include "commands/backup_crypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "lib/app.h"

namespace vc {
namespace {

const std::string kSalt = kDefaultBackupSalt;
// The shared text for a failed tag check. Another password, another salt, a flipped bit and a
// cut-off file all end here.
const std::string kWrong = "Decryption failed \u2014 wrong password";

// Decrypts with nothing but the format's own description, so a change to the key
// derivation or the layout (which would strand every existing backup) fails here.
std::string decrypt_by_format(const std::string& file, const std::string& password, const std::string& salt) {
  // The key is the SHA-256 digest of the password bytes followed directly by the salt; its 32
  // bytes are exactly an AES-256 key.
  std::string material = password + salt;
  unsigned char key[32];
  SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(), key);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, reinterpret_cast<const unsigned char*>(file.data()));
  // 28 is the 12-byte nonce in front plus the 16-byte tag at the end. The file must hold at least
  // that many bytes, because the unsigned subtraction would wrap.
  std::string plain(file.size() - 28, '\0');
  int len = 0;
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                    reinterpret_cast<const unsigned char*>(file.data()) + 12, static_cast<int>(plain.size()));
  // The expected tag has to be set before the final call, which compares it; until then the plain
  // text is unverified.
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<char*>(file.data() + file.size() - 16));
  bool ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
  EVP_CIPHER_CTX_free(ctx);
  return ok ? plain : "<tag mismatch>";
}

TEST(BackupCrypto, RoundTripsAndKeepsTheFileLayout) {
  // The explicit length 20 carries the string past its embedded NUL; without it the data would end
  // after 15 bytes.
  for (const std::string& data :
       {std::string(), std::string("x"), std::string("SQLite format 3\0rest", 20), std::string(100000, '\x7f')}) {
    for (const std::string& password :
         {std::string(), std::string("hunter22"), std::string("p\xC3\xA4ss w\xC3\xB6rd")}) {
      CryptoResult enc = encrypt_backup(data, password, kSalt);
      ASSERT_FALSE(enc.error) << *enc.error;
      EXPECT_EQ(enc.bytes.size(), data.size() + 28);
      EXPECT_EQ(decrypt_by_format(enc.bytes, password, kSalt), data);
      CryptoResult dec = decrypt_backup(enc.bytes, password, kSalt);
      ASSERT_FALSE(dec.error) << *dec.error;
      EXPECT_EQ(dec.bytes, data);
    }
  }
}

// The key depends on password and salt alone, so two backups under one password share it, and GCM
// loses its protection once a nonce repeats under the same key.
TEST(BackupCrypto, EveryBackupHasAFreshNonce) {
  CryptoResult a = encrypt_backup("same data", "password", kSalt), b = encrypt_backup("same data", "password", kSalt);
  EXPECT_NE(a.bytes.substr(0, 12), b.bytes.substr(0, 12));
  EXPECT_NE(a.bytes, b.bytes);
  EXPECT_EQ(decrypt_backup(a.bytes, "password", kSalt).bytes, decrypt_backup(b.bytes, "password", kSalt).bytes);
}

TEST(BackupCrypto, ShortFilesFailWithTheirTexts) {
  for (size_t n = 0; n <= 27; ++n) {
    CryptoResult r = decrypt_backup(std::string(n, 'a'), "password", kSalt);
    ASSERT_TRUE(r.error);
    // Up to 12 bytes there is nothing after the nonce, which has its own text; 13 to 27 bytes are
    // reported as a wrong password although no whole tag fits.
    EXPECT_EQ(*r.error, n <= 12 ? "Invalid encrypted data" : kWrong) << n << " bytes";
    EXPECT_TRUE(r.bytes.empty());
  }
}

TEST(BackupCrypto, AnyOtherPasswordOrSaltFails) {
  // Both spellings show the same accented letter, once as one code point and once as e plus a
  // combining accent. Their bytes differ, so their keys do: passwords are not normalised.
  const std::string precomposed = "caf\xC3\xA9-secret", combining = "cafe\xCC\x81-secret";
  CryptoResult enc = encrypt_backup("the manuscript", "Secret-1", kSalt);
  CryptoResult nfc = encrypt_backup("the manuscript", precomposed, kSalt);
  struct Case {
    const std::string* file;
    std::string password, salt;
  } cases[] = {
      {&enc.bytes, "Secret-2", kSalt},
      {&enc.bytes, "secret-1", kSalt},
      {&enc.bytes, "Secret-1 ", kSalt},
      {&enc.bytes, "", kSalt},
      {&enc.bytes, "Secret-1", "another-build-with-its-own-salt"},
      {&nfc.bytes, combining, kSalt},
  };
  for (const auto& c : cases) {
    CryptoResult r = decrypt_backup(*c.file, c.password, c.salt);
    ASSERT_TRUE(r.error) << c.password;
    EXPECT_EQ(*r.error, kWrong);
    EXPECT_TRUE(r.bytes.empty());
  }
  EXPECT_EQ(decrypt_backup(nfc.bytes, precomposed, kSalt).bytes, "the manuscript");
}

TEST(BackupCrypto, AnyFlippedBitFails) {
  CryptoResult enc = encrypt_backup("chapter one", "password", kSalt);
  // 11 bytes of data make a 39-byte file, so the loop damages nonce, ciphertext and tag in turn,
  // two ways per byte.
  for (size_t at = 0; at < enc.bytes.size(); ++at) {
    for (int bit : {0, 7}) {
      std::string damaged = enc.bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      CryptoResult r = decrypt_backup(damaged, "password", kSalt);
      ASSERT_TRUE(r.error) << "byte " << at;
      EXPECT_EQ(*r.error, kWrong);
    }
  }
  CryptoResult truncated = decrypt_backup(enc.bytes.substr(0, enc.bytes.size() - 1), "password", kSalt);
  EXPECT_EQ(truncated.error.value_or(""), kWrong);
}

TEST(BackupCrypto, SaltSettingDefaultsToTheBuiltInValue) {
  // Clears a value inherited from the shell, which would otherwise replace the default.
  unsetenv("VESPREL_BACKUP_SALT");
  EXPECT_EQ(backup_settings_from_env().salt, kSalt);
  setenv("VESPREL_BACKUP_SALT", "my-own-salt", 1);
  EXPECT_EQ(backup_settings_from_env().salt, "my-own-salt");
  unsetenv("VESPREL_BACKUP_SALT");
}

TEST(BackupSettings, TokenIsKeptButLeavesTheEnvironment) {
  // A process started later (the browser opening a link) must not inherit it.
  setenv("VESPREL_BACKUP_TOKEN", "tok-in-env", 1);
  // The read itself removes the variable, so this call has to come before the check below.
  EXPECT_EQ(backup_settings_from_env().token, "tok-in-env");
  EXPECT_EQ(std::getenv("VESPREL_BACKUP_TOKEN"), nullptr);
}

}  // namespace
}  // namespace vc
