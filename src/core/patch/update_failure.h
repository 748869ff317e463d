#pragma once

#include <string>

#include "platform/http.h"

namespace Kyv::Core::PatchManager {

/// Thrown by a step of the update to put the error box before the player.
struct UpdateFailure {
  std::string message;
  bool canContinueOffline;
};

/// What the error box says of a request; empty when it succeeded.
inline std::string DescribeFailure(const HttpResponse& response) {
  if (response.Succeeded()) return {};
  return response.error + " (HTTP " + std::to_string(response.status) + ")";
}

}  // namespace Kyv::Core::PatchManager
