#include "desktop/png_decoder.h"

#include <png.h>

#include "platform/owned.h"

namespace Kyv::Desktop {
namespace {

// A few bytes of header can claim gigabytes of pixels.
constexpr std::size_t MaxSide = 16384;
constexpr std::size_t MaxPixels = std::size_t{8192} * 8192;

}  // namespace

std::optional<Image> PngDecoder::Decode(ByteView encoded) {
  png_image png{.version = PNG_IMAGE_VERSION};
  const Owned<png_image, png_image_free> release(&png);
  if (!png_image_begin_read_from_memory(&png, encoded.data(), encoded.size())) return std::nullopt;

  const std::size_t pixels = std::size_t{png.width} * png.height;
  if (png.width > MaxSide || png.height > MaxSide || pixels > MaxPixels) return std::nullopt;

  png.format = PNG_FORMAT_RGBA;
  // Without this, an untagged 16-bit image is taken for linear light and comes out pale.
  png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  Image image{static_cast<int>(png.width), static_cast<int>(png.height),
              Bytes(pixels * Image::Channels)};
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return std::nullopt;
  return image;
}

}  // namespace Kyv::Desktop
