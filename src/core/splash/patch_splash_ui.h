#pragma once

#include <memory>
#include <string>

#include "core/splash/event.h"
#include "core/splash/player_texts.h"
#include "platform/images.h"

namespace Kyv::Core {

/// The start-up screen: a progress view, an error box or a forced-update box. Each show operation
/// switches to its own mode and leaves the values of the other two as they are.
class PatchSplashUI final {
 public:
  /// `progress` is clamped to 0..1.
  void ShowProgress(std::string status, std::string detail, float progress);
  void ShowError(std::string message, bool canContinueOffline);
  void ShowForceUpdate(std::string message, std::string storeUrl);

  /// Draws one GUI pass, and acts on a button that was clicked.
  void Draw();

  bool IsForceUpdate() const { return isForceUpdate_; }
  const std::string& ForceUpdateUrl() const { return forceUpdateUrl_; }
  const std::string& ForceUpdateMessage() const { return forceUpdateMessage_; }
  bool HasError() const { return hasError_; }
  const std::string& ErrorMessage() const { return errorMessage_; }
  bool CanContinueOffline() const { return canContinueOffline_; }

  bool Visible = false;
  std::string StatusText = PlayerTexts::StartingUp;
  std::string DetailText;
  float Progress = 0;

  Event OnRetryClicked;
  Event OnContinueOfflineClicked;

 private:
  const Texture& EnsureWhiteTex();
  void EnsureLogo();

  bool isForceUpdate_ = false;
  std::string forceUpdateUrl_;
  std::string forceUpdateMessage_;
  bool hasError_ = false;
  std::string errorMessage_;
  bool canContinueOffline_ = false;

  std::shared_ptr<Texture> logoTex_;
  std::shared_ptr<Texture> whiteTex_;
  bool logoLoaded_ = false;
};

}  // namespace Kyv::Core
