#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/http.h"

namespace Kyv::Desktop {

/// GETs of `https:` and `file:` URLs. They run on one background thread and share its connections.
/// A request with a certificate handler gets a thread and connections of its own, so that a slow
/// handler holds up nothing else and its verdict counts for no other request.
class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient();
  /// Aborts the requests that are still going. They stay safe to use.
  ~CurlHttpClient() override;

  std::unique_ptr<HttpRequest> Send(HttpGet get) override;

  /// Rises whenever a request finishes or is released: whenever a task may be able to go on.
  std::uint64_t EventCount() const;
  /// Returns once `EventCount` has passed `count`, or at the deadline.
  void WaitForEventAfter(std::uint64_t count, std::chrono::steady_clock::time_point deadline) const;

 private:
  class Engine;
  class Request;

  std::shared_ptr<Engine> engine_;
};

}  // namespace Kyv::Desktop
