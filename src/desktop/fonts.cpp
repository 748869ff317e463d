#include "desktop/fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "desktop/text_layout.h"
#include "platform/owned.h"

namespace Kyv::Desktop {
namespace {

using Font = Owned<TTF_Font, TTF_CloseFont>;

constexpr int MaxPixelSize = 1024;
// A line that is not wrapped may overflow its rectangle, but not a graphics card's textures.
constexpr int MaxLineWidth = 4096;

Font OpenFont(const Path& file) {
  Font font(TTF_OpenFont(file.c_str(), GuiStyle().fontSize));
  if (!font) throw std::runtime_error("Cannot open " + file.string() + ": " + TTF_GetError());
  // Keeps stacked Vietnamese marks in shape, and small letters evenly spaced.
  TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT_SUBPIXEL);
  return font;
}

struct Library {
  Library() {
    if (TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
  }
  ~Library() { TTF_Quit(); }
};

}  // namespace

bool TextLook::operator<(const TextLook& other) const {
  return std::tie(pixelSize, style, wrap, width, height, text) <
         std::tie(other.pixelSize, other.style, other.wrap, other.width, other.height, other.text);
}

struct Fonts::Faces {
  explicit Faces(const Path& folder)
      : regular(OpenFont(folder / "OpenSans-Regular.ttf")),
        bold(OpenFont(folder / "OpenSans-Bold.ttf")) {}

  Library library;
  Font regular;
  Font bold;
};

Fonts::Fonts(const Path& folder) : faces_(std::make_unique<Faces>(folder)) {}

Fonts::~Fonts() = default;

RenderedText Fonts::Render(const TextLook& look, Canvas& canvas) {
  TTF_Font* const font = (look.style == FontStyle::Bold ? faces_->bold : faces_->regular).get();
  TTF_SetFontSize(font, std::clamp(look.pixelSize, 1, MaxPixelSize));
  const auto measure = [&](std::string_view line) {
    int width = 0;
    TTF_SizeUTF8(font, std::string(line).c_str(), &width, nullptr);
    return width;
  };

  RenderedText rendered{.lineHeight = std::max(TTF_FontHeight(font), 1)};
  const int width = look.wrap ? std::min(look.width, MaxLineWidth) : MaxLineWidth;
  const int maxLines = std::max(look.height / rendered.lineHeight, 1);
  for (const std::string& line : LayOutText(look.text, width, maxLines, look.wrap, measure)) {
    const Owned<SDL_Surface, SDL_FreeSurface> surface(
        TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255}));
    // An empty line has no surface, and still takes its room.
    RenderedText::Line& added = rendered.lines.emplace_back();
    if (surface) added = {canvas.Upload(surface.get()), {surface->w, surface->h}};
  }
  return rendered;
}

}  // namespace Kyv::Desktop
