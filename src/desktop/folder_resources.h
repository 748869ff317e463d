#pragma once

#include <unordered_map>

#include "platform/built_in_resources.h"
#include "platform/files.h"

namespace Kyv::Desktop {

/// Built-in resources as the files of a folder: ".png" for a texture or a sprite, and ".bytes",
/// ".json" or ".txt" for a text asset.
class FolderResources final : public BuiltInResources {
 public:
  explicit FolderResources(Path folder) : folder_(std::move(folder)) {}

  std::shared_ptr<Texture> FindTexture(const std::string& path) override;
  std::shared_ptr<Sprite> FindSprite(const std::string& path) override;
  std::optional<Bytes> FindTextAsset(const std::string& path) override;

 private:
  std::optional<Bytes> ReadFirst(const std::string& path,
                                 std::initializer_list<const char*> extensions) const;

  Path folder_;
  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace Kyv::Desktop
