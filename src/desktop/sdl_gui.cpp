#include "desktop/sdl_gui.h"

#include <algorithm>
#include <cmath>

namespace Kyv::Desktop {
namespace {

struct ButtonLook {
  Color face;
  Color edge;
};

constexpr Color Amber{0.96F, 0.65F, 0.14F, 1};
constexpr ButtonLook NormalButton{{0.16F, 0.21F, 0.32F, 1}, {0.56F, 0.43F, 0.22F, 1}};
constexpr ButtonLook HoveredButton{{0.23F, 0.29F, 0.42F, 1}, Amber};
constexpr ButtonLook PressedButton{Amber, Amber};
constexpr Color ButtonText{0.95F, 0.96F, 0.99F, 1};
constexpr Color PressedButtonText{0.05F, 0.07F, 0.12F, 1};

// Far outside any screen, and small enough to add and multiply. Not-a-number ends up there too.
int RoundToPixel(float value) {
  constexpr float Limit = 1 << 15;
  return static_cast<int>(std::lround(std::fmin(std::fmax(value, -Limit), Limit)));
}

Rect FitInside(Rect rect, const Image& image) {
  const auto width = static_cast<float>(image.width);
  const auto height = static_cast<float>(image.height);
  const float scale = std::min(rect.width / width, rect.height / height);
  return {rect.x + (rect.width - width * scale) / 2, rect.y + (rect.height - height * scale) / 2,
          width * scale, height * scale};
}

Color FirstPixel(const Image& image) {
  const auto channel = [&](std::size_t i) { return static_cast<float>(image.rgba[i]) / 255; };
  return {channel(0), channel(1), channel(2), channel(3)};
}

}  // namespace

SdlGui::SdlGui(SdlWindow& window, const Path& fontFolder)
    : canvas_(window.GetCanvas()), input_(window.GetPointer()), fonts_(fontFolder) {}

void SdlGui::BeginPass() {
  matrix = {};
  tint = White;
  pointer_ = input_;
}

void SdlGui::EndPass() {
  canvas_.Present();
  pictures_.EndPass();
  texts_.EndPass();
}

GuiStyle SdlGui::DefaultLabelStyle() const { return {.wordWrap = true}; }

GuiStyle SdlGui::DefaultButtonStyle() const {
  return {.alignment = Alignment::MiddleCenter, .textColor = ButtonText};
}

void SdlGui::DrawTexture(Rect rect, const Texture& texture, ScaleMode mode) {
  const std::shared_ptr<const Image>& image = texture.Uploaded();
  if (!image || image->rgba.empty()) return;

  const PixelRect area = ToPixels(mode == ScaleMode::ScaleToFit ? FitInside(rect, *image) : rect);
  if (image->width == 1 && image->height == 1) {
    // The same picture as stretching the one pixel, at a fraction of the cost.
    canvas_.Fill(area, Tinted(FirstPixel(*image)));
  } else {
    canvas_.Copy(pictures_.Get(image, [&] { return canvas_.Upload(*image); }), area, area, tint);
  }
}

void SdlGui::Label(Rect rect, std::string_view text, const GuiStyle& style) {
  DrawText(ToPixels(rect), text, style);
}

bool SdlGui::Button(Rect rect, std::string_view text, const GuiStyle& style) {
  const PixelRect area = ToPixels(rect);
  const bool hovered = pointer_.position && area.Contains(*pointer_.position);
  const bool pressed = hovered && pointer_.pressedAt && area.Contains(*pointer_.pressedAt);

  ButtonLook look = hovered ? HoveredButton : NormalButton;
  GuiStyle textStyle = style;
  if (pressed) {
    look = PressedButton;
    textStyle.textColor = PressedButtonText;
  }
  const PixelRect face = area.Inset(std::max(RoundToPixel(matrix.scaleY), 1));
  canvas_.Fill(area, Tinted(look.edge));
  canvas_.Fill(face, Tinted(look.face));
  DrawText(face, text, textStyle);

  const bool clicked = pointer_.click && area.Contains(pointer_.click->pressedAt) &&
                       area.Contains(pointer_.click->releasedAt);
  if (clicked) pointer_.click.reset();
  return clicked;
}

// Edges are rounded, not sizes, so that rectangles that touch still do.
PixelRect SdlGui::ToPixels(Rect rect) const {
  const int left = RoundToPixel(rect.x * matrix.scaleX);
  const int top = RoundToPixel(rect.y * matrix.scaleY);
  return {left, top, RoundToPixel((rect.x + rect.width) * matrix.scaleX) - left,
          RoundToPixel((rect.y + rect.height) * matrix.scaleY) - top};
}

Color SdlGui::Tinted(Color color) const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

void SdlGui::DrawText(PixelRect area, std::string_view text, const GuiStyle& style) {
  if (text.empty() || area.IsEmpty()) return;
  const TextLook look{.text = std::string(text),
                      .pixelSize = RoundToPixel(static_cast<float>(style.fontSize) * matrix.scaleY),
                      .style = style.fontStyle,
                      .wrap = style.wordWrap,
                      .width = area.width,
                      .height = area.height};
  const RenderedText& rendered = texts_.Get(look, [&] { return fonts_.Render(look, canvas_); });

  const bool centred = style.alignment == Alignment::MiddleCenter;
  const int blockHeight = rendered.lineHeight * static_cast<int>(rendered.lines.size());
  int bottom = area.y + (centred ? (area.height - blockHeight) / 2 : 0);
  for (const auto& [picture, size] : rendered.lines) {
    // A line with marks above the font's ascent is taller, and grows upwards.
    bottom += rendered.lineHeight;
    const int left = area.x + (centred ? (area.width - size.x) / 2 : 0);
    canvas_.Copy(picture, {left, bottom - size.y, size.x, size.y}, area, Tinted(style.textColor));
  }
}

}  // namespace Kyv::Desktop
