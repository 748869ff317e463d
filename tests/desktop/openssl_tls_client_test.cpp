/*
 * Connects the OpenSSL client to local servers and checks the handshake, the data after it and the
 * behaviour towards a bad peer. Connecting and shaking hands are separate steps, so a test can
 * reach localhost and still ask for another host name. The handshake hands the certificate, its
 * chain and the errors found to a callback, which decides whether to go on.
 */
#include "desktop/openssl_tls_client.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>

#include "support/tls_server.h"

namespace Kyv::Testing {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using namespace SslPolicyErrors;

class TlsStreams : public Test {
 protected:
  std::unique_ptr<TlsStream> Connect(const TlsServer& server) {
    return client.Connect("localhost", server.Port(), {20s, 20s});
  }

  const Certificate root = RootCa("root");
  const SystemTrust trust{root};
  Desktop::OpenSslTlsClient client;
};

TEST_F(TlsStreams, ReportsEachFlawOfACertificate) {
  const Certificate unknown = RootCa("unknown").IssueCa("ca");
  const Certificate expired = root.Issue(
      {.name = "a.test", .notAfter = std::chrono::sys_days(std::chrono::year(1999) / 1 / 1)});
  // Names match without regard to case or a final dot. A leading dot needs care, as OpenSSL's own
  // host check takes it to mean any subdomain. Flaws are flags, so the last case reports two at
  // once.
  const struct {
    std::vector<Certificate> chain;
    const char* host;
    int errors;
  } cases[] = {
      {{root.IssueServer("a.test"), root}, "A.test.", None},
      {{root.Issue({.name = "ip", .altNames = "IP:127.0.0.1"}), root}, "127.0.0.1", None},
      {{root.IssueServer("a.test"), root}, "b.test", NameMismatch},
      {{root.IssueServer("a.test"), root}, ".test", NameMismatch},
      {{expired, root}, "a.test", ChainErrors},
      {{unknown.IssueServer("a.test"), unknown}, "a.test", ChainErrors},
      {{unknown.IssueServer("a.test"), unknown}, "b.test", ChainErrors | NameMismatch},
  };
  for (const auto& c : cases) {
    const TlsServer server(c.chain);
    // Equals none of the expected values, so a callback that is not called fails the test.
    int reported = -1;
    Connect(server)->Handshake(c.host,
                               [&](ByteView leaf, const CertificateChain& chain, int errors) {
                                 EXPECT_EQ(ToBytes(leaf), c.chain[0].der);
                                 EXPECT_THAT(chain, ElementsAre(c.chain[0].der, c.chain[1].der));
                                 reported = errors;
                                 return true;
                               });
    EXPECT_EQ(reported, c.errors) << c.host;
  }
}

TEST_F(TlsStreams, TheCallbackHasTheLastWord) {
  const TlsServer server({root.IssueServer("a.test")});
  EXPECT_THROW(Connect(server)->Handshake("a.test", [](auto&&...) { return false; }), NetworkError);
  // The exception must come out with its own type, although the callback runs in the middle of the
  // handshake.
  EXPECT_THROW(
      Connect(server)->Handshake("a.test", [](auto&&...) -> bool { throw std::range_error(""); }),
      std::range_error);
}

TEST_F(TlsStreams, APeerThatDripsBytesCannotHoldAHandshake) {
  const Listener listener;
  // The third limit covers the handshake as a whole. A byte arrives about every 5 ms, so a limit
  // of 20 s for a single read would not run out.
  const auto stream = client.Connect("localhost", listener.port, {20s, 20s, 200ms});
  // Begins a record of 16 KiB, and hangs up after two thousand bytes of it.
  const std::jthread peer([&](const std::stop_token& stop) {
    const int socket = accept(listener.socket, nullptr, nullptr);
    for (const std::uint8_t byte : Hex("1603034000" + std::string(4000, '0'))) {
      // Sending all 2005 bytes would take some 10 s. The destructor of the jthread asks it to stop
      // and joins it, so this check lets the test end early.
      if (stop.stop_requested()) break;
      send(socket, &byte, 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(5ms);
    }
    close(socket);
  });
  EXPECT_EQ(ErrorOf<NetworkError>([&] { stream->Handshake("a.test", {}); }),
            "The connection timed out.");
}

TEST_F(TlsStreams, CarriesDataAndSurvivesAPeerThatHangsUp) {
  // Restores the default action, by which a write to a closed socket kills the process unless the
  // client prevents the signal.
  std::signal(SIGPIPE, SIG_DFL);
  const TlsServer server({root.IssueServer("a.test")}, {{"/", {"hello", true}}});
  const auto stream = Connect(server);
  stream->Handshake("a.test", [](auto&&...) { return true; });
  stream->Write(AsBytes("GET / HTTP/1.1\r\n\r\n"));

  std::array<std::uint8_t, 16> buffer{};
  EXPECT_EQ(Str(std::span(buffer).first(stream->Read(buffer))), "hello");
  // Zero bytes mean the end of the stream, which is not an error.
  EXPECT_EQ(stream->Read(buffer), 0U);

  // The first write to fail meets a reset; the second is the one that would raise SIGPIPE.
  const auto writeFails = [&] {
    return ErrorOf<NetworkError>([&] { stream->Write(buffer); }) != "<no error>";
  };
  // Writes may succeed until the reset has arrived, hence the repetition.
  EXPECT_TRUE(Eventually(writeFails));
  EXPECT_TRUE(writeFails());
}

}  // namespace
}  // namespace Kyv::Testing
