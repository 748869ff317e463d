#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/images.h"

namespace Kyv {

/// The resources that ship with the application, by relative path without an extension. The
/// objects belong to the host. Each lookup gives nothing when there is no such resource.
class BuiltInResources {
 public:
  virtual ~BuiltInResources() = default;

  virtual std::shared_ptr<Texture> FindTexture(const std::string& path) = 0;
  virtual std::shared_ptr<Sprite> FindSprite(const std::string& path) = 0;
  virtual std::optional<Bytes> FindTextAsset(const std::string& path) = 0;
};

}  // namespace Kyv
