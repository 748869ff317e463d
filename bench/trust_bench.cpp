// The trust library beside OpenSSL. Both sides start from DER in every iteration.

#include <benchmark/benchmark.h>
#include <openssl/x509.h>

#include "networks/tls/bundled_certificates.h"
#include "networks/tls/chain_search.h"
#include "networks/tls/signatures.h"
#include "platform/text.h"
#include "support/pki.h"

namespace {

using namespace Assets::Scripts::Networks::TlsTrust;
using namespace Kyv;
using namespace std::chrono;

// A day on which the whole chain is valid.
constexpr sys_days Today = 2027y / January / 1;

struct Chain {
  Bytes leaf = Text::FromBase64(BundledIntermediateCertsBase64[1]);
  Bytes intermediate = Text::FromBase64(BundledIntermediateCertsBase64[0]);
  Bytes root = Text::FromBase64(BundledRootCertsBase64[1]);
};

CertList ListOf(ByteView der) { return {std::make_shared<ParsedCert>(ParsedCert::Parse(der))}; }

bool OurChain(const Chain& chain) {
  return VerifyChainToPinnedRoots(ParsedCert::Parse(chain.leaf), {ListOf(chain.root)},
                                  ListOf(chain.intermediate), Today);
}

void FreeStack(STACK_OF(X509) * stack) { sk_X509_free(stack); }

bool OpenSslChain(const Chain& chain) {
  const auto leaf = Testing::ReadX509(chain.leaf);
  const auto intermediate = Testing::ReadX509(chain.intermediate);
  const auto root = Testing::ReadX509(chain.root);

  const Owned<X509_STORE, X509_STORE_free> store(X509_STORE_new());
  X509_STORE_add_cert(store.get(), root.get());
  const Owned<STACK_OF(X509), FreeStack> untrusted(sk_X509_new_null());
  sk_X509_push(untrusted.get(), intermediate.get());

  const Owned<X509_STORE_CTX, X509_STORE_CTX_free> context(X509_STORE_CTX_new());
  X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), untrusted.get());
  X509_STORE_CTX_set_time(context.get(), 0, system_clock::to_time_t(Today));
  return X509_verify_cert(context.get()) == 1;
}

bool OurSelfSignature(const Bytes& der) {
  const ParsedCert cert = ParsedCert::Parse(der);
  return VerifySignature(cert, cert);
}

bool OpenSslSelfSignature(const Bytes& der) {
  const auto cert = Testing::ReadX509(der);
  return X509_verify(cert.get(), X509_get0_pubkey(cert.get())) == 1;
}

template <typename Input>
void Add(const char* name, bool (*verifies)(const Input&), const Input& input) {
  benchmark::RegisterBenchmark(name, [verifies, input](benchmark::State& state) {
    while (state.KeepRunning()) {
      if (!verifies(input)) state.SkipWithError("The verification failed.");
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  const Bytes rsa4096 = Text::FromBase64(BundledRootCertsBase64[0]);
  const Bytes p256 = Testing::SelfSigned({.name = "P-256"}).der;

  Add("ChainP384/Ours", OurChain, Chain());
  Add("ChainP384/OpenSsl", OpenSslChain, Chain());
  Add("Rsa4096/Ours", OurSelfSignature, rsa4096);
  Add("Rsa4096/OpenSsl", OpenSslSelfSignature, rsa4096);
  Add("EcdsaP256/Ours", OurSelfSignature, p256);
  Add("EcdsaP256/OpenSsl", OpenSslSelfSignature, p256);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
}
