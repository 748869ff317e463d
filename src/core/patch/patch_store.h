#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/patch/records.h"
#include "platform/bytes.h"
#include "platform/files.h"

// The local patch store. Its readers never fail: what is missing, unreadable or unparsable gives
// the default. Everything else throws `FileError`.
namespace Kyv::Core::PatchManager {

/// The module's name in the store and among the packed files.
constexpr auto ModuleFileName = "HotUpdate.dll.enc";

Path HotPatchRoot();
Path ActiveDir();
Path ActiveDllPath();
Path ActiveMetaPath();
Path LastGoodDir();
Path LastGoodDllPath();
Path LastGoodMetaPath();
Path UiDir();
Path LocalUiManifestPath();
Path BootGuardPath();
Path BadHashPath();

void WriteBytesAtomic(const Path& path, ByteView data);
void WriteTextAtomic(const Path& path, std::string_view content);

/// The number of launches since the last good boot or rollback.
std::int32_t ReadBootFailCount();
void WriteBootFailCount(std::int32_t count);
/// The digest of the module rolled back last, or empty.
std::string ReadBadHash();
std::optional<LocalDllMeta> ReadDllMeta(const Path& path);
std::optional<LocalUiManifest> ReadLocalUiManifest();

/// A place for a module and its record. Wherever the process ends, the module is whole and the
/// record is either missing or describes that module.
class PatchSlot {
 public:
  static PatchSlot Active() { return {ActiveDllPath(), ActiveMetaPath()}; }
  static PatchSlot LastGood() { return {LastGoodDllPath(), LastGoodMetaPath()}; }

  /// Whether the module file is there.
  bool Exists() const;
  /// Whether it is there and not empty.
  bool HasContent() const;
  /// Empty when there is no record that gives one.
  std::string RecordedDigest() const;
  /// The recorded digest, or else that of the module file.
  std::string Digest() const;

  void Put(ByteView payload, std::optional<ByteView> record) const;
  void CopyFrom(const PatchSlot& source) const;
  void Remove() const;

 private:
  PatchSlot(Path dll, Path meta) : dll_(std::move(dll)), meta_(std::move(meta)) {}

  Path dll_;
  Path meta_;
};

/// Copies the active patch to last_good, unless the records say that it is there already: the
/// active file may have been damaged since. An empty module counts as none, on either side.
void KeepActiveAsLastGood();

}  // namespace Kyv::Core::PatchManager
