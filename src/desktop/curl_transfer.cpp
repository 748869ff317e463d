#include "desktop/curl_transfer.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <utility>

#include "desktop/x509_der.h"
#include "platform/large_buffer.h"
#include "platform/log.h"

namespace Kyv::Desktop {
namespace {

constexpr long MaxRedirects = 10;
constexpr long NoContent = 204;
constexpr long FirstErrorStatus = 400;
// Room for the announced length spares a large body its copies, but the server's word is taken
// only so far.
constexpr curl_off_t MaxReservedBytes = curl_off_t{512} << 20;

int AskHandler(X509_STORE_CTX* context, void* handler) {
  bool accepted = false;
  Log::Guarded([&] {
    accepted = static_cast<CertificateHandler*>(handler)->ValidateCertificate(
        ToDer(X509_STORE_CTX_get0_cert(context)));
  });
  return Verdict(context, accepted);
}

}  // namespace

CURL* CurlTransfer::Open() {
  try {
    handle_.emplace();
    Configure();
    return handle_->Get();
  } catch (const std::exception& error) {
    handle_.reset();
    response_.error = error.what();
    finished_ = true;
    return nullptr;
  }
}

void CurlTransfer::Configure() {
  if (get_.url.find('\0') != std::string::npos) throw std::invalid_argument("Malformed URL");
  handle_->Set(CURLOPT_URL, get_.url.c_str());
  handle_->Set(CURLOPT_ERRORBUFFER, errorText_.data());
  handle_->Set(CURLOPT_TIMEOUT_MS, static_cast<long>(get_.timeout.count()));
  // This goes by the announced length alone. `Append` counts what comes.
  handle_->Set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t{get_.maxBodyBytes});

  // Over HTTP/2, libcurl 7.88 fails a request that crosses the server's notice that it retires the
  // connection, multiplexed or not. Over HTTP/1.1 it sends such a request again.
  handle_->Set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});

  handle_->Set(CURLOPT_PROTOCOLS_STR, "https,file");
  handle_->Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  handle_->Set(CURLOPT_FOLLOWLOCATION, 1L);
  handle_->Set(CURLOPT_MAXREDIRS, MaxRedirects);

  const curl_write_callback onData = [](char* data, size_t, size_t size, void* self) -> size_t {
    try {
      const bool taken = static_cast<CurlTransfer*>(self)->Append(AsBytes({data, size}));
      return taken ? size : CURL_WRITEFUNC_ERROR;
    } catch (const std::exception&) {
      return CURL_WRITEFUNC_ERROR;
    }
  };
  handle_->Set(CURLOPT_WRITEFUNCTION, onData);
  handle_->Set(CURLOPT_WRITEDATA, this);

  const curl_xferinfo_callback stopIfCancelled = [](void* self, auto...) {
    return static_cast<CurlTransfer*>(self)->IsCancelled() ? 1 : 0;
  };
  handle_->Set(CURLOPT_XFERINFOFUNCTION, stopIfCancelled);
  handle_->Set(CURLOPT_XFERINFODATA, this);
  handle_->Set(CURLOPT_NOPROGRESS, 0L);

  if (get_.certificateHandler) {
    TrustHandler();
  } else {
    TrustSystemStore();
  }
}

void CurlTransfer::TrustSystemStore() {
  const char* const bundle = std::getenv("SSL_CERT_FILE");
  if (bundle && *bundle) handle_->Set(CURLOPT_CAINFO, bundle);
  // The folder repeats the bundle, and only a bundle alone is parsed once for all connections.
  handle_->Set(CURLOPT_CAPATH, nullptr);
}

// Verifying the peer stays on, so that the handler's "no" breaks off the handshake.
void CurlTransfer::TrustHandler() {
  const curl_ssl_ctx_callback install = [](CURL*, void* context, void* handler) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), AskHandler, handler);
    return CURLE_OK;
  };
  handle_->Set(CURLOPT_SSL_CTX_FUNCTION, install);
  handle_->Set(CURLOPT_SSL_CTX_DATA, get_.certificateHandler.get());
  handle_->Set(CURLOPT_SSL_VERIFYHOST, 0L);
  handle_->Set(CURLOPT_CAINFO, nullptr);
  handle_->Set(CURLOPT_CAPATH, nullptr);
}

bool CurlTransfer::Append(ByteView data) {
  const std::size_t size = body_.size() + data.size();
  outgrewLimit_ = std::cmp_greater(size, get_.maxBodyBytes);
  if (outgrewLimit_) return false;

  if (body_.empty()) {
    curl_off_t length = 0;
    curl_easy_getinfo(handle_->Get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    expected_ = length;
    body_.reserve(std::clamp<curl_off_t>(length, 0, MaxReservedBytes));
    PrepareToFill(body_.data(), body_.capacity());
  }
  // Doubling from any other size could copy a body just short of its limit, and so hold it twice.
  if (size > body_.capacity()) body_.reserve(std::bit_ceil(size));
  body_.insert(body_.end(), data.begin(), data.end());
  received_ = std::ssize(body_);
  return true;
}

void CurlTransfer::Finish(CURLcode result) {
  long status = 0;
  curl_easy_getinfo(handle_->Get(), CURLINFO_RESPONSE_CODE, &status);
  response_.status = static_cast<int>(status);

  if (result == CURLE_FILESIZE_EXCEEDED || outgrewLimit_) {
    response_.error =
        "The response is larger than the limit of " + std::to_string(get_.maxBodyBytes) + " bytes";
  } else if (result != CURLE_OK) {
    response_.error = errorText_[0] ? errorText_.data() : curl_easy_strerror(result);
  } else if (status >= FirstErrorStatus) {
    response_.error = "The server answered with status " + std::to_string(status);
  } else if (status != NoContent) {
    response_.body = std::move(body_);
  }
  handle_.reset();
  finished_ = true;
}

float CurlTransfer::Progress() const {
  const std::int64_t expected = expected_;
  if (expected <= 0) return 0;
  return std::min(static_cast<float>(received_) / static_cast<float>(expected), 1.0F);
}

}  // namespace Kyv::Desktop
