#pragma once

#include <string_view>

#include "platform/images.h"

namespace Kyv {

/// Maps GUI coordinates to pixels. Both have their origin at the top left.
struct GuiMatrix {
  float scaleX = 1, scaleY = 1;
  bool operator==(const GuiMatrix&) const = default;
};

enum class ScaleMode { Stretch, ScaleToFit };
enum class Alignment { UpperLeft, MiddleCenter };
enum class FontStyle { Normal, Bold };

struct GuiStyle {
  Alignment alignment = Alignment::UpperLeft;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  bool wordWrap = false;
  /// In the normal state; the skin colours a button under the pointer.
  Color textColor = White;
};

/// The immediate-mode GUI, for use within a GUI pass.
class Gui {
 public:
  virtual ~Gui() = default;

  virtual GuiStyle DefaultLabelStyle() const = 0;
  virtual GuiStyle DefaultButtonStyle() const = 0;

  virtual void DrawTexture(Rect rect, const Texture& texture, ScaleMode mode) = 0;
  /// The text never leaves `rect`.
  virtual void Label(Rect rect, std::string_view text, const GuiStyle& style) = 0;
  /// True in the one pass that follows a press and a release inside `rect`.
  virtual bool Button(Rect rect, std::string_view text, const GuiStyle& style) = 0;

  /// Both apply to all that is drawn, and are reset before each pass.
  GuiMatrix matrix;
  Color tint = White;
};

}  // namespace Kyv
