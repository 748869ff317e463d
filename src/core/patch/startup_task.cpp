#include "core/patch/startup_task.h"

#include "core/boot/runtime_key_bootstrap.h"
#include "core/patch/aot_metadata.h"
#include "core/patch/boot_guard.h"
#include "core/patch/module_update.h"
#include "core/patch/packed_files.h"
#include "core/patch/patch_crypto.h"
#include "core/patch/patch_settings.h"
#include "core/patch/patch_store.h"
#include "core/patch/progress.h"
#include "core/patch/ui_sync.h"
#include "core/patch/update_failure.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/text.h"

namespace Kyv::Core::PatchManager {
namespace {

// Thrown when there is nothing that could be launched.
struct FatalFailure {
  std::string message;
};

enum class UpdateOutcome { MayLaunch, ShellOutdated };

struct PlayerChoice {
  bool retryRequested = false;
  bool continueOffline = false;
};

// The handlers outlive the task, so they share what they write to.
std::shared_ptr<PlayerChoice> ListenToErrorBox(PatchSplashUI& splash) {
  auto choice = std::make_shared<PlayerChoice>();
  splash.OnRetryClicked.Add([choice] { choice->retryRequested = true; });
  splash.OnContinueOfflineClicked.Add([choice] { choice->continueOffline = true; });
  return choice;
}

// The time in the query gets the request past any cache on the way.
std::string ManifestUrl(const std::string& baseUrl) {
  const auto now = std::chrono::floor<std::chrono::seconds>(Host::Time().UtcNow());
  return baseUrl + "/manifest.json?t=" + std::to_string(now.time_since_epoch().count());
}

Task<HttpResponse> RequestManifest(std::string baseUrl) {
  const auto request = Host::Http().Send({.url = ManifestUrl(baseUrl),
                                          .timeout = ManifestTimeoutSeconds,
                                          .maxBodyBytes = MaxManifestBytes});
  co_await *request;
  co_return request->TakeResponse();
}

Task<bool> HasAnyModule() {
  if (PatchSlot::Active().Exists()) co_return true;
  const Bytes packed = co_await ReadPackedOrEmpty(ModuleFileName);
  co_return !packed.empty();
}

PatchManifest ParseManifest(ByteView manifestBytes) {
  try {
    if (auto manifest = PatchManifest::Parse(Text::DecodeDocument(manifestBytes))) {
      return std::move(*manifest);
    }
  } catch (const std::exception& error) {
    Log::Error(std::string("[PatchManager] Manifest parse error: ") + error.what());
  }
  throw UpdateFailure{PlayerTexts::InvalidManifest, PatchSlot::Active().Exists()};
}

Task<PatchManifest> FetchManifest(std::string baseUrl) {
  const HttpResponse response = co_await RequestManifest(std::move(baseUrl));
  if (response.body) co_return ParseManifest(*response.body);

  const bool canContinueOffline = co_await HasAnyModule();
  throw UpdateFailure{PlayerTexts::CannotConnect + DescribeFailure(response), canContinueOffline};
}

void DemandNewerShell(const PatchManifest& manifest, PatchSplashUI& splash) {
  const std::string link = manifest.StoreUrlForCurrentPlatform(DEFAULT_STORE_URL);
  splash.ShowForceUpdate(PlayerTexts::OutdatedBeforeLevel + std::to_string(CORE_VERSION) +
                             PlayerTexts::OutdatedAfterLevel + link,
                         link);
}

Task<UpdateOutcome> TryUpdate(PatchSplashUI& splash) {
  const std::string baseUrl = GetEffectiveBaseUrl();
  splash.ShowProgress(PlayerTexts::CheckingForUpdates, "", BarAtManifestCheck);
  const PatchManifest manifest = co_await FetchManifest(baseUrl);
  if (manifest.minCoreVersion > CORE_VERSION) {
    DemandNewerShell(manifest, splash);
    co_return UpdateOutcome::ShellOutdated;
  }

  co_await UpdateModule(baseUrl, manifest, splash);

  std::string uiSyncErr;
  co_await SyncUiFiles(baseUrl, manifest, splash, [&](const std::string& e) { uiSyncErr = e; });
  if (!uiSyncErr.empty()) throw UpdateFailure{PlayerTexts::UiSyncFailed + uiSyncErr, true};
  co_return UpdateOutcome::MayLaunch;
}

// Tries until an update goes through or the player settles for what is installed.
Task<UpdateOutcome> Update(PatchSplashUI& splash) {
  const std::shared_ptr<PlayerChoice> choice = ListenToErrorBox(splash);
  do {
    *choice = {};
    try {
      co_return co_await TryUpdate(splash);
    } catch (const UpdateFailure& failure) {
      splash.ShowError(failure.message, failure.canContinueOffline);
    }
    while (!choice->retryRequested && !choice->continueOffline) {
      co_await NextFrame();
    }
  } while (choice->retryRequested);
  co_return UpdateOutcome::MayLaunch;
}

// The active patch, or else the packed copy.
Task<Bytes> ReadPayloadToLaunch() {
  Bytes payload;
  try {
    if (PatchSlot::Active().Exists()) payload = Files::Read(ActiveDllPath());
  } catch (const std::exception& error) {
    Log::Warning(std::string("[PatchManager] Active DLL read failed: ") + error.what());
  }
  if (payload.empty()) {
    payload = co_await ReadPackedOrEmpty(ModuleFileName);
  }
  if (payload.empty()) throw FatalFailure{PlayerTexts::ModuleNotFound};
  co_return payload;
}

void DiscardActivePatch() {
  try {
    PatchSlot::Active().Remove();
  } catch (const FileError&) {
    // It will fail again at the next start, and the packed copy will serve again.
  }
}

Task<SecretBytes> DecryptPackedCopy(std::string earlierError) {
  const Bytes payload = co_await ReadPackedOrEmpty(ModuleFileName);
  if (payload.empty()) throw FatalFailure{PlayerTexts::DecryptionFailed + earlierError};
  try {
    co_return PatchCrypto::VerifyAndDecrypt(payload);
  } catch (const std::exception& error) {
    throw FatalFailure{PlayerTexts::DecryptionFailed + std::string(error.what())};
  }
}

Task<SecretBytes> DecryptModule() {
  const Bytes payload = co_await ReadPayloadToLaunch();
  std::string decryptErr;
  try {
    co_return PatchCrypto::VerifyAndDecrypt(payload);
  } catch (const std::exception& error) {
    decryptErr = error.what();
  }
  Log::Error("[PatchManager] Decrypt HotUpdate.dll.enc failed: " + decryptErr);
  DiscardActivePatch();
  co_return co_await DecryptPackedCopy(decryptErr);
}

// Everything up to the launch. Gives nothing when the player has been sent to the store.
Task<std::optional<SecretBytes>> Prepare(PatchSplashUI& splash) {
  Files::CreateFolders(HotPatchRoot());
  ApplyBootGuardIfNeeded();

  const UpdateOutcome outcome = co_await Update(splash);
  if (outcome == UpdateOutcome::ShellOutdated) co_return std::nullopt;

  splash.ShowProgress(PlayerTexts::Initialising, "", BarAtInitialisation);
  std::string aotErr;
  co_await LoadAotMetadataCoroutine([&](const std::string& e) { aotErr = e; });
  if (!aotErr.empty()) throw FatalFailure{aotErr};

  RuntimeKeyBootstrap::EnsureInitialized();
  SecretBytes plainModule = co_await DecryptModule();

  IncrementBootAttempt();
  splash.ShowProgress(PlayerTexts::EnteringGame, "", BarAtLaunch);
  co_return std::move(plainModule);
}

}  // namespace

// The task shares the splash, because `onReady` makes its other owner let go of it.
Task<> RunPatchAndLoad(std::shared_ptr<PatchSplashUI> splash, ReadyCallback onReady,
                       ErrorCallback onFatal) {
  std::optional<SecretBytes> plainModule;
  try {
    plainModule = co_await Prepare(*splash);
  } catch (const FatalFailure& failure) {
    if (onFatal) onFatal(failure.message);
  } catch (...) {
    const std::string reason = CurrentErrorMessage();
    Log::Exception(reason);
    if (onFatal) onFatal(PlayerTexts::UnexpectedError + reason);
  }
  if (plainModule && onReady) onReady(std::move(*plainModule));
}

}  // namespace Kyv::Core::PatchManager
