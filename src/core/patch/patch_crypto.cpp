#include "core/patch/patch_crypto.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/patch/build_keys.h"
#include "platform/crypto.h"
#include "platform/text.h"

namespace Kyv::Core::PatchCrypto {
namespace {

constexpr std::size_t HeaderSize = 5;
constexpr std::size_t IvSize = 16;
constexpr std::size_t MacSize = 32;
constexpr std::size_t MinCipherSize = 16;
constexpr std::size_t Overhead = HeaderSize + IvSize + MacSize;
constexpr std::uint8_t FormatVersion = 1;
constexpr std::array<std::uint8_t, HeaderSize> Header = {'K', 'Y', 'V', 'P', FormatVersion};

struct Keys {
  SecretBytes encKey;
  SecretBytes macKey;
};

SecretBytes ReconstructMasterMaterial() {
  using namespace BuildKeys;
  SecretBytes master(std::size(SeedA));
  for (std::size_t i = 0; i < master.size(); ++i) {
    const std::uint8_t mixed = SeedA[i] ^ SeedB[IndexRule.At(i) % std::size(SeedB)];
    const int rotation = 1 + static_cast<int>(RotationRule.At(i) % 7);
    master[i] = std::rotl(mixed, rotation) ^ static_cast<std::uint8_t>(MaskRule.At(i));
  }
  return master;
}

// Never cached, so that the keys exist only while a call runs.
Keys DeriveKeys() {
  const SecretBytes master = ReconstructMasterMaterial();
  return {Crypto::HmacSha256(master, BuildKeys::EncLabel),
          Crypto::HmacSha256(master, BuildKeys::MacLabel)};
}

void CheckShape(ByteView encrypted) {
  if (encrypted.size() < Overhead + MinCipherSize) {
    throw CryptoError("Invalid patch payload length.");
  }
  if (!std::ranges::equal(encrypted.first(HeaderSize), Header)) {
    throw CryptoError("Invalid patch header or unsupported format version.");
  }
  if ((encrypted.size() - Overhead) % Crypto::AesBlockSize != 0) {
    throw CryptoError("Invalid patch ciphertext block size.");
  }
}

}  // namespace

SecretBytes VerifyAndDecrypt(ByteView encrypted) {
  CheckShape(encrypted);

  const Keys keys = DeriveKeys();
  const ByteView covered = encrypted.first(encrypted.size() - MacSize);
  if (!Crypto::EqualsInConstantTime(Crypto::HmacSha256(keys.macKey, covered),
                                    encrypted.last(MacSize))) {
    throw CryptoError("Patch HMAC verification failed.");
  }
  return Crypto::DecryptAesCbc(keys.encKey, covered.subspan(HeaderSize, IvSize),
                               covered.subspan(HeaderSize + IvSize));
}

Bytes Encrypt(ByteView plain) {
  const Keys keys = DeriveKeys();
  const SecretBytes iv = Crypto::RandomBytes(IvSize);
  const SecretBytes cipher = Crypto::EncryptAesCbc(keys.encKey, iv, plain);

  Bytes payload(cipher.size() + Overhead);
  auto end = payload.begin();
  const auto append = [&](ByteView part) { end = std::ranges::copy(part, end).out; };
  append(Header);
  append(iv);
  append(cipher);
  append(Crypto::HmacSha256(keys.macKey, ByteView(payload.begin(), end)));
  return payload;
}

std::string ComputeSha256Hex(ByteView data) { return Text::ToHex(Crypto::Sha256(data)); }

}  // namespace Kyv::Core::PatchCrypto
