#pragma once

#include <string>

#include "platform/bytes.h"
#include "platform/secret_bytes.h"

/// The patch payload, the only form in which a module is served, stored or packed:
///
///     "KYVP" | version 1 | IV (16) | AES-256-CBC ciphertext | HMAC-SHA256 of all before (32)
namespace Kyv::Core::PatchCrypto {

/// The plain module. Nothing is decrypted before the MAC has been checked. Throws `CryptoError`.
SecretBytes VerifyAndDecrypt(ByteView encrypted);

/// A payload under a fresh IV, for the packaging side.
Bytes Encrypt(ByteView plain);

/// In lower case.
std::string ComputeSha256Hex(ByteView data);

}  // namespace Kyv::Core::PatchCrypto
