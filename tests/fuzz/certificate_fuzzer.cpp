// Any bytes must give a record or a format error, and any record must be safe to check.

#include "networks/tls/host_match.h"
#include "networks/tls/signatures.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Assets::Scripts::Networks::TlsTrust;

  ParsedCert cert;
  try {
    cert = ParsedCert::Parse({data, size});
  } catch (const Kyv::FormatError&) {
    return 0;
  }
  MatchesHost(cert, "www.example.com");
  // As its own issuer, so that the input chooses the key as well as the signature.
  VerifySignature(cert, cert);
  return 0;
}
