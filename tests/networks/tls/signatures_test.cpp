/*
 * Checks signature verification against published NIST vectors, against the built-in certificates
 * and against signatures made by hand. The vectors are turned into bare ParsedCert records, one
 * for the signed message and one for the issuer's key, so the certificate parser plays no part
 * there. The later tests pick keys and exponents for which a signature can be written down without
 * a private key operation, and then change one thing at a time.
 */
#include "networks/tls/signatures.h"

#include <algorithm>

#include "networks/tls/bundled_certificates.h"
#include "networks/tls/der_builder.h"
#include "platform/crypto.h"
#include "platform/text.h"
#include "support/build_info.h"
#include "support/pki.h"
#include "support/sandbox.h"

namespace Kyv::Testing {
namespace {

using namespace Assets::Scripts::Networks::TlsTrust;

constexpr auto RsaWithSha256 = "1.2.840.113549.1.1.11";

// The values in force at one "Result" line of a NIST response file. "[" holds the section.
using Vector = std::map<std::string, std::string>;

// A value holds until a later line replaces it, so a modulus given once serves each case after it.
// Every "Result" line stores a copy of what is in force at that point.
std::vector<Vector> ReadVectors(const char* file) {
  const std::string text = Files::ReadText(VectorsDir() / "asymmetric" / file);
  std::vector<Vector> vectors;
  Vector current;
  for (const std::string_view line : Text::Split(text, "\r\n")) {
    const std::size_t equals = line.find(" = ");
    if (line.starts_with('[')) {
      current["["] = line;
    } else if (equals != std::string_view::npos) {
      // "Qx = 1a" gives the key "Qx" and the value "1a"; the three characters skipped are the
      // separator.
      current[std::string(line.substr(0, equals))] = line.substr(equals + 3);
    }
    if (line.starts_with("Result")) vectors.push_back(current);
  }
  return vectors;
}

// Fills in what is signed, the algorithm and the signature; the other fields keep their defaults.
ParsedCert SignedBy(const std::string& oid, const Vector& vector, Bytes signature) {
  return {.TbsRaw = Hex(vector.at("Msg")),
          .SignatureAlgOid = oid,
          .SignatureBytes = std::move(signature)};
}

ParsedCert ParseBase64(const char* text) { return ParsedCert::Parse(Text::FromBase64(text)); }

TEST(Signatures, EcdsaAgreesWithTheNistVectors) {
  // The keys end in a bracket because they are compared with the tail of the section line.
  const std::map<std::string, std::string> oids = {{"SHA-256]", "1.2.840.10045.4.3.2"},
                                                   {"SHA-384]", "1.2.840.10045.4.3.3"},
                                                   {"SHA-512]", "1.2.840.10045.4.3.4"}};
  int checked = 0;
  for (const Vector& v : ReadVectors("ECDSA/FIPS_186-3/SigVer.rsp")) {
    // In "[P-256,SHA-256]" the curve is the five characters from position 1, and the hash begins
    // at position 7.
    const std::string curve = v.at("[").substr(1, 5);
    const auto oid = oids.find(v.at("[").substr(7));
    if ((curve != "P-256" && curve != "P-384") || oid == oids.end()) continue;

    const ParsedCert issuer{.PublicKeyType = curve == "P-256" ? KeyType::EcP256 : KeyType::EcP384,
                            .EcQx = BigInt::FromHex(v.at("Qx")),
                            .EcQy = BigInt::FromHex(v.at("Qy"))};
    // The numbers go in without the zero byte that DER wants before a set top bit, so the verifier
    // has to read them as unsigned.
    const Bytes signature = Der(0x30, {Der(2, {Hex(v.at("R"))}), Der(2, {Hex(v.at("S"))})});
    EXPECT_EQ(VerifySignature(SignedBy(oid->second, v, signature), issuer),
              v.at("Result")[0] == 'P')
        << v.at("Msg");
    ++checked;
  }
  // An exact count, because a misread file could otherwise skip its vectors unnoticed and still
  // pass.
  EXPECT_EQ(checked, 90);
}

TEST(Signatures, RsaAgreesWithTheNistVectors) {
  const std::map<std::string, std::string> oids = {{"SHA256", RsaWithSha256},
                                                   {"SHA384", "1.2.840.113549.1.1.12"},
                                                   {"SHA512", "1.2.840.113549.1.1.13"}};
  int checked = 0;
  for (const char* file : {"RSA/FIPS_186-2/SigVer15_186-3.rsp", "RSA/SigVer15EMTest.txt"}) {
    for (const Vector& v : ReadVectors(file)) {
      const auto oid = oids.find(v.at("SHAAlg"));
      if (oid == oids.end()) continue;

      // The modulus is written with two hex digits for a byte, so 512 digits make 256 bytes.
      const ParsedCert issuer{.PublicKeyType = KeyType::Rsa,
                              .RsaN = BigInt::FromHex(v.at("n")),
                              .RsaE = BigInt::FromHex(v.at("e")),
                              .RsaModulusBytes = v.at("n").size() / 2};
      EXPECT_EQ(VerifySignature(SignedBy(oid->second, v, Hex(v.at("S"))), issuer),
                v.at("Result")[0] == 'P')
          << v.at("Msg");
      ++checked;
    }
  }
  EXPECT_EQ(checked, 360);
}

TEST(Signatures, EachBuiltInCertificateIsSignedByItsIssuerAndByNoOther) {
  std::vector<ParsedCert> certs;
  // The roots come first and the intermediates follow. The table below relies on this order, as
  // its numbers are positions in the joined list.
  for (const auto& list : {BundledRootCertsBase64, BundledIntermediateCertsBase64}) {
    std::ranges::transform(list, std::back_inserter(certs), ParseBase64);
  }
  const std::pair<const char*, std::size_t> namesAndIssuers[] = {
      {"ISRG Root X1", 0}, {"ISRG Root X2", 1}, {"GTS Root R4", 2}, {"GTS Root R1", 3},
      {"Root YE", 1},      {"YE1", 4},          {"YE2", 4},         {"WE1", 2}};
  for (std::size_t child = 0; child < certs.size(); ++child) {
    const auto [name, issuer] = namesAndIssuers[child];
    EXPECT_EQ(certs[child].CommonName, name);
    for (std::size_t other = 0; other < certs.size(); ++other) {
      // Tries every certificate as the issuer of every other and of itself: with eight of them, 8
      // of the 64 checks must succeed.
      EXPECT_EQ(VerifySignature(certs[child], certs[other]), other == issuer) << name << other;
    }
  }
}

TEST(Signatures, OtherHashesAreRefused) {
  for (const Key& key : {RsaKey(), EcKey()}) {
    // SHA512 is the counterpart that must pass, so the other two fail for their hash and not for
    // the way the certificate was made.
    for (const std::string hash : {"SHA1", "SHA224", "SHA512"}) {
      const auto cert = ParsedCert::Parse(SelfSigned({.name = "a", .key = key, .hash = hash}).der);
      EXPECT_EQ(VerifySignature(cert, cert), hash == "SHA512") << hash;
    }
  }
}

TEST(Signatures, RsaTakesOnlyTheExactEncodingUnderAKeyOfSaneSize) {
  const Bytes digest = Crypto::Sha256(AsBytes("message"));
  // The fixed parts take 54 bytes: 2 in front, 20 for the separator and the digest's header, and
  // 32 for the digest. The FF bytes fill up the rest, which is 10 of them for a k of 64, and k
  // must be at least 54.
  const auto encoded = [&](std::size_t k) {
    return Concat({Hex("0001"), Bytes(k - 54, 0xFF),
                   Hex("00 3031300d060960864801650304020105000420"), digest});
  };
  // Under the exponent 1, a signature is its own encoded message.
  const auto verifies = [&](std::size_t k, const Bytes& signature) {
    // The modulus is all FF bytes and the message starts with 00, so the message is the smaller
    // number and comes through unchanged.
    return VerifyRsaPkcs1(BigInt::FromBigEndian(Bytes(k, 0xFF)), 1, k, RsaWithSha256, digest,
                          signature);
  };
  const Bytes valid = encoded(64);
  EXPECT_TRUE(verifies(64, valid));
  // Without its leading zero the signature is the same number and is accepted; with one zero too
  // many it is longer than the modulus and is refused.
  EXPECT_TRUE(verifies(64, {valid.begin() + 1, valid.end()}));
  EXPECT_FALSE(verifies(64, Concat({Hex("00"), valid})));
  // 64 bytes is the smallest modulus accepted and 2048 the largest, so 63 here and 2049 below fail
  // although their encodings are right.
  EXPECT_FALSE(verifies(63, encoded(63)));
  // Flips one bit in each byte in turn, so that no part of the encoding can go unchecked.
  for (std::size_t at = 0; at < valid.size(); ++at) {
    Bytes changed = valid;
    changed[at] ^= 1;
    EXPECT_FALSE(verifies(64, changed)) << at;
  }
  EXPECT_TRUE(verifies(2048, encoded(2048)));
  EXPECT_FALSE(verifies(2049, encoded(2049)));

  // 2^521 - 1 is prime, so by Fermat this exponent of 521 bits also leaves a signature as it is.
  const BigInt prime = BigInt::FromBigEndian(Concat({Hex("01"), Bytes(65, 0xFF)}));
  const BigInt message = BigInt::FromBigEndian(encoded(66));
  // Makes sure that the exponent really leaves the message as it is; otherwise the refusal below
  // would prove nothing.
  ASSERT_EQ(message.ModPow(prime, prime), message);
  // The same key with the exponent 1 passes, which leaves the exponent's size as the reason for
  // the next refusal.
  EXPECT_TRUE(VerifyRsaPkcs1(prime, 1, 66, RsaWithSha256, digest, encoded(66)));
  EXPECT_FALSE(VerifyRsaPkcs1(prime, prime, 66, RsaWithSha256, digest, encoded(66)));
  // Adding the modulus keeps the residue and still fits into 66 bytes, so this is refused for not
  // being below the modulus.
  EXPECT_FALSE(
      VerifyRsaPkcs1(prime, 1, 66, RsaWithSha256, digest, (message + prime).ToBigEndian()));
}

TEST(Signatures, EcdsaReadsItsEncodingLenientlyAndItsNumbersStrictly) {
  // With the private key 1 and the nonce 1, r is the base point's x and s is e + r.
  const EcCurve& curve = EcCurve::P256();
  const Bytes digest = Crypto::Sha256(AsBytes("message"));
  // With both secrets equal to 1, the formula s = (e + r * d) / k shrinks to this sum, and the
  // public key is the base point itself.
  const BigInt sValue = Mod(BigInt::FromBigEndian(digest) + curve.Gx, curve.N);
  const auto integer = [](const BigInt& value) { return Der(2, {value.ToBigEndian()}); };
  const Bytes r = integer(curve.Gx);
  const Bytes s = integer(sValue);
  // N - s is valid because it belongs to the negated point, which has the same x. s + N has the
  // right residue but is out of range. In "outside the sequence" the numbers follow an empty
  // sequence and are still read. The huge length claims 2^31 bytes.
  const struct {
    const char* name;
    Bytes signature;
    bool valid;
  } cases[] = {
      {"plain", Der(0x30, {r, s}), true},
      {"negated s", Der(0x30, {r, integer(curve.N - sValue)}), true},
      {"padded r", Der(0x30, {Der(2, {Hex("0000"), curve.Gx.ToBigEndian()}), s}), true},
      {"outside the sequence", Concat({Hex("3000"), r, s, Hex("ff")}), true},
      {"not a sequence", Der(0x31, {r, s}), false},
      {"no s", Der(0x30, {r}), false},
      {"zero s", Der(0x30, {r, integer(0)}), false},
      {"s plus N", Der(0x30, {r, integer(sValue + curve.N)}), false},
      {"huge length", Concat({Hex("3000"), r, Hex("0284 80000000")}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VerifyEcdsaDer(curve, curve.Gx, curve.Gy, digest, c.signature), c.valid) << c.name;
  }
  // The first signature is valid, so it is the key's x, not reduced modulo P, that is refused.
  EXPECT_FALSE(VerifyEcdsaDer(curve, curve.Gx + curve.P, curve.Gy, digest, cases[0].signature));
}

}  // namespace
}  // namespace Kyv::Testing
