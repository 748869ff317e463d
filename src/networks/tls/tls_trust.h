#pragma once

#include <string>

#include "platform/bytes.h"
#include "platform/http.h"
#include "platform/tls_client.h"

/// Decides for a module whether to trust a TLS server, by four built-in root certificates. Any
/// thread may call it. The checks never throw: an error is logged and the answer is false.
namespace Assets::Scripts::Networks::TlsTrust {

/// Leaves the request as it is, so the system's own certificate check applies to it.
void AttachCertificateHandler(Kyv::HttpGet& request);

/// The certificate callback for a `TlsStream`. It accepts what the system accepts, and also a
/// certificate whose only flaw is its chain, if that chain leads to a built-in root.
bool ValidateSslStreamCertificate(Kyv::ByteView certificate, const Kyv::CertificateChain& chain,
                                  int sslPolicyErrors);

/// Checks a bare leaf: its dates, its names and a chain to a built-in root. A success is remembered
/// for up to ten minutes.
///
/// With `allowLiveIntermediateFetch`, missing intermediates are asked of the server at
/// `expectedHost` and `port`, which can block for up to 25 seconds. With `allowOsFallback`, an RSA
/// leaf may chain to the system's trust store instead.
bool VerifyLeafCertificateForHost(Kyv::ByteView certificateData, const std::string& expectedHost,
                                  int port, bool allowOsFallback, bool allowLiveIntermediateFetch);

}  // namespace Assets::Scripts::Networks::TlsTrust
