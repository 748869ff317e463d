/*
 * Holds the certificate parser against OpenSSL, field by field, on the PKITS certificates and the
 * system's bundle. Forms that such certificates lack are then built by hand: Parts makes a minimal
 * certificate, a test swaps one or two of its parts, and the outcome is an exact error or field
 * value. The last tests drive the DER reader alone.
 */
#include "networks/tls/parsed_cert.h"

#include <openssl/core_names.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>

#include "desktop/x509_der.h"
#include "networks/tls/der_builder.h"
#include "networks/tls/der_reader.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "support/build_info.h"
#include "support/pki.h"
#include "support/sandbox.h"

namespace Kyv::Testing {
namespace {

using namespace Assets::Scripts::Networks::TlsTrust;
using namespace std::chrono;
using namespace std::string_literals;
using testing::ElementsAre;

// What OpenSSL makes of each field.

ByteView ViewOf(const ASN1_STRING* text) {
  // The length is taken from OpenSSL because the text may hold zero bytes. The view borrows the
  // string's memory.
  return {ASN1_STRING_get0_data(text), static_cast<std::size_t>(ASN1_STRING_length(text))};
}

Bytes DerOf(const X509_NAME* name) {
  const std::uint8_t* der = nullptr;
  std::size_t size = 0;
  // OpenSSL keeps ownership of these bytes, so the result is a copy.
  X509_NAME_get0_der(name, &der, &size);
  return ToBytes({der, size});
}

UtcTime TimeOf(const ASN1_TIME* time) {
  std::tm fields{};
  ASN1_TIME_to_tm(time, &fields);
  // timegm reads the fields as UTC, where mktime would apply the machine's time zone.
  return sys_seconds(seconds(timegm(&fields)));
}

BigInt NumberOf(const EVP_PKEY* key, const char* name) {
  // A null pointer makes OpenSSL allocate the number, which is why it is freed below.
  BIGNUM* number = nullptr;
  EVP_PKEY_get_bn_param(key, name, &number);
  Bytes bytes(BN_num_bytes(number));
  BN_bn2bin(number, bytes.data());
  BN_free(number);
  return BigInt::FromBigEndian(bytes);
}

std::optional<std::string> CommonNameOf(const X509_NAME* name) {
  // Starting from -1 finds the first common name, the same one that the parser keeps.
  const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
  if (index < 0) return std::nullopt;
  return Text::DecodeUtf8(ViewOf(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index))));
}

std::vector<std::string> DnsNamesOf(const X509* cert) {
  // The decoded list belongs to the caller. Without the extension it is null, its count is -1, and
  // the loop below does not run.
  const Owned<GENERAL_NAMES, GENERAL_NAMES_free> names(
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr)));
  std::vector<std::string> dnsNames;
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    if (name->type == GEN_DNS) dnsNames.push_back(Str(ViewOf(name->d.dNSName)));
  }
  return dnsNames;
}

void ExpectSameKey(const ParsedCert& ours, const EVP_PKEY* key) {
  if (key && EVP_PKEY_is_a(key, "RSA")) {
    EXPECT_EQ(ours.PublicKeyType, KeyType::Rsa);
    EXPECT_EQ(ours.RsaN, NumberOf(key, OSSL_PKEY_PARAM_RSA_N));
    EXPECT_EQ(ours.RsaE, NumberOf(key, OSSL_PKEY_PARAM_RSA_E));
    EXPECT_EQ(static_cast<int>(ours.RsaModulusBytes), EVP_PKEY_get_size(key));
  } else if (key && EVP_PKEY_is_a(key, "EC") && EVP_PKEY_get_bits(key) <= 384) {
    EXPECT_EQ(ours.PublicKeyType,
              EVP_PKEY_get_bits(key) == 256 ? KeyType::EcP256 : KeyType::EcP384);
    EXPECT_EQ(ours.EcQx, NumberOf(key, OSSL_PKEY_PARAM_EC_PUB_X));
    EXPECT_EQ(ours.EcQy, NumberOf(key, OSSL_PKEY_PARAM_EC_PUB_Y));
  } else {
    // Reached by larger curves, by other kinds of key, and by keys that OpenSSL itself cannot
    // decode and returns as null.
    EXPECT_EQ(ours.PublicKeyType, KeyType::Unknown);
  }
}

void ExpectAgreement(const Bytes& der) {
  const auto theirs = ReadX509(der);
  ASSERT_TRUE(theirs);
  const ASN1_BIT_STRING* signature = nullptr;
  const X509_ALGOR* algorithm = nullptr;
  X509_get0_signature(&signature, &algorithm, theirs.get());
  // Two certificates have a signature that is no whole number of bytes, on purpose.
  if ((signature->flags & 7) != 0) {
    // OpenSSL keeps the number of unused bits in the low three bits of the flags; the parser
    // accepts none but zero.
    EXPECT_EQ(ErrorOf<FormatError>([&] { ParsedCert::Parse(der); }),
              "Unexpected unused bits in signatureValue");
    return;
  }

  const ParsedCert ours = ParsedCert::Parse(der);
  std::array<char, 80> oid{};
  // The last argument asks for the dotted numbers even where OpenSSL knows a name for the
  // algorithm.
  OBJ_obj2txt(oid.data(), oid.size(), algorithm->algorithm, 1);
  EXPECT_EQ(ours.SignatureAlgOid, oid.data());
  EXPECT_EQ(ours.SignatureBytes, ToBytes(ViewOf(signature)));
  EXPECT_EQ(ours.IssuerRaw, DerOf(X509_get_issuer_name(theirs.get())));
  EXPECT_EQ(ours.SubjectRaw, DerOf(X509_get_subject_name(theirs.get())));
  EXPECT_EQ(ours.CommonName, CommonNameOf(X509_get_subject_name(theirs.get())));
  EXPECT_EQ(ours.NotBeforeUtc, TimeOf(X509_get0_notBefore(theirs.get())));
  EXPECT_EQ(ours.NotAfterUtc, TimeOf(X509_get0_notAfter(theirs.get())));
  EXPECT_EQ(ours.IsCa, (X509_get_extension_flags(theirs.get()) & EXFLAG_CA) != 0);
  // Both sides use -1 for a constraint that is absent.
  EXPECT_EQ(ours.PathLenConstraint, X509_get_pathlen(theirs.get()));
  EXPECT_EQ(ours.SanDnsNames, DnsNamesOf(theirs.get()));
  ExpectSameKey(ours, X509_get0_pubkey(theirs.get()));

  // The first call, given no buffer, returns the size. The second moves the pointer it is given
  // past what it wrote, so it gets a cursor of its own.
  Bytes tbs(i2d_re_X509_tbs(theirs.get(), nullptr));
  std::uint8_t* cursor = tbs.data();
  i2d_re_X509_tbs(theirs.get(), &cursor);
  EXPECT_EQ(ours.TbsRaw, tbs);
}

TEST(CertificateParser, AgreesWithOpenSslOnThePkitsCertificates) {
  const std::vector<Path> files = Files::ListAll(VectorsDir() / "x509/PKITS_data/certs");
  // An empty or misplaced folder would otherwise pass without checking anything.
  EXPECT_GT(files.size(), 400U);
  for (const Path& file : files) {
    SCOPED_TRACE(file.string());
    ExpectAgreement(Files::Read(file));
  }
}

TEST(CertificateParser, AgreesWithOpenSslOnTheSystemBundle) {
  const Owned<BIO, BIO_free> bundle(BIO_new_file("/etc/ssl/certs/ca-certificates.crt", "r"));
  int count = 0;
  // The reader returns null at the end of the bundle, which ends the loop.
  while (const Owned<X509, X509_free> cert{
      PEM_read_bio_X509(bundle.get(), nullptr, nullptr, nullptr)}) {
    SCOPED_TRACE(++count);
    ExpectAgreement(Desktop::ToDer(cert.get()));
  }
  EXPECT_GT(count, 50);
}

Bytes Ascii(std::uint8_t tag, std::string_view text) { return Der(tag, {ToBytes(AsBytes(text))}); }

// The OID is given as its content bytes in hex, so 551d13 stands for 2.5.29.19. 0101ff marks the
// extension as critical, and the value is wrapped in an OCTET STRING.
Bytes Extension(const char* oid, const Bytes& value) {
  return Der(0x30, {Der(6, {Hex(oid)}), Hex("0101ff"), Der(4, {value})});
}

Bytes Extensions(const Bytes& list) { return Der(0xA3, {Der(0x30, {list})}); }

// The least that parses, with each part open to change.
struct Parts {
  Bytes Build() const {
    const Bytes tbs =
        Der(0x30, {Hex("020101"), innerAlgorithm, Hex("3000"), validity, subject, spki, rest});
    // The OID 2a must equal the one in innerAlgorithm. The inner one has a NULL parameter that is
    // lacking here, so the two agree by OID alone.
    return Der(0x30, {tbs, Hex("3003 06012a"), signature});
  }
  ParsedCert Parse() const { return ParsedCert::Parse(Build()); }

  Bytes innerAlgorithm = Hex("3005 06012a 0500");
  Bytes validity = Der(0x30, {Ascii(0x17, "200101000000Z"), Ascii(0x17, "300101000000Z")});
  Bytes subject = Hex("3000");
  // An algorithm that the parser does not know, with a key of one byte after the count of unused
  // bits.
  Bytes spki = Hex("3009 300306012a 030200ff");
  // Whatever follows the key, such as the extensions. Empty means that there are none.
  Bytes rest;
  Bytes signature = Hex("030200ff");
};

TEST(CertificateParser, SaysWhatIsWrong) {
  // A case keeps what is read before its flaw intact, so the message shows how far the parser
  // came. The validity 3010 claims 16 bytes where 13 are left in the TBSCertificate; the outer
  // bytes behind it would be enough, so the limit is the enclosing element.
  const std::pair<Bytes, const char*> cases[] = {
      {{}, "Invalid X.509 outer SEQUENCE"},
      {Hex("3080 3000 0000"), "Invalid X.509 outer SEQUENCE"},
      {Hex("3002 3001"), "Invalid TBSCertificate"},
      {Hex("3002 3000"), "Invalid AlgorithmIdentifier"},
      {Parts{.signature = Hex("030100")}.Build(), "Invalid signatureValue BIT STRING"},
      {Parts{.signature = Hex("030201fe")}.Build(), "Unexpected unused bits in signatureValue"},
      {Parts{.innerAlgorithm = Hex("3003 06012b")}.Build(),
       "Mismatched inner/outer signatureAlgorithm OID"},
      {Parts{.innerAlgorithm = Hex("3002 0600")}.Build(), "Invalid DER OID"},
      {Parts{.validity = Hex("3010")}.Build(), "Invalid validity SEQUENCE"},
      {Parts{.validity = Hex("3002 177f")}.Build(), "Invalid ASN.1 time length"},
      {Parts{.subject = Hex("3085")}.Build(), "Invalid DER length"},
      {Parts{.spki = Hex("0500")}.Build(), "Invalid SubjectPublicKeyInfo"},
      {Parts{.spki = Hex("3002 0500")}.Build(), "Invalid SPKI AlgorithmIdentifier"},
      {Parts{.spki = Hex("3009 300306012a 030201fe")}.Build(), "Invalid SPKI BIT STRING"},
      {Parts{.rest = Extensions(Hex("3002 0500"))}.Build(), "Invalid DER OID"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf<FormatError>([&] { ParsedCert::Parse(c.first); }), c.second);
  }
}

TEST(CertificateParser, BytesAfterTheCertificateCountOnlyForItsDigest) {
  // The extra byte lies behind the outer SEQUENCE: the signed part stays the same, while the
  // digest covers the whole input.
  const ParsedCert longer = ParsedCert::Parse(Concat({Parts().Build(), Hex("00")}));
  EXPECT_EQ(longer.TbsRaw, Parts().Parse().TbsRaw);
  EXPECT_NE(longer.Sha256Hex, Parts().Parse().Sha256Hex);
  EXPECT_THAT(Sha256Hex(AsBytes("abc")), testing::StartsWith("BA7816BF"));
}

TEST(CertificateParser, TakesOfBasicConstraintsWhatIsWellFormed) {
  // What cannot be read leaves the defaults, false and -1. Any non-zero byte counts as true, but a
  // boolean of two bytes does not count. The integer 0100 is 256, 80000000 is negative by its top
  // bit, and five bytes are too many. In "3000 0101ff" the flag lies outside the empty sequence.
  const struct {
    const char* value;
    bool isCa;
    int pathLength;
  } cases[] = {
      {"3000", false, -1},
      {"3003 010100", false, -1},
      {"3003 010101", true, -1},
      {"3007 0101ff 02020100", true, 256},
      {"3009 0101ff 020480000000", true, INT32_MIN},
      {"300a 0101ff 02050000000001", true, -1},
      {"3004 0102ffff", false, -1},
      {"3000 0101ff", false, -1},
      {"0101ff", false, -1},
  };
  for (const auto& c : cases) {
    const ParsedCert cert = Parts{.rest = Extensions(Extension("551d13", Hex(c.value)))}.Parse();
    EXPECT_EQ(cert.IsCa, c.isCa) << c.value;
    EXPECT_EQ(cert.PathLenConstraint, c.pathLength) << c.value;
  }
}

TEST(CertificateParser, FindsTheExtensionsAmongWhatItDoesNotKnow) {
  const Bytes ca = Extension("551d13", Hex("30030101ff"));
  // The CA extension has to be found behind an unknown field and an unknown extension, behind a
  // length that cannot be read, under a length that runs past the end, and in front of a stray
  // byte.
  const Bytes cases[] = {
      Concat({Hex("810100"), Extensions(Concat({Extension("2a03", Hex("ff")), ca}))}),
      Concat({Hex("a385"), Extensions(ca)}),
      Concat({Hex("a384 7fffffff"), Der(0x30, {ca})}),
      Extensions(Concat({ca, Hex("ff")})),
  };
  for (const Bytes& rest : cases) {
    EXPECT_TRUE(Parts{.rest = rest}.Parse().IsCa) << Text::ToHex(rest);
  }
}

TEST(CertificateParser, DoesNotHangOnOidsThatEachSpanTheRest) {
  Bytes extensions;
  Bytes attributes;
  // An element takes 7 bytes, and its OID claims 7 for every element still to come, plus one: 15
  // bytes when two are left. Reading each claim in full would touch about 35 billion bytes.
  for (std::size_t left = 100'000; left-- > 0;) {
    const Bytes element = Der(0x30, {{0x06}, LongLength(7 * left + 1)});
    std::ranges::copy(element, std::back_inserter(extensions));
    // The same element inside a SET, as a name holds its attributes.
    std::ranges::copy(Der(0x31, {element}), std::back_inserter(attributes));
  }
  const Parts parts{.subject = Der(0x30, {attributes, {0}}), .rest = Extensions(extensions)};
  EXPECT_EQ(parts.Parse().CommonName, std::nullopt);
}

TEST(CertificateParser, KeepsNamesWhole) {
  const auto commonName = [](std::string_view text) {
    return Der(0x31, {Der(0x30, {Hex("0603550403"), Ascii(0x13, text)})});
  };
  // In order: an IP address, a name with a zero byte inside, an empty name, a byte that is not
  // ASCII, and a name that claims five bytes where two are left.
  const Bytes altNames = Der(0x30, {Hex("87047f000001"), Ascii(0x82, "a.test\0.evil"s),
                                    Ascii(0x82, ""), Ascii(0x82, "\xE9"), Hex("8205 6375")});
  const ParsedCert cert = Parts{.subject = Der(0x30, {commonName("one\0two"s), commonName("b")}),
                                .rest = Extensions(Extension("551d11", altNames))}
                              .Parse();
  // The first common name wins, and the zero byte does not end it.
  EXPECT_EQ(cert.CommonName, "one\0two"s);
  // Cut at its zero byte, the first name would pass for a.test. The address, the empty name and
  // the cut-off one are dropped, and the byte outside ASCII becomes a question mark.
  EXPECT_THAT(cert.SanDnsNames, ElementsAre("a.test\0.evil"s, "?"));
}

TEST(CertificateParser, AKeyOfAnotherKindIsNoError) {
  const Bytes p256 = Hex("3013 06072a8648ce3d0201 06082a8648ce3d030107");
  const Bytes rsa = Hex("300b 06092a864886f70d010101");
  // A point starting with 02 instead of 04, a point as long as one of P-384 under the OID of
  // P-256, and an RSA key with a single number in place of two.
  const Bytes cases[] = {
      Der(0x30, {p256, Der(3, {Hex("0002"), Bytes(32)})}),
      Der(0x30, {p256, Der(3, {Hex("0004"), Bytes(96)})}),
      Der(0x30, {rsa, Der(3, {Hex("00 3003 020105")})}),
  };
  for (const Bytes& spki : cases) {
    EXPECT_EQ(Parts{.spki = spki}.Parse().PublicKeyType, KeyType::Unknown) << Text::ToHex(spki);
  }
}

TEST(DerReader, ReadsLengthsAndOidsInAnyDefiniteForm) {
  // Strict DER allows just the first of these; the reader also takes lengths with needless bytes.
  for (const char* five : {"05", "8105", "820005"}) {
    EXPECT_EQ(DerReader(Hex(five)).ReadLength(), 5U) << five;
  }
  // In order: no input, the indefinite form, a missing length byte, five length bytes, and 2^31,
  // which is too large for a signed 32-bit number.
  for (const char* bad : {"", "80", "8200", "850000000005", "8480000000"}) {
    EXPECT_EQ(DerReader(Hex(bad)).ReadLength(), std::nullopt) << bad;
  }
  // 55 is 85, or 2 * 40 + 5, which gives 2.5. The two bytes 80 add only zero bits before 1d, which
  // is 29. 93 announces another byte that never comes, and still counts as 19.
  EXPECT_EQ(DerReader(Hex("0605 55 80801d 93")).ReadOid(), "2.5.29.19");
}

TEST(DerReader, ReadsTimesThatExistAndEndInZ) {
  const auto read = [](std::uint8_t tag, const char* text) {
    return DerReader(Ascii(tag, text)).ReadAsn1Time();
  };
  // A two-digit year below 50 belongs to this century and one from 50 on to the last, so these two
  // inputs lie on either side of the split.
  EXPECT_EQ(read(0x17, "491231235959Z"), sys_days(2050y / 1 / 1) - 1s);
  EXPECT_EQ(read(0x17, "500101000000Z"), sys_days(1950y / 1 / 1));
  // The fraction of a second is dropped.
  EXPECT_EQ(read(0x18, "99991231000000.5Z"), sys_days(9999y / 12 / 31));
  EXPECT_EQ(ErrorOf<FormatError>([&] { read(0x18, "205001010000Z"); }),
            "Unsupported ASN.1 time: 205001010000Z");
  // An offset instead of Z, a thirteenth month, the 31st of April, a sixtieth second and a letter
  // among the digits.
  for (const char* bad :
       {"200101000000+0100", "201301000000Z", "200431000000Z", "200101000060Z", "2001010000x0Z"}) {
    EXPECT_THROW(read(0x17, bad), FormatError) << bad;
  }
}

}  // namespace
}  // namespace Kyv::Testing
