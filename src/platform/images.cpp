#include "platform/images.h"

#include <cmath>
#include <stdexcept>

#include "platform/host.h"

namespace Kyv {
namespace {

Rect WholeOf(const std::shared_ptr<Texture>& texture) {
  if (!IsAlive(texture)) throw std::invalid_argument("A sprite needs a live texture.");
  return {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
}

}  // namespace

std::uint8_t ToChannel(float component) {
  return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(component, 0), 1) * 255));
}

Texture::Texture(int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("Negative texture size.");
  const std::size_t size = static_cast<std::size_t>(width) * height * Image::Channels;
  pixels_ = std::make_shared<Image>(Image{width, height, Bytes(size)});
}

void Texture::SetPixel(int x, int y, Color color) {
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) {
    throw std::out_of_range("The pixel is outside the texture.");
  }
  if (pixels_ == uploaded_) pixels_ = std::make_shared<Image>(*pixels_);

  std::size_t at = (static_cast<std::size_t>(y) * Width() + x) * Image::Channels;
  for (const float component : {color.r, color.g, color.b, color.a}) {
    pixels_->rgba[at++] = ToChannel(component);
  }
}

bool Texture::LoadImage(ByteView encoded) {
  std::optional<Image> image = Host::Images().Decode(encoded);
  if (!image) return false;
  pixels_ = std::make_shared<Image>(std::move(*image));
  Upload();
  return true;
}

void Texture::Destroy() {
  EngineObject::Destroy();
  pixels_ = std::make_shared<Image>();
  uploaded_.reset();
}

Sprite::Sprite(std::shared_ptr<Texture> over, Border edges)
    : texture(std::move(over)), rect(WholeOf(texture)), border(edges) {}

}  // namespace Kyv
