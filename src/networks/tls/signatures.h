#pragma once

#include <string_view>

#include "networks/tls/ec_curve.h"
#include "networks/tls/parsed_cert.h"

// RSA and ECDSA with SHA-256, SHA-384 or SHA-512. Any other algorithm, and any malformed input, is
// a plain "no".
namespace Assets::Scripts::Networks::TlsTrust {

/// Whether the key of `issuer` made the signature on `child`.
bool VerifySignature(const ParsedCert& child, const ParsedCert& issuer);

/// RSASSA-PKCS1-v1_5. `k` is the length of the modulus in bytes.
bool VerifyRsaPkcs1(const BigInt& n, const BigInt& e, std::size_t k, std::string_view sigAlgOid,
                    Kyv::ByteView digest, Kyv::ByteView sigBytes);

/// `derSig` is a SEQUENCE of the INTEGERs r and s.
bool VerifyEcdsaDer(const EcCurve& curve, const BigInt& qx, const BigInt& qy, Kyv::ByteView digest,
                    Kyv::ByteView derSig);

}  // namespace Assets::Scripts::Networks::TlsTrust
