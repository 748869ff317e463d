#include "core/patch/module_update.h"

#include "core/patch/packed_files.h"
#include "core/patch/patch_crypto.h"
#include "core/patch/patch_settings.h"
#include "core/patch/patch_store.h"
#include "core/patch/progress.h"
#include "core/patch/update_failure.h"
#include "platform/host.h"
#include "platform/text.h"

namespace Kyv::Core::PatchManager {
namespace {

[[noreturn]] void Fail(const std::string& reason) {
  throw UpdateFailure{PlayerTexts::DownloadFailed + reason, PatchSlot::Active().Exists()};
}

// The digest of the module that would be launched now; empty when there is none.
Task<std::string> CurrentDigest() {
  const PatchSlot active = PatchSlot::Active();
  if (active.HasContent()) co_return active.Digest();

  const Bytes packed = co_await ReadPackedOrEmpty(ModuleFileName);
  co_return packed.empty() ? std::string() : PatchCrypto::ComputeSha256Hex(packed);
}

Task<Bytes> Download(std::string url, std::int64_t size, PatchSplashUI& splash) {
  const auto request = Host::Http().Send({std::move(url), FileTimeoutSeconds});
  while (!request->IsDone()) {
    std::string detail = FormatMb(request->BytesReceived());
    if (size > 0) detail += " / " + FormatMb(size);
    splash.ShowProgress(PlayerTexts::DownloadingModule, std::move(detail),
                        BarForModule.At(request->Progress()));
    co_await NextFrame();
  }

  HttpResponse response = request->TakeResponse();
  if (!response.body || response.body->empty()) Fail(DescribeFailure(response));
  co_return std::move(*response.body);
}

void Verify(ByteView payload, const std::string& sha256) {
  if (!Text::EqualsIgnoreCase(PatchCrypto::ComputeSha256Hex(payload), sha256)) {
    Fail(PlayerTexts::DigestMismatch);
  }
  try {
    PatchCrypto::VerifyAndDecrypt(payload);
  } catch (const std::exception& error) {
    Fail(PlayerTexts::PayloadRejected + std::string(error.what()));
  }
}

void Install(ByteView payload, const LocalDllMeta& record) {
  try {
    // A module whose last launch reached no good boot must not displace the one that did.
    if (ReadBootFailCount() <= 0) KeepActiveAsLastGood();
    PatchSlot::Active().Put(payload, AsBytes(record.ToJson()));
  } catch (const FileError& error) {
    Fail(error.what());
  }
}

}  // namespace

Task<> UpdateModule(std::string baseUrl, const PatchManifest& manifest, PatchSplashUI& splash) {
  const CorePatchEntry* const coreEntry = manifest.FindCore(CORE_VERSION);
  const DllPatchEntry* const dllEntry = coreEntry ? coreEntry->ForCurrentPlatform() : nullptr;
  if (!dllEntry || dllEntry->file.empty() || dllEntry->sha256.empty()) co_return;

  const std::string currentSha = co_await CurrentDigest();
  if (Text::EqualsIgnoreCase(dllEntry->sha256, currentSha) ||
      Text::EqualsIgnoreCase(dllEntry->sha256, ReadBadHash())) {
    co_return;
  }

  const std::string url = baseUrl + "/" + std::string(Text::TrimStart(dllEntry->file, "/"));
  const Bytes payload = co_await Download(url, dllEntry->size, splash);
  Verify(payload, dllEntry->sha256);
  Install(payload, {CORE_VERSION, coreEntry->patchVersion, dllEntry->sha256});
}

}  // namespace Kyv::Core::PatchManager
