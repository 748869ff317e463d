#include "support/tls_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "platform/text.h"

namespace Kyv::Testing {
namespace {

int Listen(int socket) {
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* const generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t size = sizeof(address);
  if (bind(socket, generic, size) != 0 || listen(socket, SOMAXCONN) != 0 ||
      getsockname(socket, generic, &size) != 0) {
    throw std::runtime_error("Cannot listen on loopback.");
  }
  return ntohs(address.sin_port);
}

// For the server's threads only, so that a client that is killed by it still fails its test.
void BlockSigpipe() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// Empty once the client has gone.
std::string ReadRequestPath(SSL* ssl) {
  std::string request;
  for (char c = 0; !request.ends_with("\r\n\r\n"); request += c) {
    if (SSL_read(ssl, &c, 1) != 1) return {};
  }
  return std::string(Text::Split(request, " ").at(1));
}

}  // namespace

Listener::Listener()
    : socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port(Listen(socket)) {}

Listener::~Listener() { close(socket); }

TlsServer::Reply TlsServer::Ok(const std::string& body) {
  return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body};
}

TlsServer::TlsServer(const std::vector<Certificate>& chain, Replies replies)
    : replies_(std::move(replies)), context_(SSL_CTX_new(TLS_server_method())) {
  SSL_CTX_use_certificate(context_.get(), ReadX509(chain[0].der).get());
  SSL_CTX_use_PrivateKey(context_.get(), chain[0].key.get());
  for (const Certificate& above : std::span(chain).subspan(1)) {
    SSL_CTX_add1_chain_cert(context_.get(), ReadX509(above.der).get());
  }
  acceptor_ = std::jthread([this] { AcceptAll(); });
}

TlsServer::~TlsServer() { shutdown(listener_.socket, SHUT_RDWR); }

std::string TlsServer::Url(const std::string& path) const {
  return "https://localhost:" + std::to_string(Port()) + path;
}

void TlsServer::AcceptAll() {
  BlockSigpipe();
  std::map<int, std::jthread> connections;
  for (int socket = 0; (socket = accept4(listener_.socket, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
    ++opened;
    connections[socket] = std::jthread([this, socket] {
      const Owned<SSL, SSL_free> ssl(SSL_new(context_.get()));
      SSL_set_fd(ssl.get(), socket);
      Serve(ssl.get());
      shutdown(socket, SHUT_RDWR);
      ++closed;
    });
  }
  for (auto& [socket, thread] : connections) {
    shutdown(socket, SHUT_RDWR);
    thread.join();
    close(socket);
  }
}

void TlsServer::Serve(SSL* ssl) {
  const bool accepted = SSL_accept(ssl) == 1;
  protocolVersion = SSL_version(ssl);
  if (!accepted) return;
  ++handshakesCompleted;

  for (std::string path; !(path = ReadRequestPath(ssl)).empty();) {
    const auto reply = replies_.find(path);
    if (reply == replies_.end()) continue;
    SSL_write(ssl, reply->second.bytes.data(), static_cast<int>(reply->second.bytes.size()));
    if (reply->second.thenHangUp) break;
  }
  SSL_shutdown(ssl);
}

}  // namespace Kyv::Testing
