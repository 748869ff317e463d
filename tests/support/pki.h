#pragma once

#include <openssl/x509.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/bytes.h"
#include "platform/owned.h"

// Certificates made by OpenSSL, so that nothing under test has a hand in them.
namespace Kyv::Testing {

using Key = std::shared_ptr<EVP_PKEY>;

Key EcKey(const char* curve = "P-256");
Key RsaKey(std::size_t bits = 2048);

struct CertOptions {
  std::string name;
  /// In OpenSSL's notation, as "CA:TRUE,pathlen:0". Empty for no such extension.
  std::string basicConstraints;
  /// Likewise, as "DNS:a.test,IP:127.0.0.1".
  std::string altNames;
  Key key = EcKey();
  std::string hash = "SHA256";
  // Wide enough for the checks that go by the system's clock.
  std::chrono::sys_seconds notBefore{std::chrono::sys_days(std::chrono::year(1971) / 1 / 1)};
  std::chrono::sys_seconds notAfter{std::chrono::sys_days(std::chrono::year(9999) / 1 / 1)};
};

struct Certificate {
  Certificate Issue(const CertOptions& options) const;
  Certificate IssueCa(const std::string& name) const;
  Certificate IssueServer(const std::string& host) const;

  std::string Base64() const;
  std::string Pem() const;

  Bytes der;
  Key key;
};

Certificate SelfSigned(const CertOptions& options);
Certificate RootCa(const std::string& name);

Owned<X509, X509_free> ReadX509(ByteView der);

}  // namespace Kyv::Testing
