#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/pki.h"
#include "support/sandbox.h"

namespace Kyv::Testing {

/// A port on loopback. Until someone accepts, it is a peer that connects and says nothing.
class Listener {
 public:
  Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener();

  const int socket;
  const int port;
};

/// A real TLS server on loopback that answers HTTP requests with the bytes it was given.
class TlsServer {
 public:
  struct Reply {
    std::string bytes;
    bool thenHangUp = false;
  };
  /// By path. Any other request gets no answer at all.
  using Replies = std::map<std::string, Reply>;

  static Reply Ok(const std::string& body);

  /// `chain` begins with the server's own certificate.
  explicit TlsServer(const std::vector<Certificate>& chain, Replies replies = {});
  ~TlsServer();

  int Port() const { return listener_.port; }
  std::string Url(const std::string& path) const;

  std::atomic<int> opened = 0;
  std::atomic<int> closed = 0;
  std::atomic<int> handshakesCompleted = 0;
  std::atomic<int> protocolVersion = 0;

 private:
  void AcceptAll();
  void Serve(SSL* ssl);

  const Replies replies_;
  const Owned<SSL_CTX, SSL_CTX_free> context_;
  const Listener listener_;
  std::jthread acceptor_;
};

/// Makes one certificate the whole of the system's trust store.
class SystemTrust {
 public:
  explicit SystemTrust(const Certificate& root) { Put(folder_ / "roots.pem", root.Pem()); }

 private:
  TempFolder folder_;
  ScopedEnv file_{"SSL_CERT_FILE", folder_ / "roots.pem"};
  ScopedEnv noProxy_{"no_proxy", "*"};
};

}  // namespace Kyv::Testing
