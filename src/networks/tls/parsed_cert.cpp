/*
 * Turns the DER of an X.509 certificate into a ParsedCert. Parse first takes the digest, the raw
 * signed part, and the algorithm and signature that follow it; ParseTbs then walks the signed
 * fields in their fixed order, each step leaving the shared reader where the next one begins. A
 * broken mandatory structure throws FormatError, while an unsupported key or an unknown extension
 * merely leaves its fields at their defaults. Signatures, dates and host names are not judged
 * here, only recorded.
 */
#include "networks/tls/parsed_cert.h"

#include <algorithm>

#include "networks/tls/der_reader.h"
#include "platform/crypto.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace Assets::Scripts::Networks::TlsTrust {
namespace {

using namespace Kyv;

constexpr std::string_view EcPublicKeyOid = "1.2.840.10045.2.1";
constexpr std::string_view P256Oid = "1.2.840.10045.3.1.7";
constexpr std::string_view P384Oid = "1.3.132.0.34";
constexpr std::string_view RsaEncryptionOid = "1.2.840.113549.1.1.1";
constexpr std::string_view BasicConstraintsOid = "2.5.29.19";
constexpr std::string_view SubjectAltNameOid = "2.5.29.17";

// Returns the position at which the SEQUENCE ends.
std::size_t RequireSequence(DerReader& reader, const char* error) {
  const auto end = reader.Enter(Tag::Sequence);
  if (!end) throw FormatError(error);
  return *end;
}

// Enters an element and gives its end, cut off at `limit`. Where there is no such element the end
// is zero, so that nothing lies before it.
std::size_t EnterWithin(DerReader& reader, std::uint8_t tag, std::size_t limit) {
  return std::min(reader.Enter(tag).value_or(0), limit);
}

// A BIT STRING that holds one or more whole bytes.
ByteView RequireBitString(DerReader& reader, const char* invalid, const char* unusedBits) {
  const ByteView content = reader.ReadContent(Tag::BitString).value_or(ByteView());
  // The first content byte counts the unused bits of the last one, so any payload takes at least
  // two bytes.
  if (content.size() < 2) throw FormatError(invalid);
  if (content[0] != 0) throw FormatError(unusedBits);
  return content.subspan(1);
}

// The key is 0x04 and then X and Y at full width: 65 bytes for P-256, 97 for P-384. Any other
// form, compressed points included, leaves the key fields untouched instead of failing the
// certificate. Whether the point is on the curve is not tested here.
void ParseEcKey(ByteView key, KeyType type, std::size_t coordBytes, ParsedCert& cert) {
  constexpr std::uint8_t Uncompressed = 0x04;
  if (key.size() != 1 + 2 * coordBytes || key[0] != Uncompressed) return;
  cert.PublicKeyType = type;
  cert.EcQx = BytesToUnsignedBigInt(key.subspan(1, coordBytes));
  cert.EcQy = BytesToUnsignedBigInt(key.last(coordBytes));
}

void ParseRsaKey(ByteView key, ParsedCert& cert) {
  // A missing SEQUENCE becomes an empty view, in which the read of the modulus then fails.
  DerReader numbers(DerReader(key).ReadContent(Tag::Sequence).value_or(ByteView()));
  const auto modulus = numbers.ReadContent(Tag::Integer);
  if (!modulus) return;
  cert.RsaN = BytesToUnsignedBigInt(*modulus);
  // Counted from the bits, because DER puts a zero byte before a number whose first bit is set:
  // 257 content bytes can hold a modulus of 2048 bits, which gives 256.
  cert.RsaModulusBytes = (cert.RsaN.BitLength() + 7) / 8;

  const auto exponent = numbers.ReadContent(Tag::Integer);
  if (!exponent) return;
  cert.RsaE = BytesToUnsignedBigInt(*exponent);
  // Set last, so that the key counts as RSA only when both numbers were read, though RsaN may be
  // filled without it.
  cert.PublicKeyType = KeyType::Rsa;
}

void ParseSpki(DerReader& reader, ParsedCert& cert) {
  const std::size_t end = RequireSequence(reader, "Invalid SubjectPublicKeyInfo");
  const std::size_t algorithmEnd = RequireSequence(reader, "Invalid SPKI AlgorithmIdentifier");
  const std::string algorithm = reader.ReadOid();
  // An EC key names its curve here. RSA keys usually have a NULL instead, on which ReadOid would
  // throw, so the tag is checked first.
  const std::string curve = reader.IsAt(Tag::Oid, algorithmEnd) ? reader.ReadOid() : "";
  reader.MoveTo(algorithmEnd);

  constexpr auto Invalid = "Invalid SPKI BIT STRING";
  const ByteView key = RequireBitString(reader, Invalid, Invalid);
  if (algorithm == EcPublicKeyOid && curve == P256Oid) ParseEcKey(key, KeyType::EcP256, 32, cert);
  if (algorithm == EcPublicKeyOid && curve == P384Oid) ParseEcKey(key, KeyType::EcP384, 48, cert);
  if (algorithm == RsaEncryptionOid) ParseRsaKey(key, cert);
  reader.MoveTo(end);
}

void ParseBasicConstraints(DerReader& reader, std::size_t valueEnd, ParsedCert& cert) {
  const std::size_t end = EnterWithin(reader, Tag::Sequence, valueEnd);
  // The comparison fails for a missing length as well as for one other than 1. On success the
  // position is at the value byte.
  if (reader.IsAt(Tag::Boolean, end) && reader.ReadTagAndLength(Tag::Boolean) == 1U &&
      reader.Position() < end) {
    // Zero means false and any other byte true. Without the BOOLEAN, IsCa keeps its default.
    cert.IsCa = !reader.IsAt(0x00, end);
    reader.MoveTo(reader.Position() + 1);
  }
  if (!reader.IsAt(Tag::Integer, end)) return;

  const ByteView digits = reader.ReadContent(Tag::Integer).value_or(ByteView());
  // A number with more bytes than the field is passed over, and the field keeps its default.
  if (digits.empty() || digits.size() > sizeof(cert.PathLenConstraint)) return;
  std::uint32_t length = 0;
  for (const std::uint8_t digit : digits) length = length << 8 | digit;
  cert.PathLenConstraint = static_cast<std::int32_t>(length);
}

void ParseSubjectAltName(DerReader& reader, std::size_t valueEnd, ParsedCert& cert) {
  const std::size_t end = EnterWithin(reader, Tag::Sequence, valueEnd);
  while (reader.Position() < end) {
    const auto name = reader.ReadElement();
    // A name that runs past the list ends the parsing, but the names before it are kept.
    if (!name || reader.Position() > end) return;
    // Other kinds of name, such as IP addresses, are skipped. If there are no others the list
    // stays empty, and MatchesHost turns to the common name.
    if (name->tag == Tag::DnsName && !name->content.empty()) {
      cert.SanDnsNames.push_back(Text::DecodeAscii(name->content));
    }
  }
}

void ParseExtension(DerReader& reader, std::size_t end, ParsedCert& cert) {
  // The start is enough: the OIDs compared below have four arcs, and a longer one cut off at eight
  // still differs from them.
  const std::string id = reader.ReadOidStart();
  // Whether the extension is critical makes no difference.
  if (reader.IsAt(Tag::Boolean, end)) reader.SkipElement();
  if (!reader.IsAt(Tag::OctetString, end)) return;

  const std::size_t valueEnd = EnterWithin(reader, Tag::OctetString, end);
  if (id == BasicConstraintsOid) ParseBasicConstraints(reader, valueEnd, cert);
  if (id == SubjectAltNameOid) ParseSubjectAltName(reader, valueEnd, cert);
}

void ParseExtensions(DerReader& reader, std::size_t limit, ParsedCert& cert) {
  const std::size_t end = EnterWithin(reader, Tag::Sequence, limit);
  while (reader.Position() < end) {
    const std::size_t extensionEnd = EnterWithin(reader, Tag::Sequence, end);
    // Zero means that no SEQUENCE was found; moving there would send the reader back to the start
    // of the certificate.
    if (extensionEnd == 0) return;
    ParseExtension(reader, extensionEnd, cert);
    // Sets the reader right for the next extension, however much of this one was read.
    reader.MoveTo(extensionEnd);
  }
}

// What follows the public key: the extensions, and elements that are of no interest.
void ParseOptionalFields(DerReader& reader, std::size_t tbsEnd, ParsedCert& cert) {
  while (reader.Position() < tbsEnd) {
    if (!reader.IsAt(Tag::Extensions, tbsEnd)) {
      reader.SkipElement();
      continue;
    }
    // The length is read by hand because Enter refuses content that runs past the data, whereas
    // here such a length only yields an end that lies further out.
    const std::size_t lengthAt = reader.Position() + 1;
    reader.MoveTo(lengthAt);
    const auto length = reader.ReadLength();
    // An unreadable length counts as an empty element.
    const std::size_t end = length ? reader.Position() + *length : lengthAt + 1;
    ParseExtensions(reader, end, cert);
    // At least two bytes beyond the start of this round, so the loop always advances.
    reader.MoveTo(end);
  }
}

void ParseValidity(DerReader& reader, std::size_t tbsEnd, ParsedCert& cert) {
  constexpr auto Invalid = "Invalid validity SEQUENCE";
  // Enter only checks against the whole data, so the end is compared with that of the signed part
  // here.
  if (RequireSequence(reader, Invalid) > tbsEnd) throw FormatError(Invalid);
  cert.NotBeforeUtc = reader.ReadAsn1Time();
  cert.NotAfterUtc = reader.ReadAsn1Time();
}

void ParseTbs(DerReader& reader, std::size_t tbsEnd, ParsedCert& cert) {
  // The version is optional; certificates of version 1 leave it out.
  if (reader.IsAt(Tag::Version, tbsEnd)) reader.SkipElement();
  reader.SkipElement();  // The serial number.
  // Only the inner algorithm is signed, and it is the outer one that the verification uses.
  if (reader.ReadAlgorithmOid() != cert.SignatureAlgOid) {
    throw FormatError("Mismatched inner/outer signatureAlgorithm OID");
  }
  // Kept as raw DER, tag and length included, because the chain search compares issuer and subject
  // byte for byte.
  cert.IssuerRaw = ToBytes(reader.SkipElement());
  ParseValidity(reader, tbsEnd, cert);
  cert.SubjectRaw = ToBytes(reader.SkipElement());
  cert.CommonName = DerReader::ExtractCommonName(cert.SubjectRaw);
  ParseSpki(reader, cert);
  ParseOptionalFields(reader, tbsEnd, cert);
}

}  // namespace

ParsedCert ParsedCert::Parse(ByteView der) {
  ParsedCert cert;
  // The chain search knows a certificate by this digest, both on the current path and among the
  // roots. Unqualified, the name would mean the field.
  cert.Sha256Hex = TlsTrust::Sha256Hex(der);

  DerReader reader(der);
  RequireSequence(reader, "Invalid X.509 outer SEQUENCE");
  const std::size_t tbsStart = reader.Position();
  const std::size_t tbsEnd = RequireSequence(reader, "Invalid TBSCertificate");
  // The signature covers the tag and length of this SEQUENCE too, so the slice starts before them.
  cert.TbsRaw = ToBytes(reader.Slice(tbsStart, tbsEnd - tbsStart));

  // A copy has its own position, so `reader` stays at the first signed field. The outer algorithm
  // has to be read before ParseTbs, which compares the inner one with it.
  DerReader afterTbs = reader;
  afterTbs.MoveTo(tbsEnd);
  cert.SignatureAlgOid = afterTbs.ReadAlgorithmOid();
  cert.SignatureBytes = ToBytes(RequireBitString(afterTbs, "Invalid signatureValue BIT STRING",
                                                 "Unexpected unused bits in signatureValue"));

  ParseTbs(reader, tbsEnd, cert);
  return cert;
}

std::string Sha256Hex(ByteView data) { return Text::ToUpper(Text::ToHex(Crypto::Sha256(data))); }

}  // namespace Assets::Scripts::Networks::TlsTrust
