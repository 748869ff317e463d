/*
 * Passes the certificate checks on to a single store of the built-in certificates, so that what
 * one call learns or remembers serves later calls on every thread.
 */
#include "networks/tls/tls_trust.h"

#include "networks/tls/bundled_certificates.h"
#include "networks/tls/trust_store.h"
#include "platform/host.h"

namespace Assets::Scripts::Networks::TlsTrust {
namespace {

TrustStore& BuiltInStore() {
  // Built on first use, by one thread while others wait. The constructor only keeps the texts;
  // they are parsed inside the checks, where an error is logged and becomes false. The lambda asks
  // the host for the time anew at each call.
  static TrustStore store(
      {BundledRootCertsBase64.begin(), BundledRootCertsBase64.end()},
      {BundledIntermediateCertsBase64.begin(), BundledIntermediateCertsBase64.end()},
      [] { return Kyv::Host::Time().UtcNow(); });
  return store;
}

}  // namespace

void AttachCertificateHandler(Kyv::HttpGet& /*request*/) {}

bool ValidateSslStreamCertificate(Kyv::ByteView certificate, const Kyv::CertificateChain& chain,
                                  int sslPolicyErrors) {
  return BuiltInStore().ValidateSslStreamCertificate(certificate, chain, sslPolicyErrors);
}

bool VerifyLeafCertificateForHost(Kyv::ByteView certificateData, const std::string& expectedHost,
                                  int port, bool allowOsFallback, bool allowLiveIntermediateFetch) {
  return BuiltInStore().VerifyLeafCertificateForHost(certificateData, expectedHost, port,
                                                     allowOsFallback, allowLiveIntermediateFetch);
}

}  // namespace Assets::Scripts::Networks::TlsTrust
