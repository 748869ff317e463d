#include "desktop/aot_images.h"

#include <algorithm>
#include <map>

#include "platform/text.h"

namespace Kyv::Desktop {

AotResult AotImages::Load(ByteView image) {
  static const std::map<std::string_view, std::set<std::string_view>> compiledModules = {
      {"Kyv.Core", {"GameResources", "IGameRuntime"}},
      {"Assets.Scripts.Networks", {"TlsTrust"}},
  };

  std::vector<std::string_view> lines = Text::Split(AsChars(image), "\r\n");
  std::erase(lines, "");
  if (lines.size() < 2 || lines[0] != "KYV-AOT 1") return AotResult::BadImage;

  const auto compiled = compiledModules.find(lines[1]);
  if (compiled == compiledModules.end()) return AotResult::UnknownModule;

  const std::set<std::string_view> types(lines.begin() + 2, lines.end());
  if (!std::ranges::includes(types, compiled->second)) return AotResult::MissingType;

  return loaded_.emplace(lines[1]).second ? AotResult::Success : AotResult::AlreadyLoaded;
}

}  // namespace Kyv::Desktop
