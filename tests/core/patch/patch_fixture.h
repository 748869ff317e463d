#pragma once

#include <optional>
#include <string>

#include "core/patch/patch_settings.h"
#include "core/patch/patch_store.h"
#include "core/splash/patch_splash_ui.h"
#include "support/fake_host.h"

namespace Kyv::Testing {

using namespace Core;
using namespace Core::PatchManager;

/// The payload of a module whose plain bytes are its name. It is the same at every call.
const std::string& PayloadOf(const std::string& name);
std::string DigestOf(std::string_view content);
std::string RecordOf(const std::string& name);

/// Puts a module and its record into `ActiveDir()` or `LastGoodDir()`.
void Keep(const Path& slot, const std::string& name);
/// The name of the module in a slot, "<missing>", or "<broken>".
std::string ModuleIn(const Path& slot);

/// An application whose packed copy is the module "packed", and a patch server with nothing on it.
class PatchTest : public HostTest {
 protected:
  PatchTest();

  static std::string Url(const std::string& path) { return GetEffectiveBaseUrl() + "/" + path; }
  void Pack(const std::string& path, std::string_view content);
  void ServeManifest(std::string_view json);
  /// Offers `payload` as release 7, under the given digest or else its own.
  void Offer(std::string_view payload, const std::string& digest = {});
  void Publish(const std::string& name) { Offer(PayloadOf(name)); }

  /// As a new process would: starts the task, and runs its first step.
  void Begin();
  /// Goes on until the task rests, and returns the module that was launched.
  std::optional<std::string> Start();

  std::shared_ptr<PatchSplashUI> splash;
  std::optional<std::string> launched;
  std::optional<std::string> fatal;
};

}  // namespace Kyv::Testing
