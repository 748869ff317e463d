#include "desktop/canvas.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "platform/owned.h"

namespace Kyv::Desktop {
namespace {

SDL_Rect ToSdl(PixelRect rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

// Without vsync: the loop keeps the rate itself, and must not be held up between two downloads.
Canvas::Canvas(SDL_Window* window) {
  SDL_Renderer* const renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) throw std::runtime_error(std::string("Cannot draw: ") + SDL_GetError());
  renderer_.reset(renderer, SDL_DestroyRenderer);
}

PixelPoint Canvas::Size() const {
  PixelPoint size;
  SDL_GetRendererOutputSize(renderer_.get(), &size.x, &size.y);
  return size;
}

Picture Canvas::Upload(const Image& image) {
  // The surface only reads the pixels.
  const Owned<SDL_Surface, SDL_FreeSurface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 8 * Image::Channels,
      image.width * Image::Channels, SDL_PIXELFORMAT_RGBA32));
  return Upload(surface.get());
}

Picture Canvas::Upload(SDL_Surface* surface) {
  SDL_Texture* const texture = SDL_CreateTextureFromSurface(renderer_.get(), surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return {texture, SDL_DestroyTexture};
}

void Canvas::Fill(PixelRect area, Color color) {
  if (!area.IsEmpty()) frame_.push_back({nullptr, area, area, color});
}

void Canvas::Copy(Picture picture, PixelRect area, PixelRect clip, Color tint) {
  if (picture && !area.IsEmpty() && !clip.IsEmpty()) {
    frame_.push_back({std::move(picture), area, clip, tint});
  }
}

void Canvas::Present() {
  if (stale_ || frame_ != onScreen_) {
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_.get());
    for (const Quad& quad : frame_) Paint(quad);
    SDL_RenderPresent(renderer_.get());
  }
  onScreen_.swap(frame_);
  frame_.clear();
  stale_ = false;
}

void Canvas::Paint(const Quad& quad) {
  SDL_Renderer* const renderer = renderer_.get();
  const SDL_Rect area = ToSdl(quad.area);
  const SDL_Rect clip = ToSdl(quad.clip);
  const SDL_Color color{ToChannel(quad.color.r), ToChannel(quad.color.g), ToChannel(quad.color.b),
                        ToChannel(quad.color.a)};

  SDL_RenderSetClipRect(renderer, &clip);
  if (quad.picture) {
    SDL_SetTextureColorMod(quad.picture.get(), color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(quad.picture.get(), color.a);
    SDL_RenderCopy(renderer, quad.picture.get(), nullptr, &area);
  } else {
    const bool opaque = color.a == SDL_ALPHA_OPAQUE;
    SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer, &area);
  }
}

}  // namespace Kyv::Desktop
