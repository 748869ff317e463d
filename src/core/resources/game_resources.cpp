#include "core/resources/game_resources.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/patch/asset_crypt.h"
#include "platform/application.h"
#include "platform/built_in_resources.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/text.h"

namespace Kyv::Core::GameResources {
namespace {

namespace AssetCrypt = Assets::Scripts::Networks::AssetCrypt;

using Extensions = std::initializer_list<const char*>;

template <typename T>
using Cache = std::unordered_map<std::string, std::shared_ptr<T>>;

Cache<Texture> TextureCache;
Cache<Sprite> SpriteCache;
Cache<const std::string> TextCache;
Cache<Bytes> BytesCache;

// What this service made and so must destroy. Built-in objects belong to the host.
std::vector<std::shared_ptr<Texture>> RuntimeTextures;
std::vector<std::shared_ptr<Sprite>> RuntimeSprites;

std::string FileName(const std::string& path) { return Path(path).filename().string(); }

bool HasExtension(const std::string& path) {
  const std::string name = FileName(path);
  return name.find('.') != std::string::npos && !name.ends_with('.');
}

std::string NameWithoutExtension(const std::string& path) {
  const std::string name = FileName(path);
  return name.substr(0, name.rfind('.'));
}

std::optional<Path> ResolvePatchFile(const std::string& normalizedPath, Extensions extensions) {
  const Path unchanged = UiPatchRoot() / normalizedPath;
  if (HasExtension(normalizedPath) && Files::Exists(unchanged)) return unchanged;
  for (const char* extension : extensions) {
    Path candidate = unchanged.string() + extension;
    if (Files::Exists(candidate)) return candidate;
  }
  if (Files::Exists(unchanged)) return unchanged;
  return std::nullopt;
}

// The patched file as `convert` reads it; null when there is none or it is of no use.
template <typename T>
std::shared_ptr<T> FromPatchFile(const std::string& path, Extensions extensions, const char* kind,
                                 auto convert) {
  const std::optional<Path> file = ResolvePatchFile(path, extensions);
  if (!file) return nullptr;
  try {
    return convert(AssetCrypt::Read(*file));
  } catch (...) {
    Log::Warning(std::string("[GameResources] Patch ") + kind + " read failed for " + path + ": " +
                 CurrentErrorMessage());
    return nullptr;
  }
}

template <typename T>
std::shared_ptr<T> Cached(Cache<T>& cache, const std::string& key, auto load) {
  if (const auto hit = cache.find(key); hit != cache.end()) {
    if constexpr (std::is_base_of_v<EngineObject, T>) {
      if (IsAlive(hit->second)) return hit->second;
    } else {
      return hit->second;
    }
  }
  std::shared_ptr<T> result = load();
  if (result) cache[key] = result;
  return result;
}

// Independent of the locale: under a decimal comma, two borders could share one key.
std::string SpriteKey(const std::string& path, Border border) {
  std::vector<std::string> widths;
  for (const float width : {border.left, border.bottom, border.right, border.top}) {
    std::array<char, 32> digits;
    widths.emplace_back(digits.begin(), std::to_chars(digits.begin(), digits.end(), width).ptr);
  }
  return path + '|' + Text::Join(widths, ",");
}

std::shared_ptr<Texture> MakeTexture(const std::string& path, ByteView encoded) {
  auto texture = std::make_shared<Texture>(2, 2);
  if (encoded.empty() || !texture->LoadImage(encoded)) return nullptr;
  texture->name = NameWithoutExtension(path);
  return RuntimeTextures.emplace_back(std::move(texture));
}

std::shared_ptr<Texture> FindTexture(const std::string& path) {
  const auto patched = FromPatchFile<Texture>(
      path, {".png"}, "texture", [&](const Bytes& bytes) { return MakeTexture(path, bytes); });
  return patched ? patched : Host::Resources().FindTexture(path);
}

std::shared_ptr<Sprite> FindSprite(const std::string& path, Border border) {
  const auto texture = ResolvePatchFile(path, {".png"}) ? LoadTexture2D(path) : nullptr;
  if (!IsAlive(texture)) return Host::Resources().FindSprite(path);

  auto sprite = std::make_shared<Sprite>(texture, border);
  sprite->name = NameWithoutExtension(path);
  return RuntimeSprites.emplace_back(std::move(sprite));
}

std::shared_ptr<const std::string> MakeText(ByteView bytes) {
  return std::make_shared<const std::string>(Text::DecodeDocument(bytes));
}

std::shared_ptr<const std::string> FindText(const std::string& path) {
  auto patched = FromPatchFile<const std::string>(
      path, {".json", ".txt", ".bytes"}, "text",
      [](const Bytes& bytes) { return bytes.empty() ? nullptr : MakeText(bytes); });
  if (patched) return patched;

  const std::optional<Bytes> builtIn = Host::Resources().FindTextAsset(path);
  return builtIn ? MakeText(*builtIn) : nullptr;
}

std::shared_ptr<Bytes> ShareBytes(Bytes bytes) { return std::make_shared<Bytes>(std::move(bytes)); }

std::shared_ptr<Bytes> FindBytes(const std::string& path) {
  auto patched =
      FromPatchFile<Bytes>(path, {".bytes", ".json", ".png", ".txt"}, "bytes", ShareBytes);
  if (patched) return patched;

  std::optional<Bytes> builtIn = Host::Resources().FindTextAsset(path);
  return builtIn ? ShareBytes(std::move(*builtIn)) : nullptr;
}

template <typename T>
std::shared_ptr<T> Load(Cache<T>& cache, std::string_view resourcePath, auto find) {
  const std::string path = Normalize(resourcePath);
  if (path.empty()) return nullptr;
  return Cached(cache, path, [&] { return find(path); });
}

void DestroyAll(auto& objects) {
  for (const auto& object : objects) {
    if (IsAlive(object)) object->Destroy();
  }
  objects.clear();
}

}  // namespace

Path UiPatchRoot() { return Host::App().PersistentDataPath() / "hot_patch_u6" / "ui"; }

std::string Normalize(std::string_view resourcePath) {
  std::string path(Text::TrimStart(resourcePath, "/\\"));
  std::ranges::replace(path, '\\', '/');
  return path;
}

std::shared_ptr<Texture> LoadTexture2D(std::string_view resourcePath) {
  return Load(TextureCache, resourcePath, FindTexture);
}

std::shared_ptr<Sprite> LoadSprite(std::string_view resourcePath, Border border) {
  const std::string path = Normalize(resourcePath);
  if (path.empty()) return nullptr;
  return Cached(SpriteCache, SpriteKey(path, border), [&] { return FindSprite(path, border); });
}

std::shared_ptr<const std::string> LoadText(std::string_view resourcePath) {
  return Load(TextCache, resourcePath, FindText);
}

std::shared_ptr<Bytes> LoadBytes(std::string_view resourcePath) {
  return Load(BytesCache, resourcePath, FindBytes);
}

void ClearCache() {
  DestroyAll(RuntimeSprites);
  DestroyAll(RuntimeTextures);
  TextureCache.clear();
  SpriteCache.clear();
  TextCache.clear();
  BytesCache.clear();
}

}  // namespace Kyv::Core::GameResources
