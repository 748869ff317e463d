#pragma once

#include <array>
#include <atomic>
#include <optional>

#include "desktop/curl_handle.h"
#include "platform/http.h"

namespace Kyv::Desktop {

/// One GET, shared by the thread that runs it and the request that watches it.
class CurlTransfer {
 public:
  explicit CurlTransfer(HttpGet get) : get_(std::move(get)) {}

  // For the thread that runs it.

  /// Sets up the handle to run. Null, with the transfer failed, when that is not possible.
  CURL* Open();
  /// Frees the handle and publishes the response.
  void Finish(CURLcode result);

  // For any thread.

  void Cancel() { cancelled_ = true; }
  bool IsCancelled() const { return cancelled_; }
  bool IsFinished() const { return finished_; }
  std::int64_t BytesReceived() const { return received_; }
  float Progress() const;
  /// Once it has finished.
  HttpResponse TakeResponse() { return std::move(response_); }

 private:
  void Configure();
  void TrustSystemStore();
  void TrustHandler();
  bool Append(ByteView data);

  const HttpGet get_;
  std::array<char, CURL_ERROR_SIZE> errorText_{};
  std::optional<CurlHandle> handle_;
  Bytes body_;
  bool outgrewLimit_ = false;
  HttpResponse response_;

  std::atomic<std::int64_t> received_ = 0;
  std::atomic<std::int64_t> expected_ = 0;
  std::atomic<bool> cancelled_ = false;
  std::atomic<bool> finished_ = false;
};

}  // namespace Kyv::Desktop
