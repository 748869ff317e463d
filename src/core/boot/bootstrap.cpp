#include "core/boot/bootstrap.h"

#include <utility>

#include "core/patch/boot_guard.h"
#include "core/patch/startup_task.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/module_loader.h"
#include "platform/screen.h"

namespace Kyv::Core {
namespace {

// How long a game must run before its launch counts as a good boot.
constexpr float GoodBootSeconds = 3;

float Now() { return static_cast<float>(Host::Time().SecondsSinceStart()); }

std::shared_ptr<IGameRuntime> CreateRuntime(const Module& hotAssembly) {
  const std::string typeName = EntryTypeName;
  const auto type = hotAssembly.find(typeName);
  if (type == hotAssembly.end()) throw ModuleError("Type " + typeName + " not found.");

  const ModuleType& entry = type->second;
  if (const auto initialize = entry.find("InitializeRuntimeInitializers");
      initialize != entry.end()) {
    initialize->second.Invoke();
  }

  const auto create = entry.find("CreateRuntime");
  if (create == entry.end()) throw ModuleError("Method " + typeName + ".CreateRuntime not found.");

  const std::shared_ptr<ModuleObject> result = create->second.Invoke();
  if (!result) throw ModuleError("CreateRuntime returned null.");
  auto runtime = std::dynamic_pointer_cast<IGameRuntime>(result);
  if (!runtime) throw ModuleError("The result of CreateRuntime is not an IGameRuntime.");
  return runtime;
}

}  // namespace

void Bootstrap::Start() {
  Host::Display().NeverSleep();
  Host::Display().OrientLandscapeLeft();

  splash_ = std::make_shared<PatchSplashUI>();
  splash_->OnRetryClicked.Add([this] {
    if (std::exchange(mayRestartTask_, false)) StartPatchTask();
  });
  StartPatchTask();
}

void Bootstrap::Update() {
  if (!runtime_) return;
  runtime_->Update();

  if (!bootMarkedGood_ && Now() - runtimeStartedAt_ >= GoodBootSeconds) {
    bootMarkedGood_ = true;
    PatchManager::MarkBootSucceeded();
  }
}

void Bootstrap::FixedStep() {
  if (runtime_) runtime_->FixedStep();
}

void Bootstrap::DrawGui() {
  // Held for the whole pass: a click may start a task that goes on to drop the splash.
  if (const auto splash = splash_; splash && splash->Visible) {
    splash->Draw();
  } else if (runtime_) {
    runtime_->DrawGui();
  }
}

void Bootstrap::OnQuit() {
  if (runtime_) runtime_->OnQuit();
}

void Bootstrap::OnMessage(std::string_view name, const std::any& argument) {
  if (name == HideGameMessage) OnHideGame(std::any_cast<bool>(argument));
  if (name == "SetInit") SetInit();
}

void Bootstrap::OnHideGame(bool isGameShown) {
  if (runtime_) runtime_->OnHideGame(isGameShown);
}

void Bootstrap::SetInit() {
  if (runtime_) runtime_->SetInit();
}

void Bootstrap::StartPatchTask() {
  StartTask(PatchManager::RunPatchAndLoad(splash_,
                                          std::bind_front(&Bootstrap::OnPatchBytesReady, this),
                                          std::bind_front(&Bootstrap::OnFatalPatchError, this)));
}

void Bootstrap::OnPatchBytesReady(SecretBytes plainDllBytes) {
  try {
    const Module hotAssembly = Host::Modules().Load(plainDllBytes);
    plainDllBytes.Wipe();
    StartRuntimeFromAssembly(hotAssembly);
  } catch (...) {
    plainDllBytes.Wipe();
    // Any task that is waiting now is the game's, and must not resume into an object that is gone.
    Host::Tasks().Clear();
    runtime_.reset();
    const std::string reason = CurrentErrorMessage();
    Log::Exception(reason);
    splash_->ShowError(PlayerTexts::GameStartFailed + reason, false);
  }
}

void Bootstrap::StartRuntimeFromAssembly(const Module& hotAssembly) {
  runtime_ = CreateRuntime(hotAssembly);
  runtime_->Start(*this, originalSize, originalHeight);
  runtimeStartedAt_ = Now();
  splash_->Visible = false;
  splash_.reset();
}

void Bootstrap::OnFatalPatchError(const std::string& errorMessage) {
  Log::Error("[Bootstrap] Fatal patch error: " + errorMessage);
  splash_->ShowError(errorMessage, false);
  mayRestartTask_ = true;
}

}  // namespace Kyv::Core
