#include "support/pki.h"

#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

#include "desktop/x509_der.h"

namespace Kyv::Testing {
namespace {

void AddExtension(X509* cert, int nid, const std::string& value) {
  if (value.empty()) return;
  const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
      X509V3_EXT_conf_nid(nullptr, nullptr, nid, value.c_str()));
  if (!extension) throw std::invalid_argument(value);
  X509_add_ext(cert, extension.get(), -1);
}

// Signed by itself when there is no issuer.
Certificate Make(const CertOptions& options, const Certificate* issuer) {
  static std::atomic<long> serial;
  const Owned<X509, X509_free> owned(X509_new());
  X509* const cert = owned.get();
  X509_set_version(cert, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), ++serial);
  ASN1_TIME_set(X509_getm_notBefore(cert), options.notBefore.time_since_epoch().count());
  ASN1_TIME_set(X509_getm_notAfter(cert), options.notAfter.time_since_epoch().count());
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_UTF8,
                             AsBytes(options.name).data(), static_cast<int>(options.name.size()),
                             -1, 0);
  X509_set_issuer_name(cert, X509_get_subject_name(issuer ? ReadX509(issuer->der).get() : cert));
  X509_set_pubkey(cert, options.key.get());
  AddExtension(cert, NID_basic_constraints, options.basicConstraints);
  AddExtension(cert, NID_subject_alt_name, options.altNames);
  if (!X509_sign(cert, (issuer ? issuer->key : options.key).get(),
                 EVP_get_digestbyname(options.hash.c_str()))) {
    throw std::runtime_error("Cannot sign " + options.name);
  }
  return {Desktop::ToDer(cert), options.key};
}

}  // namespace

Key EcKey(const char* curve) {
  return {EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve), EVP_PKEY_free};
}

Key RsaKey(std::size_t bits) {
  return {EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", bits), EVP_PKEY_free};
}

Certificate Certificate::Issue(const CertOptions& options) const { return Make(options, this); }

Certificate Certificate::IssueCa(const std::string& name) const { return Issue({name, "CA:TRUE"}); }

Certificate Certificate::IssueServer(const std::string& host) const {
  return Issue({.name = "server", .altNames = "DNS:" + host});
}

std::string Certificate::Base64() const {
  Bytes text(der.size() / 3 * 4 + 5);
  text.resize(EVP_EncodeBlock(text.data(), der.data(), static_cast<int>(der.size())));
  return std::string(AsChars(text));
}

std::string Certificate::Pem() const {
  const std::string base64 = Base64();
  std::string pem = "-----BEGIN CERTIFICATE-----\n";
  for (std::size_t at = 0; at < base64.size(); at += 64) pem += base64.substr(at, 64) + '\n';
  return pem + "-----END CERTIFICATE-----\n";
}

Certificate SelfSigned(const CertOptions& options) { return Make(options, nullptr); }

Certificate RootCa(const std::string& name) { return SelfSigned({name, "CA:TRUE"}); }

Owned<X509, X509_free> ReadX509(ByteView der) {
  const std::uint8_t* cursor = der.data();
  return Owned<X509, X509_free>(d2i_X509(nullptr, &cursor, std::ssize(der)));
}

}  // namespace Kyv::Testing
