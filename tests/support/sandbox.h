#pragma once

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace Kyv::Testing {

/// A real folder that goes away with the test.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  Path operator/(const Path& name) const { return path / name; }

  const Path path;
};

/// Sets or unsets an environment variable for a while.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  const char* name_;
  std::optional<std::string> before_;
};

/// Collects the log, each entry as it would be printed.
class LogCapture {
 public:
  LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture();

  std::vector<std::string> lines;
};

void Put(const Path& path, std::string_view content);
/// "<missing>" when there is no such file.
std::string Content(const Path& path);
/// Every file below a folder, by relative path.
std::map<std::string, std::string> Snapshot(const Path& folder);
/// Makes the next replacement of that file fail as on a full disk, also for root.
void FillDiskFor(const Path& path);

/// Digits in pairs; spaces are ignored.
Bytes Hex(std::string_view digits);
std::string Str(ByteView bytes);

/// Polls until `condition` holds, and says whether it came to. The limit only ends a failing test.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::seconds limit = std::chrono::seconds(30));

/// The message of the `Error` that `action` throws, or "<no error>".
template <typename Error>
std::string ErrorOf(auto action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "<no error>";
}

}  // namespace Kyv::Testing
