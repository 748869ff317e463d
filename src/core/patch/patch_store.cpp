#include "core/patch/patch_store.h"

#include "core/patch/patch_crypto.h"
#include "core/resources/game_resources.h"
#include "platform/text.h"

namespace Kyv::Core::PatchManager {
namespace {

constexpr auto RecordFileName = "dll.meta";

template <typename Parse>
auto ReadOrDefault(const Path& path, Parse parse) -> decltype(parse(std::string_view())) {
  try {
    if (Files::Exists(path)) return parse(Files::ReadText(path));
  } catch (const std::exception&) {
    // Damaged local state must never keep the game from starting.
  }
  return {};
}

}  // namespace

Path HotPatchRoot() { return UiDir().parent_path(); }
Path ActiveDir() { return HotPatchRoot() / "active"; }
Path ActiveDllPath() { return ActiveDir() / ModuleFileName; }
Path ActiveMetaPath() { return ActiveDir() / RecordFileName; }
Path LastGoodDir() { return HotPatchRoot() / "last_good"; }
Path LastGoodDllPath() { return LastGoodDir() / ModuleFileName; }
Path LastGoodMetaPath() { return LastGoodDir() / RecordFileName; }
Path UiDir() { return GameResources::UiPatchRoot(); }
Path LocalUiManifestPath() { return HotPatchRoot() / "ui_manifest.local.json"; }
Path BootGuardPath() { return HotPatchRoot() / "boot_guard.txt"; }
Path BadHashPath() { return HotPatchRoot() / "bad_sha256.txt"; }

void WriteBytesAtomic(const Path& path, ByteView data) { Files::Replace(path, data); }

void WriteTextAtomic(const Path& path, std::string_view content) {
  WriteBytesAtomic(path, AsBytes(content));
}

std::int32_t ReadBootFailCount() {
  return ReadOrDefault(BootGuardPath(), Text::ParseInt32).value_or(0);
}

void WriteBootFailCount(std::int32_t count) {
  WriteTextAtomic(BootGuardPath(), std::to_string(count));
}

std::string ReadBadHash() {
  return ReadOrDefault(BadHashPath(),
                       [](std::string_view text) { return std::string(Text::Trim(text)); });
}

std::optional<LocalDllMeta> ReadDllMeta(const Path& path) {
  return ReadOrDefault(path, LocalDllMeta::Parse);
}

std::optional<LocalUiManifest> ReadLocalUiManifest() {
  return ReadOrDefault(LocalUiManifestPath(), LocalUiManifest::Parse);
}

bool PatchSlot::Exists() const { return Files::Exists(dll_); }

bool PatchSlot::HasContent() const { return Exists() && Files::Size(dll_) > 0; }

std::string PatchSlot::RecordedDigest() const {
  return ReadDllMeta(meta_).value_or(LocalDllMeta()).sha256;
}

std::string PatchSlot::Digest() const {
  const std::string recorded = RecordedDigest();
  return recorded.empty() ? PatchCrypto::ComputeSha256Hex(Files::Read(dll_)) : recorded;
}

void PatchSlot::Put(ByteView payload, std::optional<ByteView> record) const {
  // The record goes first: a module without one is identified by hashing it, while a stale record
  // would vouch for the wrong bytes.
  Files::Delete(meta_);
  WriteBytesAtomic(dll_, payload);
  if (record) WriteBytesAtomic(meta_, *record);
}

void PatchSlot::CopyFrom(const PatchSlot& source) const {
  const Bytes payload = Files::Read(source.dll_);
  if (Files::Exists(source.meta_)) {
    Put(payload, Files::Read(source.meta_));
  } else {
    Put(payload, std::nullopt);
  }
}

void PatchSlot::Remove() const {
  Files::Delete(dll_);
  Files::Delete(meta_);
}

void KeepActiveAsLastGood() {
  const PatchSlot active = PatchSlot::Active();
  // Without one, it is the packed copy that runs.
  if (!active.HasContent()) return;

  const PatchSlot lastGood = PatchSlot::LastGood();
  const std::string digest = active.RecordedDigest();
  const bool alreadyKept = lastGood.HasContent() && !digest.empty() &&
                           Text::EqualsIgnoreCase(digest, lastGood.RecordedDigest());
  if (!alreadyKept) lastGood.CopyFrom(active);
}

}  // namespace Kyv::Core::PatchManager
