#pragma once

#include <string>
#include <string_view>

#include "core/patch/error_callback.h"
#include "platform/bytes.h"
#include "platform/task.h"

namespace Kyv::Core::PatchManager {

/// Loads each file that the packed list "aot_meta/aot_list.txt" names, one at a time. Every name
/// is tried; `onError` receives one text for the player about all that failed.
Task<> LoadAotMetadataCoroutine(ErrorCallback onError);

/// Goes by the content, not by a file name. Throws `FormatError`.
Bytes DecompressGzipIfNeeded(Bytes data);

/// The plain twin of a name that ends in ".gz"; otherwise empty.
std::string GetAotFallbackFileName(std::string_view dllName);

}  // namespace Kyv::Core::PatchManager
