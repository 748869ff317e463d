#include <cstdlib>

#include "core/boot/bootstrap.h"
#include "core/boot/runtime_key_bootstrap.h"
#include "desktop/desktop_host.h"
#include "platform/log.h"

int main() {
  using namespace Kyv;
  try {
    Desktop::DesktopHost host(Desktop::ExecutableFolder());
    Log::Guarded(Core::RuntimeKeyBootstrap::InitOnLoad);
    Core::Bootstrap entry;
    host.Run(entry);
    return EXIT_SUCCESS;
  } catch (...) {
    Log::Exception(CurrentErrorMessage());
    return EXIT_FAILURE;
  }
}
