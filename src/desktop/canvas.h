#pragma once

#include <memory>
#include <vector>

#include "platform/images.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace Kyv::Desktop {

struct PixelPoint {
  int x = 0, y = 0;
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;

  bool operator==(const PixelRect&) const = default;
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  bool Contains(PixelPoint p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  PixelRect Inset(int by) const { return {x + by, y + by, width - 2 * by, height - 2 * by}; }
};

/// Pixels in the renderer's hands. It must not outlive its canvas.
using Picture = std::shared_ptr<SDL_Texture>;

/// Collects a frame as a list of rectangles and paints it only when it differs from the frame on
/// screen, so that a still screen costs next to nothing even without a graphics card.
class Canvas {
 public:
  explicit Canvas(SDL_Window* window);

  PixelPoint Size() const;
  /// Null when the renderer cannot take the pixels.
  Picture Upload(const Image& image);
  Picture Upload(SDL_Surface* surface);

  void Fill(PixelRect area, Color color);
  void Copy(Picture picture, PixelRect area, PixelRect clip, Color tint);
  /// Ends the frame.
  void Present();
  /// Has the next frame painted in any case.
  void Invalidate() { stale_ = true; }

 private:
  struct Quad {
    // Null for a plain fill.
    Picture picture;
    PixelRect area;
    PixelRect clip;
    Color color;

    bool operator==(const Quad&) const = default;
  };

  void Paint(const Quad& quad);

  std::shared_ptr<SDL_Renderer> renderer_;
  std::vector<Quad> frame_;
  std::vector<Quad> onScreen_;
  bool stale_ = true;
};

}  // namespace Kyv::Desktop
