#include "platform/obfuscator.h"

#include "platform/crypto.h"

namespace Kyv::Obfuscator {

Decryptor::Decryptor(ByteView keyBytes)
    : key_(Crypto::HmacSha256(keyBytes, AsBytes("obfuscator"))) {}

SecretBytes Decryptor::Decrypt(ByteView sealed) const {
  constexpr std::size_t IvSize = Crypto::AesBlockSize;
  if (sealed.size() < IvSize) throw CryptoError("The sealed constant is too short.");
  return Crypto::DecryptAesCbc(key_, sealed.first(IvSize), sealed.subspan(IvSize));
}

std::unique_ptr<const Decryptor>& DefaultDecryptor() {
  static std::unique_ptr<const Decryptor> slot;
  return slot;
}

}  // namespace Kyv::Obfuscator
