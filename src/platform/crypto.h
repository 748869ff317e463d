#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>

#include "platform/bytes.h"
#include "platform/secret_bytes.h"

namespace Kyv {

class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace Crypto {

constexpr std::size_t AesKeySize = 32;
constexpr std::size_t AesBlockSize = 16;

Bytes Sha256(ByteView data);
Bytes Sha384(ByteView data);
Bytes Sha512(ByteView data);
SecretBytes HmacSha256(ByteView key, ByteView data);

/// Takes the same time wherever the two differ.
bool EqualsInConstantTime(ByteView a, ByteView b);

SecretBytes RandomBytes(std::size_t count);

/// AES-256 in CBC mode with PKCS#7 padding. Bad padding is a `CryptoError`.
SecretBytes EncryptAesCbc(ByteView key, ByteView iv, ByteView plain);
SecretBytes DecryptAesCbc(ByteView key, ByteView iv, ByteView cipher);

}  // namespace Crypto
}  // namespace Kyv
