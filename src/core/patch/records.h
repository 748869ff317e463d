#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The patch server's manifest and the store's own records. Field names are the JSON keys.
//
// `Parse` ignores unknown keys, takes null for absent, drops absent list entries, and gives no
// record for an empty text. Invalid JSON, nesting more than 64 deep, a value of the wrong type and
// a number out of range are a `FormatError`. An absent text or list reads as an empty one unless
// its field is optional.
namespace Kyv::Core {

/// One module file for one platform.
struct DllPatchEntry {
  /// Relative to the patch server's base URL.
  std::string file;
  /// For the progress view only; below 1 when not given.
  std::int64_t size = 0;
  /// Of the payload as served, in either letter case.
  std::string sha256;
};

/// One release of the module for one compatibility level of the shell.
struct CorePatchEntry {
  std::int32_t coreVersion = 0;
  std::int32_t patchVersion = 0;
  std::optional<DllPatchEntry> android;
  std::optional<DllPatchEntry> ios;
  std::optional<DllPatchEntry> win64;
  std::optional<DllPatchEntry> osx;

  /// Null when the release has nothing for the running platform.
  const DllPatchEntry* ForCurrentPlatform() const;
};

struct UiPatchFile {
  std::string path;
  /// For the progress view only.
  std::int64_t size = 0;
  /// Of the plain content. Without one the file is taken unchecked: at every start when the digest
  /// is absent, and only once when it is empty.
  std::optional<std::string> sha256;
};

struct PatchManifest {
  std::int32_t minCoreVersion = 0;
  std::string storeUrlAndroid;
  std::string storeUrlIos;
  std::string storeUrlPc;
  std::vector<CorePatchEntry> cores;
  std::int32_t uiVersion = 0;
  /// The complete set: cached files that it does not name are deleted.
  std::vector<UiPatchFile> uiFiles;

  static std::optional<PatchManifest> Parse(std::string_view json);

  /// The first release for that level, or null.
  const CorePatchEntry* FindCore(std::int32_t coreVersion) const;
  std::string StoreUrlForCurrentPlatform(const std::string& fallbackUrl) const;
};

/// Says which module lies beside it, sparing every start a digest of the whole file.
struct LocalDllMeta {
  std::int32_t coreVersion = 0;
  std::int32_t patchVersion = 0;
  std::string sha256;

  static std::optional<LocalDllMeta> Parse(std::string_view json);
  std::string ToJson() const;
};

/// The interface files that the cache is known to hold, as the manifest listed them.
struct LocalUiManifest {
  std::int32_t uiVersion = 0;
  std::vector<UiPatchFile> files;

  static std::optional<LocalUiManifest> Parse(std::string_view json);
  std::string ToJson() const;
};

}  // namespace Kyv::Core
