#pragma once

#include <optional>

#include "desktop/curl_http_client.h"
#include "desktop/desktop_application.h"
#include "desktop/folder_resources.h"
#include "desktop/native_module_loader.h"
#include "desktop/openssl_tls_client.h"
#include "desktop/png_decoder.h"
#include "desktop/sdl_gui.h"
#include "desktop/sdl_window.h"
#include "desktop/system_clock.h"
#include "platform/host.h"
#include "platform/scene_object.h"
#include "platform/task_runner.h"

namespace Kyv::Desktop {

/// The Linux host: every service, installed for as long as it lives, and the main loop.
class DesktopHost {
 public:
  /// `appFolder` holds `packed/` and `resources/`.
  explicit DesktopHost(const Path& appFolder);

  /// Drives the scene until the application quits.
  void Run(SceneObject& scene);

 private:
  void DeliverEvents(SceneObject& scene);
  void Draw(SceneObject& scene);

  // The HTTP client waits for its certificate handlers when it goes, and they may use the clock and
  // the TLS client to the last. So those, and the installation, come before it.
  std::optional<Host::Installation> installation_;
  SystemClock clock_;
  DesktopApplication application_;
  PngDecoder images_;
  FolderResources resources_;
  OpenSslTlsClient tls_;
  CurlHttpClient http_;
  NativeModuleLoader modules_;
  SdlWindow window_;
  SdlGui gui_;
  TaskRunner tasks_;
};

}  // namespace Kyv::Desktop
