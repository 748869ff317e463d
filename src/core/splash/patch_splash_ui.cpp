#include "core/splash/patch_splash_ui.h"

#include <algorithm>

namespace Kyv::Core {

void PatchSplashUI::ShowProgress(std::string status, std::string detail, float progress) {
  isForceUpdate_ = false;
  hasError_ = false;
  StatusText = std::move(status);
  DetailText = std::move(detail);
  Visible = true;
  Progress = std::clamp(progress, 0.0F, 1.0F);
}

void PatchSplashUI::ShowError(std::string message, bool canContinueOffline) {
  errorMessage_ = std::move(message);
  hasError_ = true;
  isForceUpdate_ = false;
  canContinueOffline_ = canContinueOffline;
  Visible = true;
}

void PatchSplashUI::ShowForceUpdate(std::string message, std::string storeUrl) {
  isForceUpdate_ = true;
  hasError_ = false;
  forceUpdateMessage_ = std::move(message);
  forceUpdateUrl_ = std::move(storeUrl);
  Visible = true;
}

}  // namespace Kyv::Core
