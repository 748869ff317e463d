#include "core/boot/runtime_key_bootstrap.h"

#include "platform/obfuscator.h"
#include "support/fake_host.h"

namespace Kyv::Testing {
namespace {

using namespace Core::RuntimeKeyBootstrap;
using namespace testing;
using RuntimeKey = HostTest;

TEST_F(RuntimeKey, IsLookedForUntilADecryptorIsInPlace) {
  auto& slot = Obfuscator::DefaultDecryptor();
  slot.reset();
  InitOnLoad();
  resources.texts[KeyResourcePath] = "";
  EnsureInitialized();
  EXPECT_FALSE(slot);
  const auto complaint =
      AllOf(StartsWith("error: [RuntimeKeyBootstrap] "), EndsWith(KeyResourcePath));
  EXPECT_THAT(log.lines, ElementsAre(complaint, complaint));

  resources.texts[KeyResourcePath] = "key";
  EnsureInitialized();
  const auto* const installed = slot.get();
  EXPECT_TRUE(installed);
  EnsureInitialized();
  EXPECT_EQ(slot.get(), installed);
}

}  // namespace
}  // namespace Kyv::Testing
