/*
 * Runs the libcurl client against a local TLS server whose root certificate the fixture makes
 * trusted. A request is sent, polled until it is done and then emptied of its response, which
 * holds either a body or a reason for the failure. The paths of the server stand for the ways a
 * transfer can go, from a plain body to redirects, oversized bodies and broken connections. The
 * later tests cover aborting, the client's lifetime, file URLs and certificate handlers.
 */
#include "desktop/curl_http_client.h"

#include "support/tls_server.h"

namespace Kyv::Testing {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using namespace std::string_literals;

// The text may carry headers after the status, as the redirects do with Location.
TlsServer::Reply Status(const std::string& lines) {
  return {"HTTP/1.1 " + lines + "\r\nContent-Length: 0\r\n\r\n"};
}

struct Handler final : CertificateHandler {
  explicit Handler(std::function<bool(ByteView)> verdict) : decide(std::move(verdict)) {}
  bool ValidateCertificate(ByteView certificateData) override { return decide(certificateData); }
  std::function<bool(ByteView)> decide;
};

class Http : public Test {
 protected:
  static HttpResponse Await(HttpRequest& request) {
    EXPECT_TRUE(Eventually([&] { return request.IsDone(); }));
    return request.TakeResponse();
  }
  HttpResponse Get(HttpGet get) { return Await(*client.Send(std::move(get))); }

  // The order counts: trust and server are made from root, and the client, declared last, is
  // destroyed while the server still exists.
  const Certificate root = RootCa("root");
  const SystemTrust trust{root};
  // Promises 8 bytes and sends 4, which serves both the transfer that is cut off and the one that
  // stalls.
  const std::string half = "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nhalf";
  const TlsServer server{{root.IssueServer("localhost")},
                         {{"/ok", TlsServer::Ok("body")},
                          {"/empty", TlsServer::Ok("")},
                          {"/none", Status("204 No Content")},
                          {"/bad", Status("400 Bad Request")},
                          {"/moved", Status("302 Found\r\nLocation: /ok")},
                          {"/loop", Status("302 Found\r\nLocation: /loop")},
                          {"/plain", Status("302 Found\r\nLocation: http://localhost:1/ok")},
                          {"/local", Status("302 Found\r\nLocation: file:///etc/passwd")},
                          {"/announced", {"HTTP/1.1 200 OK\r\nContent-Length: 1073741825\r\n\r\n"}},
                          {"/unannounced", {"HTTP/1.1 200 OK\r\n\r\n" + std::string(50'001, 'x')}},
                          {"/cut", {half, true}},
                          {"/stall", {half}}}};
  Desktop::CurlHttpClient client;
};

TEST_F(Http, FetchesOverOneConnection) {
  for (const char* path : {"/ok", "/moved"}) {
    // The limit equals the size of the body, so a body of exactly 4 bytes must pass.
    const HttpResponse response = Get({.url = server.Url(path), .maxBodyBytes = 4});
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, ToBytes(AsBytes("body")));
  }
  EXPECT_EQ(Get({server.Url("/empty")}).body, Bytes());
  EXPECT_EQ(Get({server.Url("/none")}).body, std::nullopt);
  // Four calls and the redirect behind /moved make five requests, and all of them share one
  // connection.
  EXPECT_EQ(server.opened, 1);
}

TEST_F(Http, AFailureHasAReasonAndNoBody) {
  const TlsServer untrusted({RootCa("other").IssueServer("localhost")});
  const TlsServer misnamed({root.IssueServer("other.test")});
  // A status that has arrived is kept when the transfer fails later, and 0 means that no response
  // came. The announced length is one byte over the default limit, and the unannounced body is one
  // over its own limit of 50000. The s suffix keeps the text behind the NUL; a URL that ended
  // there would be the working /ok.
  const struct {
    HttpGet get;
    const char* reason;
    int status;
  } cases[] = {
      {{server.Url("/bad")}, "status 400", 400},
      {{server.Url("/cut")}, "4 bytes remaining", 200},
      {{server.Url("/announced"), 10s}, "larger than the limit of 1073741824 bytes", 200},
      {{server.Url("/unannounced"), 10s, nullptr, 50'000},
       "larger than the limit of 50000 bytes",
       200},
      {{server.Url("/loop")}, "redirects", 302},
      {{server.Url("/plain")}, "\"http\" not supported", 302},
      {{server.Url("/local")}, "\"file\" not supported", 302},
      {{server.Url("/unanswered"), 200ms}, "time", 0},
      {{server.Url("/ok\0x"s)}, "Malformed", 0},
      {{untrusted.Url("/ok")}, "certificate problem", 0},
      {{misnamed.Url("/ok")}, "host name", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.get.url);
    const HttpResponse response = Get(c.get);
    EXPECT_THAT(response.error, HasSubstr(c.reason));
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, std::nullopt);
  }
}

TEST_F(Http, AStalledRequestShowsItsProgressAndCanBeAborted) {
  const auto request = client.Send({server.Url("/stall")});
  ASSERT_TRUE(Eventually([&] { return request->BytesReceived() == 4; }));
  // 4 of the 8 promised bytes have arrived.
  EXPECT_EQ(request->Progress(), 0.5F);
  EXPECT_FALSE(request->IsDone());

  request->Abort();
  EXPECT_FALSE(request->TakeResponse().Succeeded());
  // The server has to see the connection close, so marking the request as failed is not enough for
  // an abort.
  EXPECT_TRUE(Eventually([&] { return server.closed == 1; }, 5s));
}

TEST_F(Http, ARequestMayOutliveItsClient) {
  // The temporary client is destroyed at the end of this statement, with the transfer unfinished.
  // The request must then yield a failure instead of waiting for the other 4 bytes.
  const auto request = Desktop::CurlHttpClient().Send({server.Url("/stall")});
  EXPECT_FALSE(request->TakeResponse().Succeeded());
}

TEST_F(Http, ReadsFileUrls) {
  const TempFolder folder;
  Put(folder / "a b", "packed");
  EXPECT_EQ(Get({Files::ToUri(folder / "a b")}).body, ToBytes(AsBytes("packed")));
  EXPECT_FALSE(Get({Files::ToUri(folder / "none")}).Succeeded());
}

TEST_F(Http, AHandlersVerdictCountsForItsOwnRequestOnly) {
  const Certificate stranger = SelfSigned({"stranger"});
  const TlsServer untrusted({stranger}, {{"/ok", TlsServer::Ok("body")}});
  const auto pin =
      std::make_shared<Handler>([&](ByteView der) { return ToBytes(der) == stranger.der; });

  EXPECT_TRUE(Get({untrusted.Url("/ok"), {}, pin}).Succeeded());
  // The connection that the pin accepted must not be reused here, as the request would then
  // succeed without a trusted certificate.
  EXPECT_FALSE(Get({untrusted.Url("/ok")}).Succeeded());
  // Nor does an open, trusted connection get a request past its handler.
  EXPECT_TRUE(Get({server.Url("/ok")}).Succeeded());
  EXPECT_FALSE(Get({server.Url("/ok"), {}, pin}).Succeeded());

  // An exception from a handler counts as a refusal and ends up in the response.
  const auto broken =
      std::make_shared<Handler>([](ByteView) -> bool { throw std::runtime_error("broken"); });
  EXPECT_FALSE(Get({server.Url("/ok"), {}, broken}).Succeeded());
}

TEST_F(Http, AHandlerThatBlocksHoldsUpNothingElse) {
  std::atomic<bool> asked = false;
  std::atomic<bool> mayAnswer = false;
  const auto slow = client.Send({server.Url("/ok"), {}, std::make_shared<Handler>([&](ByteView) {
                                   asked = true;
                                   return Eventually([&] { return mayAnswer.load(); });
                                 })});
  // Without this wait the second request could finish before the handler had begun to block.
  ASSERT_TRUE(Eventually([&] { return asked.load(); }));
  EXPECT_TRUE(Get({server.Url("/ok")}).Succeeded());
  mayAnswer = true;
  EXPECT_TRUE(Await(*slow).Succeeded());
}

}  // namespace
}  // namespace Kyv::Testing
