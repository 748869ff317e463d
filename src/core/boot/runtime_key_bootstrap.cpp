#include "core/boot/runtime_key_bootstrap.h"

#include "platform/built_in_resources.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/obfuscator.h"

namespace Kyv::Core::RuntimeKeyBootstrap {

void EnsureInitialized() {
  auto& slot = Obfuscator::DefaultDecryptor();
  if (slot) return;

  Bytes key = Host::Resources().FindTextAsset(KeyResourcePath).value_or(Bytes());
  if (key.empty()) {
    Log::Error(std::string("[RuntimeKeyBootstrap] The run-time key resource is missing from the "
                           "built-in resources: ") +
               KeyResourcePath);
    return;
  }
  slot = std::make_unique<Obfuscator::Decryptor>(SecretBytes::TakeFrom(key));
}

}  // namespace Kyv::Core::RuntimeKeyBootstrap
