#pragma once

#include <memory>

#include "platform/bytes.h"
#include "platform/secret_bytes.h"

/// The run time of obfuscated code: it reveals the constants that a module carries encrypted.
namespace Kyv::Obfuscator {

class Decryptor {
 public:
  explicit Decryptor(ByteView keyBytes);

  /// `sealed` is a 16-byte IV followed by AES-256-CBC ciphertext, whose key is the HMAC-SHA256
  /// of the word "obfuscator" under the key bytes. Throws `CryptoError`.
  SecretBytes Decrypt(ByteView sealed) const;

 private:
  SecretBytes key_;
};

/// The process-wide slot of the default decryptor, empty until one is installed.
std::unique_ptr<const Decryptor>& DefaultDecryptor();

}  // namespace Kyv::Obfuscator
