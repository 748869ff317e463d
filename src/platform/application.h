#pragma once

#include <string>

#include "platform/files.h"

namespace Kyv {

enum class PlatformKind { Android, IPhone, MacOs, Windows, Linux };

class Application {
 public:
  virtual ~Application() = default;

  virtual PlatformKind Platform() const = 0;
  virtual Path PersistentDataPath() const = 0;
  /// Where the packed files are: a folder path, or a URL.
  virtual std::string PackedFilesLocation() const = 0;
  /// As the user's locale writes it.
  virtual std::string DecimalSeparator() const = 0;

  virtual void OpenUrl(const std::string& url) = 0;
  /// Ends the application after the current frame.
  virtual void Quit() = 0;
};

}  // namespace Kyv
