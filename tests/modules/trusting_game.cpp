// Calls the trust library, which only the shell's binary holds, and then fails to start.

#include <stdexcept>

#include "networks/tls/tls_trust.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/module.h"

namespace {

using namespace Kyv;
namespace TlsTrust = Assets::Scripts::Networks::TlsTrust;

// Connects to the same server each time and varies just the name that its certificate is checked
// against. The handshake reports a mismatch as a NetworkError.
void Report(const std::string& targetHost) {
  constexpr std::chrono::seconds Patience{20};
  try {
    Host::Tls()
        .Connect("localhost", 18443, {Patience, Patience})
        ->Handshake(targetHost, TlsTrust::ValidateSslStreamCertificate);
    Log::Info("trusted as " + targetHost);
  } catch (const NetworkError&) {
    Log::Info("refused as " + targetHost);
  }
}

void InitializeRuntimeInitializers() {
  Report("localhost");
  Report("other.test");
  // These bytes are no certificate, so the library logs a format error, and the module goes on to
  // CreateRuntime.
  TlsTrust::VerifyLeafCertificateForHost(AsBytes("junk"), "localhost", 18443, false, false);
}

// The shell logs this message, which the test waits for as the end.
void CreateRuntime() { throw std::runtime_error("no game here"); }

}  // namespace

KYV_MODULE({"Kyv.HotUpdate.HotUpdateEntry",
            {{"InitializeRuntimeInitializers", &InitializeRuntimeInitializers},
             {"CreateRuntime", &CreateRuntime}}})
