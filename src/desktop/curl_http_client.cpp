#include "desktop/curl_http_client.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "desktop/curl_transfer.h"

namespace Kyv::Desktop {

class CurlHttpClient::Engine {
 public:
  using Transfer = std::shared_ptr<CurlTransfer>;

  Engine() {
    if (!multi_) throw std::runtime_error("Cannot start the HTTP client.");
    thread_ = std::jthread([this](const std::stop_token& stop) { RunShared(stop); });
  }

  void StartShared(Transfer transfer) {
    {
      const std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(transfer));
    }
    Wake();
  }

  void StartAlone(const Transfer& transfer) {
    const std::lock_guard lock(loneMutex_);
    lone_.remove_if([](const Lone& lone) { return lone.transfer->IsFinished(); });
    lone_.push_back({transfer, std::jthread([this, transfer] {
                       if (CURL* handle = transfer->Open()) {
                         transfer->Finish(curl_easy_perform(handle));
                       }
                       CountEvent();
                     })});
  }

  void Wake() { curl_multi_wakeup(multi_.get()); }

  // Leaves every transfer finished and no thread running.
  void Stop() {
    thread_.request_stop();
    Wake();
    thread_.join();

    const std::lock_guard lock(loneMutex_);
    for (const Lone& lone : lone_) lone.transfer->Cancel();
    lone_.clear();
  }

  void CountEvent() {
    {
      const std::lock_guard lock(mutex_);
      ++eventCount_;
    }
    eventCounted_.notify_all();
  }

  std::uint64_t EventCount() {
    const std::lock_guard lock(mutex_);
    return eventCount_;
  }

  void WaitForEventAfter(std::uint64_t count, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    eventCounted_.wait_until(lock, deadline, [&] { return eventCount_ > count; });
  }

 private:
  struct Lone {
    Transfer transfer;
    std::jthread thread;
  };

  void RunShared(const std::stop_token& stop) {
    // Only an upper bound: traffic, a time-out or `Wake` ends the wait sooner.
    constexpr int IdleMilliseconds = 10'000;
    while (!stop.stop_requested()) {
      Admit();
      int count = 0;
      curl_multi_perform(multi_.get(), &count);
      while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &count)) {
        Finish(message->easy_handle, message->data.result);
      }
      curl_multi_poll(multi_.get(), nullptr, 0, IdleMilliseconds, nullptr);
    }
    Admit();
    while (!running_.empty()) Finish(running_.begin()->first, CURLE_ABORTED_BY_CALLBACK);
  }

  void Admit() {
    std::unique_lock lock(mutex_);
    std::vector<Transfer> admitted = std::exchange(incoming_, {});
    lock.unlock();

    for (Transfer& transfer : admitted) {
      CURL* const handle = transfer->Open();
      if (!handle) {
        CountEvent();
        continue;
      }
      running_[handle] = std::move(transfer);
      if (curl_multi_add_handle(multi_.get(), handle) != CURLM_OK) {
        Finish(handle, CURLE_FAILED_INIT);
      }
    }
  }

  void Finish(CURL* handle, CURLcode result) {
    curl_multi_remove_handle(multi_.get(), handle);
    running_.extract(handle).mapped()->Finish(result);
    CountEvent();
  }

  const Owned<CURLM, curl_multi_cleanup> multi_{curl_multi_init()};
  // Touched by the shared thread alone.
  std::unordered_map<CURL*, Transfer> running_;

  std::mutex mutex_;
  std::vector<Transfer> incoming_;
  std::uint64_t eventCount_ = 0;
  std::condition_variable eventCounted_;

  std::mutex loneMutex_;
  std::list<Lone> lone_;

  std::jthread thread_;
};

class CurlHttpClient::Request final : public HttpRequest {
 public:
  Request(std::shared_ptr<Engine> engine, Engine::Transfer transfer)
      : engine_(std::move(engine)), transfer_(std::move(transfer)) {}

  ~Request() override {
    Abort();
    engine_->CountEvent();
  }

  bool IsDone() const override { return aborted_ || transfer_->IsFinished(); }
  float Progress() const override { return transfer_->Progress(); }
  std::int64_t BytesReceived() const override { return transfer_->BytesReceived(); }

  void Abort() override {
    if (IsDone()) return;
    aborted_ = true;
    transfer_->Cancel();
    engine_->Wake();
  }

  HttpResponse TakeResponse() override {
    if (!IsDone()) throw std::logic_error("The request is not done yet.");
    return aborted_ ? HttpResponse{.error = "Request aborted"} : transfer_->TakeResponse();
  }

 private:
  const std::shared_ptr<Engine> engine_;
  const Engine::Transfer transfer_;
  bool aborted_ = false;
};

CurlHttpClient::CurlHttpClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  engine_ = std::make_shared<Engine>();
}

CurlHttpClient::~CurlHttpClient() { engine_->Stop(); }

std::unique_ptr<HttpRequest> CurlHttpClient::Send(HttpGet get) {
  const bool alone = get.certificateHandler != nullptr;
  const auto transfer = std::make_shared<CurlTransfer>(std::move(get));
  if (alone) {
    engine_->StartAlone(transfer);
  } else {
    engine_->StartShared(transfer);
  }
  return std::make_unique<Request>(engine_, transfer);
}

std::uint64_t CurlHttpClient::EventCount() const { return engine_->EventCount(); }

void CurlHttpClient::WaitForEventAfter(std::uint64_t count,
                                       std::chrono::steady_clock::time_point deadline) const {
  engine_->WaitForEventAfter(count, deadline);
}

}  // namespace Kyv::Desktop
