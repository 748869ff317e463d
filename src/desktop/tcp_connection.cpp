#include "desktop/tcp_connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace Kyv::Desktop {
namespace {

// The host is set as one component, so nothing in it can pass for a user, a port or a path.
std::string AddressOf(const std::string& host, int port) {
  const bool isIpv6 = host.find(':') != std::string::npos;
  const std::string name = isIpv6 ? "[" + host + "]" : host;
  const Owned<CURLU, curl_url_cleanup> url(curl_url());
  char* text = nullptr;
  if (host.empty() || host.find('\0') != std::string::npos ||
      curl_url_set(url.get(), CURLUPART_SCHEME, "http", 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, name.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PORT, std::to_string(port).c_str(), 0) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) {
    throw NetworkError("Invalid host or port.");
  }
  return Owned<char, curl_free>(text).get();
}

}  // namespace

// libcurl only connects here, and speaks no HTTP: it puts the name lookup and the attempts at each
// address under one deadline.
TcpConnection::TcpConnection(const std::string& host, int port, TlsTimeouts timeouts)
    : timeout_(timeouts.transfer) {
  owner_.Set(CURLOPT_URL, AddressOf(host, port).c_str());
  owner_.Set(CURLOPT_CONNECT_ONLY, 1L);
  owner_.Set(CURLOPT_PROXY, "");
  owner_.Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));

  CURLcode result = curl_easy_perform(owner_.Get());
  if (result == CURLE_OK) result = curl_easy_getinfo(owner_.Get(), CURLINFO_ACTIVESOCKET, &socket_);
  if (result != CURLE_OK) throw NetworkError(curl_easy_strerror(result));
  if (socket_ < 0) throw NetworkError("The peer closed the connection.");
}

std::size_t TcpConnection::WhenReady(short event, Deadline deadline, auto operation) {
  using namespace std::chrono;
  deadline = std::min(deadline, steady_clock::now() + timeout_);
  // The time comes first, since a peer that never pauses must not escape it either.
  for (auto now = steady_clock::now(); now < deadline; now = steady_clock::now()) {
    const ssize_t count = operation();
    if (count >= 0) return count;
    if (errno != EAGAIN && errno != EINTR) {
      throw NetworkError(std::generic_category().message(errno));
    }

    pollfd watched{socket_, event, 0};
    poll(&watched, 1, static_cast<int>(ceil<milliseconds>(deadline - now).count()));
  }
  throw NetworkError("The connection timed out.");
}

std::size_t TcpConnection::Send(ByteView data, Deadline deadline) {
  return WhenReady(POLLOUT, deadline, [&] {
    return send(socket_, data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  });
}

std::size_t TcpConnection::Receive(std::span<std::uint8_t> buffer, Deadline deadline) {
  return WhenReady(POLLIN, deadline,
                   [&] { return recv(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT); });
}

}  // namespace Kyv::Desktop
