#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "networks/tls/big_numbers.h"
#include "platform/bytes.h"
#include "platform/clock.h"

namespace Assets::Scripts::Networks::TlsTrust {

enum class KeyType : std::int32_t { Unknown, Rsa, EcP256, EcP384 };

/// What the library needs of an X.509 certificate. It owns all of its bytes.
struct ParsedCert {
  /// Tolerant where nothing is lost by it: what is not needed is skipped, and a key of another
  /// kind is no error. Throws `FormatError`.
  static ParsedCert Parse(Kyv::ByteView der);

  /// Both bounds count as valid.
  bool IsValidAt(Kyv::UtcTime time) const { return NotBeforeUtc <= time && time <= NotAfterUtc; }

  /// Of the whole input: the certificate's identity throughout the library.
  std::string Sha256Hex;
  /// The bytes that the issuer signed.
  Kyv::Bytes TbsRaw;
  std::string SignatureAlgOid;
  Kyv::Bytes SignatureBytes;
  /// The Name elements, tag and length included.
  Kyv::Bytes IssuerRaw;
  Kyv::Bytes SubjectRaw;
  std::optional<std::string> CommonName;
  Kyv::UtcTime NotBeforeUtc;
  Kyv::UtcTime NotAfterUtc;

  KeyType PublicKeyType = KeyType::Unknown;
  BigInt EcQx;
  BigInt EcQy;
  BigInt RsaN;
  BigInt RsaE;
  /// Without leading zeros.
  std::size_t RsaModulusBytes = 0;

  bool IsCa = false;
  /// Negative for no constraint.
  std::int32_t PathLenConstraint = -1;
  std::vector<std::string> SanDnsNames;
};

/// In upper case.
std::string Sha256Hex(Kyv::ByteView data);

}  // namespace Assets::Scripts::Networks::TlsTrust
