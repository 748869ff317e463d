#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/task.h"

namespace Kyv {

/// Decides on a server's certificate in place of the system's checks, that of the host name
/// included. It is called on a background thread and may block.
class CertificateHandler {
 public:
  virtual ~CertificateHandler() = default;
  virtual bool ValidateCertificate(ByteView certificateData) = 0;
};

struct HttpGet {
  std::string url;
  /// For the whole request. Zero is no limit.
  std::chrono::milliseconds timeout{0};
  std::shared_ptr<CertificateHandler> certificateHandler;
  /// The request fails once its body is announced as, or has grown, larger than this.
  std::int64_t maxBodyBytes = std::int64_t{1} << 30;
};

struct HttpResponse {
  /// Why the request failed; empty when it succeeded. A status of 400 or above is a failure.
  std::string error;
  /// Zero when no answer came.
  int status = 0;
  /// Absent after a failure, and when the server says that there is no content.
  std::optional<Bytes> body;

  bool Succeeded() const { return error.empty(); }
};

/// A request that has been sent. Destroying it releases it, aborting it if need be.
class HttpRequest : public AsyncOperation {
 public:
  /// From 0 to 1; it stays 0 while the length is unknown.
  virtual float Progress() const = 0;
  virtual std::int64_t BytesReceived() const = 0;
  /// Ends the request as a failure, unless it is done already.
  virtual void Abort() = 0;
  /// Hands the response over. Call it once, when the request is done.
  virtual HttpResponse TakeResponse() = 0;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// The request goes on in the background, whatever the frame rate.
  virtual std::unique_ptr<HttpRequest> Send(HttpGet get) = 0;
};

}  // namespace Kyv
