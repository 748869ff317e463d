#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace Kyv {

class NetworkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What the system has against a server's certificate, as flags.
namespace SslPolicyErrors {
constexpr int None = 0;
constexpr int NoCertificate = 1;
constexpr int NameMismatch = 2;
constexpr int ChainErrors = 4;
}  // namespace SslPolicyErrors

/// Certificates in DER, from the server's own upwards, as far as the system could link them.
using CertificateChain = std::vector<Bytes>;

/// Has the last word on a server's certificate.
using CertificateCallback =
    std::function<bool(ByteView certificate, const CertificateChain& chain, int sslPolicyErrors)>;

/// TLS 1.2 over a TCP connection, without client certificates or revocation checks. Every
/// operation blocks, and throws `NetworkError` when it fails or times out.
class TlsStream {
 public:
  virtual ~TlsStream() = default;

  virtual void Handshake(const std::string& targetHost, const CertificateCallback& accepts) = 0;
  virtual void Write(ByteView data) = 0;
  /// Returns how many bytes came; zero once the peer has closed the stream.
  virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
};

struct TlsTimeouts {
  /// For resolving the name and connecting.
  std::chrono::milliseconds connect;
  /// For each send and each receive.
  std::chrono::milliseconds transfer;
  /// For the whole handshake, which a peer could otherwise drag out a byte at a time.
  std::chrono::milliseconds handshake = std::chrono::seconds(20);
};

class TlsClient {
 public:
  virtual ~TlsClient() = default;

  /// Opens the TCP connection; throws `NetworkError`.
  virtual std::unique_ptr<TlsStream> Connect(const std::string& host, int port,
                                             TlsTimeouts timeouts) = 0;

  /// Whether a chain builds from the certificate to the system's trust store, at the current time
  /// and without revocation checks. Its keys and hashes must be as strong as a handshake demands.
  virtual bool BuildsSystemChain(ByteView certificateData) = 0;
};

}  // namespace Kyv
