#pragma once

#include <string>
#include <string_view>

#include "platform/application.h"

namespace Kyv::Desktop {

/// The folder of the running executable, wherever it was started from.
Path ExecutableFolder();

/// Whether a link may be handed to the system: it has a scheme, which is not `file`, and no
/// control characters. Links come from the patch server, which must not start local programs.
bool IsOpenableUrl(std::string_view url);

/// It also takes over SIGINT and SIGTERM, which then quit in good order. A second signal ends the
/// process at once.
class DesktopApplication final : public Application {
 public:
  explicit DesktopApplication(Path packedFolder);

  PlatformKind Platform() const override { return PlatformKind::Linux; }
  Path PersistentDataPath() const override { return dataFolder_; }
  std::string PackedFilesLocation() const override { return packedFolder_; }
  std::string DecimalSeparator() const override { return decimalSeparator_; }
  void OpenUrl(const std::string& url) override;
  void Quit() override { quitting_ = true; }

  bool IsQuitting() const;

 private:
  Path packedFolder_;
  Path dataFolder_;
  std::string decimalSeparator_;
  bool quitting_ = false;
};

}  // namespace Kyv::Desktop
