/*
 * Decides whether the key of one certificate made the signature on another. The child's algorithm
 * is looked up in a fixed table and must suit the issuer's key; then the signed bytes are hashed
 * and the digest goes to the RSA or the ECDSA check. RSA raises the signature to the public
 * exponent and compares the result with an encoding built here, while ECDSA computes a curve point
 * and compares its x coordinate with r. No state is kept between calls.
 */
#include "networks/tls/signatures.h"

#include <algorithm>
#include <optional>

#include "networks/tls/der_reader.h"
#include "platform/crypto.h"

namespace Assets::Scripts::Networks::TlsTrust {
namespace {

using namespace Kyv;

// This floor matters for SHA-256 alone, where prefix, digest and padding need 19 + 32 + 11 = 62
// bytes. SHA-384 needs 78 and SHA-512 needs 94.
constexpr std::size_t MinRsaModulusBytes = 64;
// The peer chooses the key, and with it the cost of the exponentiation. No real key comes near.
constexpr std::size_t MaxRsaModulusBits = 16384;
// The common exponent 65537 takes 17 bits.
constexpr std::size_t MaxRsaExponentBits = 256;
// 0x00 0x01, at least eight times 0xFF, 0x00.
constexpr std::size_t MinRsaPaddingBytes = 11;
// A SEQUENCE of two one-byte INTEGERs.
constexpr std::size_t MinEcdsaSignatureBytes = 8;

// What precedes the digest in a DigestInfo (RFC 8017, section 9.2, note 1).
constexpr std::uint8_t RsaSha256Prefix[] = {0x30, 0x31, 0x30, 0x0D, 0x06, 0x09, 0x60,
                                            0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02,
                                            0x01, 0x05, 0x00, 0x04, 0x20};
constexpr std::uint8_t RsaSha384Prefix[] = {0x30, 0x41, 0x30, 0x0D, 0x06, 0x09, 0x60,
                                            0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02,
                                            0x02, 0x05, 0x00, 0x04, 0x30};
constexpr std::uint8_t RsaSha512Prefix[] = {0x30, 0x51, 0x30, 0x0D, 0x06, 0x09, 0x60,
                                            0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02,
                                            0x03, 0x05, 0x00, 0x04, 0x40};

enum class Scheme { Ecdsa, Rsa };

// One row of the table below. ECDSA rows leave `rsaPrefix` empty, because there the digest is
// signed without a wrapper.
struct Algorithm {
  std::string_view oid;
  Scheme scheme;
  Bytes (*ComputeHash)(ByteView);
  ByteView rsaPrefix;
};

constexpr Algorithm Algorithms[] = {
    {"1.2.840.10045.4.3.2", Scheme::Ecdsa, Crypto::Sha256},
    {"1.2.840.10045.4.3.3", Scheme::Ecdsa, Crypto::Sha384},
    {"1.2.840.10045.4.3.4", Scheme::Ecdsa, Crypto::Sha512},
    {"1.2.840.113549.1.1.11", Scheme::Rsa, Crypto::Sha256, RsaSha256Prefix},
    {"1.2.840.113549.1.1.12", Scheme::Rsa, Crypto::Sha384, RsaSha384Prefix},
    {"1.2.840.113549.1.1.13", Scheme::Rsa, Crypto::Sha512, RsaSha512Prefix},
};

// The match is exact, and null means an unsupported algorithm. The result points into the constant
// table, so it stays valid.
const Algorithm* FindAlgorithm(std::string_view oid) {
  const auto* const found = std::ranges::find(Algorithms, oid, &Algorithm::oid);
  return found == std::end(Algorithms) ? nullptr : found;
}

// The hash does not tie ECDSA to a curve: a P-256 key may sign a SHA-512 digest. A key of type
// `Unknown` fits neither scheme.
bool Fits(Scheme scheme, KeyType key) {
  if (scheme == Scheme::Rsa) return key == KeyType::Rsa;
  return key == KeyType::EcP256 || key == KeyType::EcP384;
}

// Building the one right encoding and comparing it leaves no room for a lenient reading.
Bytes EncodePkcs1(ByteView prefix, ByteView digest, std::size_t k) {
  // `k` must have room for prefix, digest and padding, or this unsigned subtraction wraps;
  // `VerifyRsaPkcs1` checks that first. With a 256-byte modulus and SHA-256, 256 - 19 - 32 leaves
  // 205 bytes: 0x00 0x01, 202 times 0xFF, and 0x00.
  Bytes encoded(k - prefix.size() - digest.size(), 0xFF);
  encoded[0] = 0x00;
  encoded[1] = 0x01;
  encoded.back() = 0x00;
  encoded.insert(encoded.end(), prefix.begin(), prefix.end());
  encoded.insert(encoded.end(), digest.begin(), digest.end());
  return encoded;
}

// The next INTEGER, read as unsigned, if it is from 1 to N - 1.
std::optional<BigInt> ReadScalar(DerReader& reader, const EcCurve& curve) {
  const auto content = reader.ReadContent(Tag::Integer);
  if (!content) return std::nullopt;
  BigInt value = BytesToUnsignedBigInt(*content);
  if (value.IsZero() || value >= curve.N) return std::nullopt;
  return value;
}

}  // namespace

bool VerifySignature(const ParsedCert& child, const ParsedCert& issuer) {
  const Algorithm* const algorithm = FindAlgorithm(child.SignatureAlgOid);
  if (!algorithm || !Fits(algorithm->scheme, issuer.PublicKeyType)) return false;

  const Bytes digest = algorithm->ComputeHash(child.TbsRaw);
  if (algorithm->scheme == Scheme::Rsa) {
    return VerifyRsaPkcs1(issuer.RsaN, issuer.RsaE, issuer.RsaModulusBytes, algorithm->oid, digest,
                          child.SignatureBytes);
  }
  const EcCurve& curve =
      issuer.PublicKeyType == KeyType::EcP256 ? EcCurve::P256() : EcCurve::P384();
  return VerifyEcdsaDer(curve, issuer.EcQx, issuer.EcQy, digest, child.SignatureBytes);
}

bool VerifyRsaPkcs1(const BigInt& n, const BigInt& e, std::size_t k, std::string_view sigAlgOid,
                    ByteView digest, ByteView sigBytes) {
  // A signature shorter than the modulus is accepted, since it is read as a number and leading
  // zeros do not change that.
  if (k < MinRsaModulusBytes || sigBytes.empty() || sigBytes.size() > k) return false;
  if (n.BitLength() > MaxRsaModulusBits || e.BitLength() > MaxRsaExponentBits) return false;

  const Algorithm* const algorithm = FindAlgorithm(sigAlgOid);
  if (!algorithm || algorithm->scheme != Scheme::Rsa) return false;
  if (k < algorithm->rsaPrefix.size() + digest.size() + MinRsaPaddingBytes) return false;

  const BigInt s = BytesToUnsignedBigInt(sigBytes);
  // Adding n to s would not change the power, so without the bound several numbers would pass as
  // one signature. As s is never negative, the bound also keeps a zero modulus away from `ModPow`.
  // The power is widened to k bytes because the expected encoding starts with a zero byte.
  return s < n && UnsignedBigIntToFixedBytes(s.ModPow(e, n), k) ==
                      EncodePkcs1(algorithm->rsaPrefix, digest, k);
}

bool VerifyEcdsaDer(const EcCurve& curve, const BigInt& qx, const BigInt& qy, ByteView digest,
                    ByteView derSig) {
  DerReader reader(derSig);
  if (derSig.size() < MinEcdsaSignatureBytes || !reader.Enter(Tag::Sequence)) return false;
  const auto r = ReadScalar(reader, curve);
  const auto s = ReadScalar(reader, curve);
  // The point formulas hold only for points on the curve, so the key is checked before it is
  // multiplied.
  if (!r || !s || !curve.IsOnCurve(qx, qy)) return false;

  // A digest longer than the group order counts only by its leftmost bytes: P-256 takes the first
  // 32 of SHA-512's 64. Whole bytes suffice, as the orders of both curves have 256 and 384 bits.
  const BigInt e = BytesToUnsignedBigInt(digest.first(std::min(digest.size(), curve.CoordBytes)));
  // N is prime, so s has an inverse.
  const BigInt w = ModInverse(*s, curve.N);
  // The signer chose s = (e + r * d) / m, with private key d and a one-time number m. Hence e / s
  // + (r / s) * d = m, and the sum below is the signer's own point m * G.
  const BigInt u1 = Mod(e * w, curve.N);
  const BigInt u2 = Mod(*r * w, curve.N);
  const EcPoint sum =
      curve.AddAffine(curve.Multiply(curve.Gx, curve.Gy, u1), curve.Multiply(qx, qy, u2));
  // Infinity has no x coordinate to compare. X is reduced because it can be as large as the field
  // prime, which exceeds N on both curves.
  return !sum.IsInfinity && Mod(sum.X, curve.N) == *r;
}

}  // namespace Assets::Scripts::Networks::TlsTrust
