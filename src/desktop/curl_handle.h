#pragma once

#include <curl/curl.h>

#include <stdexcept>

#include "platform/owned.h"

namespace Kyv::Desktop {

/// One transfer's handle, with the options that all of ours share.
class CurlHandle {
 public:
  CurlHandle() {
    if (!handle_) throw std::bad_alloc();
    Set(CURLOPT_NOSIGNAL, 1L);
    // Or a time-out would still have to wait for a name lookup that hangs.
    Set(CURLOPT_QUICK_EXIT, 1L);
  }

  /// An option that is not taken is an error, since some of them are what makes a transfer safe.
  void Set(CURLoption option, auto value) {
    const CURLcode result = curl_easy_setopt(Get(), option, value);
    if (result != CURLE_OK) throw std::runtime_error(curl_easy_strerror(result));
  }

  CURL* Get() const { return handle_.get(); }

 private:
  Owned<CURL, curl_easy_cleanup> handle_{curl_easy_init()};
};

}  // namespace Kyv::Desktop
