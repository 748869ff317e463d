#include "platform/host.h"

#include <stdexcept>

namespace Kyv::Host {
namespace {

Services installed;

template <typename Service>
Service& Require(Service* service) {
  if (!service) throw std::logic_error("The host service is not installed.");
  return *service;
}

}  // namespace

Installation::Installation(const Services& services) { installed = services; }
Installation::~Installation() { installed = {}; }

Application& App() { return Require(installed.application); }
Clock& Time() { return Require(installed.clock); }
Screen& Display() { return Require(installed.screen); }
Gui& Ui() { return Require(installed.gui); }
ImageDecoder& Images() { return Require(installed.images); }
BuiltInResources& Resources() { return Require(installed.resources); }
HttpClient& Http() { return Require(installed.http); }
TlsClient& Tls() { return Require(installed.tls); }
ModuleLoader& Modules() { return Require(installed.modules); }
TaskRunner& Tasks() { return Require(installed.tasks); }

}  // namespace Kyv::Host
