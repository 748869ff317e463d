#include "core/patch/boot_guard.h"

#include <limits>

#include "core/patch/patch_settings.h"
#include "core/patch/patch_store.h"
#include "platform/log.h"
#include "platform/text.h"

namespace Kyv::Core::PatchManager {
namespace {

void WarnOnError(const char* warning, auto action) {
  try {
    action();
  } catch (...) {
    Log::Warning(warning + CurrentErrorMessage());
  }
}

void RecordBadDigest() {
  const PatchSlot active = PatchSlot::Active();
  if (const std::string recorded = active.RecordedDigest(); !recorded.empty()) {
    WriteTextAtomic(BadHashPath(), recorded);
    return;
  }
  try {
    if (active.Exists()) WriteTextAtomic(BadHashPath(), active.Digest());
  } catch (const FileError&) {
    // A module that cannot be identified must still be rolled back.
  }
}

void RemoveActivePatch() { PatchSlot::Active().Remove(); }

void RestoreLastGoodUnlessBad() {
  const PatchSlot lastGood = PatchSlot::LastGood();
  if (!lastGood.HasContent() || Text::EqualsIgnoreCase(lastGood.Digest(), ReadBadHash())) return;

  PatchSlot::Active().CopyFrom(lastGood);
  Log::Info("[PatchManager] Restored last_good patch.");
}

}  // namespace

void ApplyBootGuardIfNeeded() {
  const std::int32_t failures = ReadBootFailCount();
  if (failures < MaxBootFailures) return;

  Log::Warning("[PatchManager] Boot guard triggered (failures=" + std::to_string(failures) +
               "). Rolling back active patch.");
  RecordBadDigest();
  WarnOnError("[PatchManager] Failed removing bad active patch: ", RemoveActivePatch);
  WarnOnError("[PatchManager] Restore last_good failed: ", RestoreLastGoodUnlessBad);
  WriteBootFailCount(0);
}

void IncrementBootAttempt() {
  const std::int32_t count = ReadBootFailCount();
  if (count < std::numeric_limits<std::int32_t>::max()) WriteBootFailCount(count + 1);
}

void MarkBootSucceeded() {
  WarnOnError("[PatchManager] MarkBootSucceeded warning: ", [] {
    WriteBootFailCount(0);
    Files::Delete(BadHashPath());
    KeepActiveAsLastGood();
  });
}

}  // namespace Kyv::Core::PatchManager
