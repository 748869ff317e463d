#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/task.h"

// The read-only files that ship with the application, in a folder or behind a URL.
namespace Kyv::Core::PatchManager {

/// Calls `callback` once: with the file, or with nothing when it is missing or unreadable. Only
/// a read through a URL pauses.
Task<> ReadStreamingBytes(std::string relativePath,
                          std::function<void(std::optional<Bytes>)> callback);

/// The same for callers to whom an empty file is as good as none.
Task<Bytes> ReadPackedOrEmpty(std::string relativePath);

std::string GetPackedFileUri(std::string_view relativePath);

}  // namespace Kyv::Core::PatchManager
