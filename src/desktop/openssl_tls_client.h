#pragma once

#include <memory>
#include <mutex>

#include "platform/tls_client.h"

struct ssl_ctx_st;

namespace Kyv::Desktop {

class OpenSslTlsClient final : public TlsClient {
 public:
  std::unique_ptr<TlsStream> Connect(const std::string& host, int port,
                                     TlsTimeouts timeouts) override;
  bool BuildsSystemChain(ByteView certificateData) override;

 private:
  // Made on first use: reading the system's trust store is slow, and most runs never need it.
  ssl_ctx_st* Context();

  std::mutex mutex_;
  std::shared_ptr<ssl_ctx_st> context_;
};

}  // namespace Kyv::Desktop
