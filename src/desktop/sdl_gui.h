#pragma once

#include "desktop/fonts.h"
#include "desktop/pass_cache.h"
#include "desktop/sdl_window.h"
#include "platform/gui.h"

namespace Kyv::Desktop {

/// The GUI and its default skin.
class SdlGui final : public Gui {
 public:
  SdlGui(SdlWindow& window, const Path& fontFolder);

  void BeginPass();
  void EndPass();

  GuiStyle DefaultLabelStyle() const override;
  GuiStyle DefaultButtonStyle() const override;
  void DrawTexture(Rect rect, const Texture& texture, ScaleMode mode) override;
  void Label(Rect rect, std::string_view text, const GuiStyle& style) override;
  bool Button(Rect rect, std::string_view text, const GuiStyle& style) override;

 private:
  PixelRect ToPixels(Rect rect) const;
  Color Tinted(Color color) const;
  void DrawText(PixelRect area, std::string_view text, const GuiStyle& style);

  Canvas& canvas_;
  const Pointer& input_;
  // This pass's copy, from which a button takes its click.
  Pointer pointer_;
  Fonts fonts_;
  PassCache<std::shared_ptr<const Image>, Picture> pictures_;
  PassCache<TextLook, RenderedText> texts_;
};

}  // namespace Kyv::Desktop
