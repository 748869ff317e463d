/*
 * Passes the certificate that a web request presents to the leaf verification, together with the
 * host and port fixed at construction.
 */
#pragma once

#include <string>
#include <utility>

#include "networks/tls/tls_trust.h"
#include "platform/http.h"

namespace Assets::Scripts::Networks::TlsTrust {

/// Puts a web request's certificate to `VerifyLeafCertificateForHost`. Nothing attaches it.
class BundledRootCertificateHandler final : public Kyv::CertificateHandler {
 public:
  // The host is taken by value and moved in, so the handler never depends on the lifetime of the
  // caller's string.
  BundledRootCertificateHandler(std::string expectedHost, int port)
      : expectedHost_(std::move(expectedHost)), port_(port) {}

  bool ValidateCertificate(Kyv::ByteView certificateData) override {
    return VerifyLeafCertificateForHost(certificateData, expectedHost_, port_, true, true);
  }

 private:
  std::string expectedHost_;
  int port_;
};

}  // namespace Assets::Scripts::Networks::TlsTrust
