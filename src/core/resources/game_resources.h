#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/images.h"

/// The module's interface resources, by relative path: the patched file if there is a usable one,
/// else the built-in resource, else null. Results are cached and shared. Main thread only.
///
/// The extensions named below are those tried among the patched files. The built-in lookup is the
/// host's, and differs. On the desktop, texts and bytes alike try ".bytes", ".json", ".txt" and
/// then the bare path. So of "x.json" and "x.bytes", `LoadText("x")` takes the first when patched
/// and the second when built in, and `LoadBytes` finds a built-in PNG only by its full name.
namespace Kyv::Core::GameResources {

/// The folder of the patched files.
Path UiPatchRoot();

/// The form in which patched files are named: forward slashes, and none at the front.
std::string Normalize(std::string_view resourcePath);

/// Tries the extension ".png".
std::shared_ptr<Texture> LoadTexture2D(std::string_view resourcePath);
/// `border` applies to a patched file; a built-in sprite comes as it is.
std::shared_ptr<Sprite> LoadSprite(std::string_view resourcePath, Border border = {});
/// Tries ".json", ".txt" and ".bytes".
std::shared_ptr<const std::string> LoadText(std::string_view resourcePath);
/// Tries ".bytes", ".json", ".png" and ".txt". The result is the cached array itself.
std::shared_ptr<Bytes> LoadBytes(std::string_view resourcePath);

/// Forgets every result, and destroys the textures and sprites that this service made.
void ClearCache();

}  // namespace Kyv::Core::GameResources
