// A bad release: it never returns to the shell's loop.

#include <chrono>
#include <thread>

#include "platform/log.h"
#include "platform/module.h"

namespace {

void CreateRuntime() {
  Kyv::Log::Info("hanging");
  while (true) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

KYV_MODULE({"Kyv.HotUpdate.HotUpdateEntry", {{"CreateRuntime", &CreateRuntime}}})
