#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/canvas.h"
#include "platform/files.h"
#include "platform/gui.h"

namespace Kyv::Desktop {

/// All that decides what a text looks like, but for its place and colour.
struct TextLook {
  std::string text;
  int pixelSize;
  FontStyle style;
  bool wrap;
  /// The room for it, in pixels.
  int width;
  int height;

  bool operator<(const TextLook& other) const;
};

/// A text as white lines, at their final size.
struct RenderedText {
  struct Line {
    Picture picture;
    PixelPoint size;
  };

  std::vector<Line> lines;
  int lineHeight = 0;
};

/// The skin's typeface.
class Fonts {
 public:
  /// Throws when the folder lacks it.
  explicit Fonts(const Path& folder);
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts();

  /// As many whole lines as there is room for, and at least one.
  RenderedText Render(const TextLook& look, Canvas& canvas);

 private:
  struct Faces;
  std::unique_ptr<Faces> faces_;
};

}  // namespace Kyv::Desktop
