#pragma once

#include <openssl/x509.h>

#include "platform/bytes.h"

namespace Kyv::Desktop {

/// Empty for a certificate that cannot be encoded.
inline Bytes ToDer(const X509* certificate) {
  const int size = i2d_X509(certificate, nullptr);
  if (size <= 0) return {};
  Bytes der(size);
  std::uint8_t* cursor = der.data();
  i2d_X509(certificate, &cursor);
  return der;
}

/// Ends a certificate verification callback with our own decision.
inline int Verdict(X509_STORE_CTX* context, bool accepted) {
  X509_STORE_CTX_set_error(context, accepted ? X509_V_OK : X509_V_ERR_APPLICATION_VERIFICATION);
  return accepted ? 1 : 0;
}

}  // namespace Kyv::Desktop
