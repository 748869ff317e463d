#pragma once

#include <chrono>
#include <span>
#include <string>

#include "desktop/curl_handle.h"
#include "platform/tls_client.h"

namespace Kyv::Desktop {

/// A TCP connection on which every wait is bounded. Its operations throw `NetworkError`.
class TcpConnection {
 public:
  /// When an operation must have ended, however much of its own time-out is left.
  using Deadline = std::chrono::steady_clock::time_point;

  TcpConnection(const std::string& host, int port, TlsTimeouts timeouts);

  /// Returns how many bytes went out. A peer that has hung up is an error, never a signal.
  std::size_t Send(ByteView data, Deadline deadline);
  /// Returns how many bytes came; zero once the peer has closed its side.
  std::size_t Receive(std::span<std::uint8_t> buffer, Deadline deadline);

 private:
  std::size_t WhenReady(short event, Deadline deadline, auto operation);

  CurlHandle owner_;
  int socket_ = -1;
  std::chrono::milliseconds timeout_;
};

}  // namespace Kyv::Desktop
