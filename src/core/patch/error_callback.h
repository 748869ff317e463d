#pragma once

#include <functional>
#include <string>

namespace Kyv::Core::PatchManager {

/// How a task reports its failure: called at most once, with a text that is never empty. A task
/// that is given none fails silently.
using ErrorCallback = std::function<void(const std::string&)>;

}  // namespace Kyv::Core::PatchManager
