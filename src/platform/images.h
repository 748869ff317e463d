#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/bytes.h"

namespace Kyv {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

constexpr Color White{1, 1, 1, 1};

/// A colour component from 0 to 1 as a byte.
std::uint8_t ToChannel(float component);

struct Vector2 {
  float x = 0, y = 0;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

/// In pixels.
struct Border {
  float left = 0, bottom = 0, right = 0, top = 0;
};

/// Rows of RGBA pixels from the top down, eight bits a channel.
struct Image {
  static constexpr int Channels = 4;

  int width = 0;
  int height = 0;
  Bytes rgba;
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  /// Nothing for a broken or absurdly large image.
  virtual std::optional<Image> Decode(ByteView encoded) = 0;
};

/// Something its owner can destroy while others still refer to it. They ask `IsAlive` before use.
class EngineObject {
 public:
  virtual ~EngineObject() = default;

  virtual void Destroy() { destroyed_ = true; }
  bool IsDestroyed() const { return destroyed_; }

  std::string name;

 private:
  bool destroyed_ = false;
};

template <typename T>
bool IsAlive(const std::shared_ptr<T>& object) {
  return object && !object->IsDestroyed();
}

/// An RGBA texture without a mip chain, whose pixels stay readable.
class Texture final : public EngineObject {
 public:
  /// Transparent at first.
  Texture(int width, int height);

  int Width() const { return pixels_->width; }
  int Height() const { return pixels_->height; }

  /// Shows from the next `Upload` on.
  void SetPixel(int x, int y, Color color);
  void Upload() { uploaded_ = pixels_; }
  /// Takes on the size and pixels of an encoded image and uploads them. Returns false, with the
  /// texture unchanged, when the image does not decode.
  bool LoadImage(ByteView encoded);

  /// What is drawn: never changed, only replaced. Null before an upload and after destruction.
  const std::shared_ptr<const Image>& Uploaded() const { return uploaded_; }

  void Destroy() override;

 private:
  std::shared_ptr<Image> pixels_;
  std::shared_ptr<const Image> uploaded_;
};

/// A rectangle of a texture. Its mesh is always that whole rectangle.
class Sprite final : public EngineObject {
 public:
  /// Covers the whole texture, with the pivot in the centre.
  explicit Sprite(std::shared_ptr<Texture> over, Border edges = {});

  const std::shared_ptr<Texture> texture;
  const Rect rect;
  const Vector2 pivot{0.5F, 0.5F};
  const float pixelsPerUnit = 100;
  const int extrusion = 0;
  const Border border;
};

}  // namespace Kyv
