/*
 * Tries certificate checks mostly on chains issued on the spot, with a clock that the tests set
 * and TLS servers that they run themselves. The fixture builds one store around a root and a
 * pinned intermediate. Its helpers ask either about an offered chain or about a leaf for a host,
 * where the system store and the live fetch are switched on separately. Fetched intermediates and
 * past successes stay in the store, so the order of calls within a test matters. The last tests
 * turn to the public functions with their built-in roots, and to a web request that the handler
 * decides.
 */
#include "networks/tls/trust_store.h"

#include <latch>

#include "desktop/curl_http_client.h"
#include "desktop/openssl_tls_client.h"
#include "desktop/x509_der.h"
#include "networks/tls/bundled_certificates.h"
#include "networks/tls/bundled_root_certificate_handler.h"
#include "networks/tls/host_match.h"
#include "platform/text.h"
#include "support/fake_host.h"
#include "support/tls_server.h"

namespace Kyv::Testing {
namespace {

using namespace Assets::Scripts::Networks::TlsTrust;
using namespace std::chrono;
using namespace std::string_literals;
using namespace SslPolicyErrors;
using testing::ElementsAre;
using testing::IsEmpty;

// Fixed, so that the limits of validity can be tried a second or a millisecond to either side.
constexpr sys_seconds Today = sys_days(2027y / March / 1);

// The real client, with a say for the test before each connection.
struct WatchedTls final : TlsClient {
  std::unique_ptr<TlsStream> Connect(const std::string& host, int port,
                                     TlsTimeouts timeouts) override {
    // The hook runs on the connecting thread and may itself call the store, so a test can slip a
    // whole second check in between a failed search and its fetch.
    if (beforeConnect) beforeConnect(timeouts);
    return real.Connect(host, port, timeouts);
  }
  bool BuildsSystemChain(ByteView der) override { return real.BuildsSystemChain(der); }

  Desktop::OpenSslTlsClient real;
  std::function<void(TlsTimeouts)> beforeConnect;
};

class Trust : public testing::Test {
 protected:
  Trust() { clock.utc = Today; }

  // Asks with chain errors reported, so that the store has to build a path itself. Behind the leaf
  // stand an empty entry and an empty SEQUENCE: wherever a test expects yes, it also shows that
  // unreadable entries are passed over and do not end the search.
  bool Chains(const Certificate& leaf, const std::vector<Certificate>& offered = {}) {
    CertificateChain chain = {leaf.der, {}, Hex("3000")};
    for (const Certificate& cert : offered) chain.push_back(cert.der);
    return store.ValidateSslStreamCertificate(leaf.der, chain, ChainErrors);
  }

  // With port 0 and both switches off, only the root, the pinned intermediate and what earlier
  // fetches taught the store can lead to a yes.
  bool Accepts(const Certificate& leaf, const std::string& host = "localhost") {
    return store.VerifyLeafCertificateForHost(leaf.der, host, 0, false, false);
  }

  bool AcceptsFetching(const Certificate& leaf, int port) {
    return store.VerifyLeafCertificateForHost(leaf.der, "localhost", port, false, true);
  }

  // Asks about the first certificate of a server that sends `chain`.
  bool AcceptsFrom(const std::vector<Certificate>& chain) {
    // The temporary server lives until the end of the full expression, so it is still up while the
    // check connects to its port.
    return AcceptsFetching(chain[0], TlsServer(chain).Port());
  }

  LogCapture log;
  FakeClock clock;
  const Certificate systemRoot =
      SelfSigned({.name = "system root", .basicConstraints = "CA:TRUE", .key = RsaKey()});
  const SystemTrust systemTrust{systemRoot};
  WatchedTls tls;
  // Holds the addresses of the clock and the TLS client, so both have to be declared above it and
  // outlive it.
  const Host::Installation installation{{.clock = &clock, .tls = &tls}};

  const Certificate root =
      SelfSigned({.name = "root", .basicConstraints = "CA:TRUE", .notBefore = Today - 24h});
  const Certificate pinned = root.IssueCa("pinned");
  // The clock is read through the lambda at each call, not copied, so a test can move the time
  // after the store has been built.
  TrustStore store{{root.Base64()}, {pinned.Base64()}, [this] { return clock.utc; }};
};

// Runs through all eight combinations of three error flags. Only 0, no error, and 4, chain errors
// alone, may pass; 5 to 7 contain the chain error too, but a second fault that a good path cannot
// make up for.
TEST_F(Trust, OnlyChainErrorsAloneAreLookedInto) {
  const Bytes leaf = pinned.IssueServer("localhost").der;
  for (int errors = 0; errors < 8; ++errors) {
    EXPECT_EQ(store.ValidateSslStreamCertificate(leaf, {}, errors), errors == 0 || errors == 4);
  }
  // Without errors the certificate is not even parsed: the byte ff would otherwise end up in the
  // log, as the next test shows. The same byte with an empty host below is turned down before
  // parsing, and empty input counts as a plain no, not as an error.
  EXPECT_TRUE(store.ValidateSslStreamCertificate(Hex("ff"), {}, None));
  EXPECT_FALSE(store.ValidateSslStreamCertificate({}, {}, ChainErrors));
  EXPECT_FALSE(store.VerifyLeafCertificateForHost({}, "host", 0, false, false));
  EXPECT_FALSE(store.VerifyLeafCertificateForHost(Hex("ff"), "", 0, false, false));
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(Trust, AnErrorIsLoggedAndAnsweredWithNo) {
  EXPECT_FALSE(store.ValidateSslStreamCertificate(Hex("ff"), {}, ChainErrors));
  // The broken Base64 does no harm here, because the texts are decoded at the first check and not
  // in the constructor. A failed set-up is not remembered either: both attempts run into it, hence
  // the two equal log lines.
  TrustStore broken({root.Base64()}, {"!"}, [] { return Today; });
  const Bytes leaf = root.IssueServer("host").der;
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(broken.VerifyLeafCertificateForHost(leaf, "host", 0, false, false));
  }
  const char* const setUp =
      "error: TlsTrust.VerifyLeafCertificateForHost error: Invalid Base64 text.";
  EXPECT_THAT(log.lines, ElementsAre("error: TlsTrust.ValidateSslStreamCertificate error: "
                                     "Invalid X.509 outer SEQUENCE",
                                     setUp, setUp));
}

// In round `count` the leaf hangs below exactly that many intermediates: in round 0 the root
// issues it, in round 6 "level 5" does. The seventh intermediate, tried in round 7, is one too
// many.
TEST_F(Trust, AChainHoldsAtMostSixIntermediates) {
  std::vector<Certificate> cas = {root};
  for (int count = 0; count <= 7; ++count) {
    EXPECT_EQ(Chains(cas.back().IssueServer("host"), cas), count <= 6) << count;
    cas.push_back(cas.back().IssueCa("level " + std::to_string(count)));
  }
}

TEST_F(Trust, EveryIssuerMustBeAValidCaThatSigned) {
  // Both ends of the validity period are inclusive, so a CA valid for the single moment `Today`
  // passes, while one second off on either side fails. The last CA bears its issuer's name and is
  // refused although the root did sign it.
  const std::pair<CertOptions, bool> cases[] = {
      {{.name = "to the second",
        .basicConstraints = "CA:TRUE",
        .notBefore = Today,
        .notAfter = Today},
       true},
      {{.name = "expired", .basicConstraints = "CA:TRUE", .notAfter = Today - 1s}, false},
      {{.name = "early", .basicConstraints = "CA:TRUE", .notBefore = Today + 1s}, false},
      {{.name = "no CA", .basicConstraints = "CA:FALSE"}, false},
      {{.name = "no constraints"}, false},
      {{.name = "root", .basicConstraints = "CA:TRUE"}, false},
  };
  for (const auto& [options, trusted] : cases) {
    const Certificate ca = root.Issue(options);
    EXPECT_EQ(Chains(ca.IssueServer("host"), {ca}), trusted) << options.name;
  }

  // A name without the key is not enough, and below, neither is the key without the exact name:
  // "Pinned" has the pinned key but differs in one capital letter.
  const Certificate impostor = RootCa("pinned");
  EXPECT_FALSE(Chains(impostor.IssueServer("host"), {impostor}));
  const Certificate otherName = SelfSigned({.name = "Pinned", .key = pinned.key});
  EXPECT_FALSE(Chains(otherName.IssueServer("host")));
  EXPECT_FALSE(Chains(root.Issue({.name = "expired leaf", .notAfter = Today - 1s})));
  clock.utc = Today - 48h;
  EXPECT_FALSE(Chains(root.IssueServer("host"))) << "The root is not valid yet.";
}

TEST_F(Trust, APathLengthCountsTheIntermediatesBelow) {
  // With a path length of 0 this CA may issue leaves but have no further CA beneath it. `below` is
  // one intermediate beneath it, which already breaks the limit.
  const Certificate limited = root.Issue({"limited", "CA:TRUE,pathlen:0"});
  const Certificate below = limited.IssueCa("below");
  EXPECT_TRUE(Chains(limited.IssueServer("host"), {limited}));
  EXPECT_FALSE(Chains(below.IssueServer("host"), {below, limited}));
}

TEST_F(Trust, TheSearchBacksOutOfADeadEnd) {
  // By way of the detour, "middle" stands too far from the leaf for its issuer's path length.
  const Certificate top = root.Issue({"top", "CA:TRUE,pathlen:2"});
  const Certificate middle = top.IssueCa("middle");
  const Certificate detour = middle.IssueCa("detour");
  // The options carry the key, so every certificate issued from them has the same name and key,
  // and either "low" verifies the leaf.
  const CertOptions low{"low", "CA:TRUE"};
  const Certificate viaDetour = detour.Issue(low);
  const Certificate leaf = viaDetour.IssueServer("host");
  // Beneath "top" stand "low", "detour" and "middle", three where two are allowed. The directly
  // issued "low" leaves just two, itself and "middle". A search that had met "middle" by the
  // detour and then struck it off for good would miss this path.
  EXPECT_FALSE(Chains(leaf, {viaDetour, detour, middle, top}));
  EXPECT_TRUE(Chains(leaf, {viaDetour, detour, middle, top, middle.Issue(low)}));
}

TEST_F(Trust, TheSearchGivesUpAfterAHundredSignatures) {
  // Each of these signs all the others.
  const CertOptions twin{"twin", "CA:TRUE"};
  std::vector<Certificate> twins;
  std::generate_n(std::back_inserter(twins), 20, [&] { return SelfSigned(twin); });
  // Paths of six out of twenty twins come to 20·19·18·17·16·15, nearly 28 million, none of which
  // ends at the root. The bound on signatures is what lets this call return.
  EXPECT_FALSE(Chains(twins[0].IssueServer("host"), twins));

  // The real path takes two checks.
  const Certificate real = root.IssueCa("ca");
  // These 98 cost one failed check each, even though they are copies of one certificate. The leaf
  // under `real` and `real` under the root make it exactly 100. One more in front makes 101, and
  // the genuine path is no longer finished.
  std::vector<Certificate> offered(98, RootCa("ca"));
  offered.push_back(real);
  EXPECT_TRUE(Chains(real.IssueServer("host"), offered));
  offered.insert(offered.begin(), RootCa("ca"));
  EXPECT_FALSE(Chains(real.IssueServer("host"), offered));
}

// The host is trimmed, loses its trailing dots and is compared without regard to case. The star
// takes one label that is not empty, and only as the whole first label. The two patterns with a
// NUL are `std::string` literals to keep what follows it: a comparison that stopped at the NUL
// would wrongly match.
TEST(HostMatch, AWildcardStandsForOneWholeLabel) {
  const struct {
    std::string pattern, host;
    bool matches;
  } cases[] = {
      {"a.test", " A.Test.. ", true},
      {"A.TEST.", "a.test", true},
      {"a.test", "b.a.test", false},
      {"*.a.test", "b.a.test", true},
      {"*.a.test", "a.test", false},
      {"*.a.test", ".a.test", false},
      {"*.a.test", "ba.test", false},
      {"*.a.test", "c.b.a.test", false},
      {"*.test", "a.test", true},
      {"b*.a.test", "bb.a.test", false},
      {"a.*.test", "a.b.test", false},
      {"*.", "a.", false},
      {".", ".", false},
      {"a.test\0.evil"s, "a.test", false},
      {"a.test", "a.test\0x"s, false},
  };
  for (const auto& c : cases) {
    // The pattern comes second, so a match must not depend on the first name in the list. The
    // common name counts only if there are no DNS names, as the check after the loop shows.
    EXPECT_EQ(MatchesHost({.SanDnsNames = {"other", c.pattern}}, c.host), c.matches) << c.pattern;
    EXPECT_EQ(MatchesHost({.CommonName = c.pattern}, c.host), c.matches) << c.pattern;
  }
  EXPECT_FALSE(MatchesHost({.CommonName = "a.test", .SanDnsNames = {"b.test"}}, "a.test"));
}

TEST_F(Trust, ASuccessIsRememberedForTenMinutesForThatHost) {
  // Once its issuer has expired, only the memory of a success can say yes.
  const Certificate ca =
      root.Issue({.name = "ca", .basicConstraints = "CA:TRUE", .notAfter = Today});
  TrustStore brief({root.Base64()}, {ca.Base64()}, [this] { return clock.utc; });
  const Bytes leaf = ca.IssueServer("a.test").der;
  const auto accepts = [&](const char* host) {
    return brief.VerifyLeafCertificateForHost(leaf, host, 0, false, false);
  };
  EXPECT_TRUE(accepts("a.test"));
  EXPECT_FALSE(accepts("b.test"));

  // One millisecond before the ten minutes are up the memory still answers, and at ten minutes
  // sharp it no longer does. It ignores the host's case but not a trailing dot: "a.test." would
  // match the certificate, yet needs a new search, which the expired issuer fails.
  clock.utc = Today + 10min - 1ms;
  EXPECT_TRUE(accepts("A.TEST"));
  EXPECT_FALSE(accepts("a.test."));
  clock.utc = Today + 10min;
  EXPECT_FALSE(accepts("a.test"));
}

TEST_F(Trust, ASuccessIsNotRememberedBeyondTheLeaf) {
  const Certificate leaf = pinned.Issue({.name = "localhost", .notAfter = Today + 1min});
  EXPECT_TRUE(Accepts(leaf));
  // Nine of the ten minutes are still to run, but the leaf's own end cuts the memory short.
  clock.utc = Today + 1min + 1ms;
  EXPECT_FALSE(Accepts(leaf));
}

TEST_F(Trust, TheLiveFetchLearnsIntermediatesWithoutFinishingAHandshake) {
  const Certificate ca = root.IssueCa("missing");
  // Were the server's own certificate learnt too, it could issue others.
  const Certificate leaf = ca.Issue({"localhost", "CA:TRUE"});
  const TlsServer server({leaf, ca, root});
  // The system store may be asked here but fetching is off, so no connection may be opened even
  // though the issuer is missing.
  EXPECT_FALSE(
      store.VerifyLeafCertificateForHost(leaf.der, "localhost", server.Port(), true, false));
  EXPECT_EQ(server.opened, 0);

  // This leaf's issuer has the right name but another key, so it stays refused. Its fetch brings
  // in the genuine "missing" all the same, which is why one connection is enough for this call and
  // the next.
  EXPECT_FALSE(AcceptsFetching(RootCa("missing").IssueServer("localhost"), server.Port()));
  EXPECT_TRUE(AcceptsFetching(leaf, server.Port()));
  ASSERT_TRUE(Eventually([&] { return server.closed == 1; }));
  EXPECT_EQ(server.handshakesCompleted, 0);
  // In TLS 1.2 the server sends its certificates in the clear before the client has to exchange
  // keys, so the client can read them and hang up.
  EXPECT_EQ(server.protocolVersion, TLS1_2_VERSION);

  EXPECT_TRUE(Accepts(ca.IssueServer("localhost")));
  EXPECT_FALSE(Accepts(leaf.IssueServer("localhost")));
}

TEST_F(Trust, OneFetchLearnsAsManyIntermediatesAsAPathCanHold) {
  std::vector<Certificate> chain = {root};
  for (int level = 0; level < 7; ++level) {
    chain.insert(chain.begin(), chain[0].IssueCa("level " + std::to_string(level)));
  }
  chain.insert(chain.begin(), chain[0].IssueServer("localhost"));
  EXPECT_FALSE(AcceptsFrom(chain));
  // The chain is now the leaf, "level 6" down to "level 0", and the root. Index 7 is "level 0",
  // the seventh after the leaf. The root issued it directly, so it would be trusted had it been
  // learnt.
  EXPECT_FALSE(Accepts(chain[7].IssueServer("localhost"))) << "The seventh was looked at.";

  chain.erase(chain.begin());
  // The leaf now takes the place of "level 6" and is issued by "level 5", which leaves six
  // intermediates.
  chain[0] = chain[1].IssueServer("localhost");
  EXPECT_TRUE(AcceptsFrom(chain));
}

TEST_F(Trust, AHostileFetchGetsNoGenuineServerRefused) {
  const Certificate real = root.IssueCa("ca");
  const Certificate leaf = real.IssueServer("localhost");
  // Copies of the real issuer's name and key, under twins that all sign each other. There are so
  // many that, whatever the order, one of them would be searched before the real one.
  const CertOptions copy{.name = "ca", .basicConstraints = "CA:TRUE", .key = real.key};
  const CertOptions twinOptions{"twin", "CA:TRUE"};
  for (int fetches = 0; fetches < 50; ++fetches) {
    const Certificate twin = SelfSigned(twinOptions);
    // The leaf's signature does check out under the copy, but the way on leads only to twins and
    // not to the root. Certificates that reach no trusted root must not be kept, or fifty rounds
    // of them would use up the signature checks.
    EXPECT_FALSE(AcceptsFrom({leaf, twin.Issue(copy), twin}));
  }
  EXPECT_TRUE(AcceptsFrom({leaf, real}));
}

TEST_F(Trust, CopiesOfAGenuineIntermediateDoNotCrowdOutItsSuccessor) {
  Certificate successor = root.IssueCa("ca");
  while (Sha256Hex(successor.der) < "8") successor = root.IssueCa("ca");

  // They differ in their signatures alone, and their digests sort first.
  Certificate copy = root.IssueCa("ca");
  const auto resigned = ReadX509(copy.der);
  const Certificate stray = RootCa("ca").IssueServer("localhost");
  for (int fetches = 0; fetches < 100;) {
    // Signing again changes the certificate in place and gives it a new digest. About half of the
    // digests start below 8, so some 200 signatures yield the hundred copies.
    X509_sign(resigned.get(), root.key.get(), EVP_sha256());
    copy.der = Desktop::ToDer(resigned.get());
    if (Sha256Hex(copy.der) > "8") continue;
    // The stray leaf is refused because another "ca" signed it, but the copy really leads to the
    // root and may be learnt. Kept one by one, a hundred copies would be tried ahead of the
    // successor and exhaust the search.
    EXPECT_FALSE(AcceptsFrom({stray, copy}));
    ++fetches;
  }
  EXPECT_TRUE(AcceptsFrom({successor.IssueServer("localhost"), successor}));
}

TEST_F(Trust, TheSearchIsRepeatedWhenAnotherCallWasFirstToLearn) {
  const Certificate ca = root.IssueCa("missing");
  tls.beforeConnect = [&, first = true](TlsTimeouts) mutable {
    // The flag is cleared before the inner call, whose own connection comes through this hook
    // again and would otherwise recurse without end.
    if (!std::exchange(first, false)) return;
    EXPECT_TRUE(AcceptsFrom({ca.IssueServer("localhost"), ca}));
  };
  // The inner call has already taught the store the issuer, so the outer fetch brings nothing new.
  // The outer call must search again nevertheless, as its first search ran before that.
  EXPECT_TRUE(AcceptsFrom({ca.IssueServer("localhost"), ca}));
}

TEST_F(Trust, TheLiveFetchGivesUpOnASilentOrAbsentPeer) {
  const Certificate leaf = root.IssueCa("missing").IssueServer("localhost");
  tls.beforeConnect = [](TlsTimeouts timeouts) {
    EXPECT_EQ(timeouts.transfer, 5s);
    EXPECT_EQ(timeouts.handshake, 20s);
  };
  // The temporary listener is closed at the end of this statement, which leaves a port number that
  // nobody listens on. 70000 lies beyond the highest port, 65535.
  const int closedPort = Listener().port;
  EXPECT_FALSE(AcceptsFetching(leaf, closedPort));
  EXPECT_FALSE(AcceptsFetching(leaf, 70000));
  const Listener silent;
  EXPECT_FALSE(AcceptsFetching(leaf, silent.port));
  EXPECT_THAT(log.lines, IsEmpty());
}

// Each refusal changes one thing about the accepted case: the host, the system switch, the issuer,
// the kind of key, its size or the hash.
TEST_F(Trust, TheSystemStoreVouchesForStrongRsaLeavesOnly) {
  const auto accepts = [&](const Certificate& leaf, const char* host = "localhost") {
    return store.VerifyLeafCertificateForHost(leaf.der, host, 0, true, false);
  };
  const CertOptions rsa{.name = "localhost", .key = RsaKey()};
  EXPECT_TRUE(accepts(systemRoot.Issue(rsa)));
  EXPECT_FALSE(accepts(systemRoot.Issue(rsa), "other.test"));
  EXPECT_FALSE(Accepts(systemRoot.Issue(rsa)));
  EXPECT_FALSE(accepts(SelfSigned(rsa)));
  EXPECT_FALSE(accepts(systemRoot.IssueServer("localhost")));

  EXPECT_FALSE(accepts(systemRoot.Issue({.name = "localhost", .key = RsaKey(512)})));
  for (const char* hash : {"MD5", "SHA1"}) {
    EXPECT_FALSE(accepts(systemRoot.Issue({.name = "localhost", .key = rsa.key, .hash = hash})))
        << hash;
  }
}

TEST_F(Trust, ManyThreadsMayBeTheFirst) {
  const Certificate ca = root.IssueCa("missing");
  const Certificate learnt = ca.IssueServer("localhost");
  const Certificate direct = pinned.IssueServer("localhost");
  const TlsServer server({learnt, ca});

  constexpr int Count = 8;
  // Holds all the threads back until the eighth arrives, so that they run into the store's first
  // set-up, and then into the fetch, together.
  std::latch together(Count);
  // Declared after the server and the latch, so the threads are joined before either is destroyed.
  std::array<std::jthread, Count> threads;
  for (std::jthread& thread : threads) {
    thread = std::jthread([&] {
      together.arrive_and_wait();
      EXPECT_TRUE(Accepts(direct));
      EXPECT_TRUE(AcceptsFetching(learnt, server.Port()));
    });
  }
}

TEST_F(Trust, ThePublicChecksGoByTheBuiltInRootsAndTheHostsClock) {
  // A bundled intermediate stands in for the leaf here, as it has a path to a built-in root. Its
  // validity starts at midnight on 13 May 2026, and its common name serves as the host.
  const Bytes ye1 = Text::FromBase64(BundledIntermediateCertsBase64[1]);
  clock.utc = sys_days(2026y / May / 13) - 1s;
  EXPECT_FALSE(ValidateSslStreamCertificate(ye1, {}, ChainErrors));
  clock.utc += 1s;
  EXPECT_TRUE(ValidateSslStreamCertificate(ye1, {}, ChainErrors));
  EXPECT_TRUE(VerifyLeafCertificateForHost(ye1, "YE1", 0, false, false));
  EXPECT_FALSE(ValidateSslStreamCertificate(root.IssueServer("host").der, {}, ChainErrors));
}

TEST_F(Trust, TheBundledHandlerDecidesAWebRequest) {
  Desktop::CurlHttpClient http;
  // Both servers' certificates come from the system root and differ in their key alone, so the
  // different outcomes come from the rule that the system store vouches for RSA leaves only.
  const auto succeeds = [&](const Key& key) {
    const TlsServer server({systemRoot.Issue({.name = "localhost", .key = key})},
                           {{"/", TlsServer::Ok("")}});
    const auto request =
        http.Send({server.Url("/"),
                   {},
                   std::make_shared<BundledRootCertificateHandler>("localhost", server.Port())});
    return Eventually([&] { return request->IsDone(); }) && request->TakeResponse().Succeeded();
  };
  EXPECT_TRUE(succeeds(RsaKey()));
  EXPECT_FALSE(succeeds(EcKey()));
}

}  // namespace
}  // namespace Kyv::Testing
