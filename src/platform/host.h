#pragma once

namespace Kyv {

class Application;
class BuiltInResources;
class Clock;
class Gui;
class HttpClient;
class ImageDecoder;
class ModuleLoader;
class Screen;
class TaskRunner;
class TlsClient;

/// The services of whatever the shell runs on. `Time`, `Http` and `Tls` may be used from any
/// thread, the others only from the main thread.
namespace Host {

struct Services {
  Application* application = nullptr;
  Clock* clock = nullptr;
  Screen* screen = nullptr;
  Gui* gui = nullptr;
  ImageDecoder* images = nullptr;
  BuiltInResources* resources = nullptr;
  HttpClient* http = nullptr;
  TlsClient* tls = nullptr;
  ModuleLoader* modules = nullptr;
  TaskRunner* tasks = nullptr;
};

/// Makes the services available for as long as it lives. Asking for one that is not installed is
/// a `std::logic_error`.
class Installation {
 public:
  explicit Installation(const Services& services);
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;
  ~Installation();
};

Application& App();
Clock& Time();
Screen& Display();
Gui& Ui();
ImageDecoder& Images();
BuiltInResources& Resources();
HttpClient& Http();
TlsClient& Tls();
ModuleLoader& Modules();
TaskRunner& Tasks();

}  // namespace Host
}  // namespace Kyv
