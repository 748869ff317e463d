#include "desktop/folder_resources.h"

namespace Kyv::Desktop {

std::shared_ptr<Texture> FolderResources::FindTexture(const std::string& path) {
  if (const auto known = textures_.find(path); known != textures_.end() && IsAlive(known->second)) {
    return known->second;
  }
  const std::optional<Bytes> encoded = ReadFirst(path, {".png", ""});
  auto texture = std::make_shared<Texture>(0, 0);
  if (!encoded || !texture->LoadImage(*encoded)) return nullptr;
  texture->name = Path(path).stem();
  return textures_[path] = texture;
}

std::shared_ptr<Sprite> FolderResources::FindSprite(const std::string& path) {
  const std::shared_ptr<Texture> texture = FindTexture(path);
  if (!texture) return nullptr;

  std::shared_ptr<Sprite>& sprite = sprites_[path];
  if (!IsAlive(sprite) || sprite->texture != texture) {
    sprite = std::make_shared<Sprite>(texture);
    sprite->name = texture->name;
  }
  return sprite;
}

std::optional<Bytes> FolderResources::FindTextAsset(const std::string& path) {
  return ReadFirst(path, {".bytes", ".json", ".txt", ""});
}

std::optional<Bytes> FolderResources::ReadFirst(
    const std::string& path, std::initializer_list<const char*> extensions) const {
  for (const char* extension : extensions) {
    const Path file = folder_ / (path + extension);
    if (Files::Exists(file)) return Files::Read(file);
  }
  return std::nullopt;
}

}  // namespace Kyv::Desktop
