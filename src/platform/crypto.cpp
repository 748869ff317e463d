/*
 * Wraps OpenSSL's hashes, HMAC, random generator and AES, turning failures into `CryptoError`.
 * Plain digests come back as `Bytes`, and everything else that yields bytes as `SecretBytes`. Both
 * cipher directions share one routine, which sets up a fresh context, feeds it the input and then
 * finishes the padding.
 */
#include "platform/crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>

#include "platform/owned.h"

namespace Kyv::Crypto {
namespace {

// The cipher interface counts bytes in an int.
constexpr std::size_t MaxCipherPiece = std::size_t{1} << 30;

enum class Direction { Decrypt = 0, Encrypt = 1 };

void Check(bool succeeded) {
  if (succeeded) return;
  // Clearing the thread's error queue keeps this failure from being reported as the reason for a
  // later one.
  const char* const reason = ERR_reason_error_string(ERR_peek_last_error());
  ERR_clear_error();
  throw CryptoError(reason ? reason : "Cryptographic operation failed.");
}

Bytes Hash(const EVP_MD* algorithm, ByteView data) {
  Bytes digest(EVP_MD_get_size(algorithm));
  Check(EVP_Digest(data.data(), data.size(), digest.data(), nullptr, algorithm, nullptr));
  return digest;
}

SecretBytes AesCbc(Direction direction, ByteView key, ByteView iv, ByteView input) {
  if (key.size() != AesKeySize || iv.size() != AesBlockSize) {
    throw CryptoError("Invalid AES key or IV size.");
  }
  const Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> context(EVP_CIPHER_CTX_new());
  Check(context && EVP_CipherInit_ex2(context.get(), EVP_aes_256_cbc(), key.data(), iv.data(),
                                      static_cast<int>(direction), nullptr));

  // The extra block leaves room for padding: 16 bytes encrypt to 32, and empty input to 16.
  SecretBytes output(input.size() + AesBlockSize);
  std::size_t total = 0;
  int written = 0;
  while (!input.empty()) {
    const std::size_t piece = std::min(input.size(), MaxCipherPiece);
    // Decryption holds back the last block until the end, so `written` can differ from `piece`.
    Check(EVP_CipherUpdate(context.get(), &output[total], &written, input.data(),
                           static_cast<int>(piece)));
    total += written;
    input = input.subspan(piece);
  }
  // Encryption writes the padded last block here; decryption checks and strips the padding. If 32
  // bytes hold a 20-byte text, the update writes 16 and this adds 4.
  Check(EVP_CipherFinal_ex(context.get(), &output[total], &written));
  output.Truncate(total + written);
  return output;
}

}  // namespace

Bytes Sha256(ByteView data) { return Hash(EVP_sha256(), data); }
Bytes Sha384(ByteView data) { return Hash(EVP_sha384(), data); }
Bytes Sha512(ByteView data) { return Hash(EVP_sha512(), data); }

SecretBytes HmacSha256(ByteView key, ByteView data) {
  SecretBytes mac(SHA256_DIGEST_LENGTH);
  Check(HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(),
             mac.data(), nullptr));
  return mac;
}

bool EqualsInConstantTime(ByteView a, ByteView b) {
  // The sizes come first because the comparison reads `a.size()` bytes from both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

SecretBytes RandomBytes(std::size_t count) {
  SecretBytes bytes(count);
  // Failure can be 0 or negative, and a negative number converted to bool would pass as success.
  Check(RAND_bytes_ex(nullptr, bytes.data(), count, 0) == 1);
  return bytes;
}

SecretBytes EncryptAesCbc(ByteView key, ByteView iv, ByteView plain) {
  return AesCbc(Direction::Encrypt, key, iv, plain);
}

SecretBytes DecryptAesCbc(ByteView key, ByteView iv, ByteView cipher) {
  return AesCbc(Direction::Decrypt, key, iv, cipher);
}

}  // namespace Kyv::Crypto
