#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "desktop/canvas.h"
#include "platform/screen.h"

struct SDL_Window;
struct SDL_WindowEvent;

namespace Kyv::Desktop {

enum class WindowEvent { Closed, Hidden, Shown };

/// The pointer and its main button, in pixels.
struct Pointer {
  struct Click {
    PixelPoint pressedAt;
    PixelPoint releasedAt;
  };

  /// Absent while outside the window.
  std::optional<PixelPoint> position;
  /// Present while the button is down.
  std::optional<PixelPoint> pressedAt;
  /// A press and its release, from the latest poll.
  std::optional<Click> click;
};

class SdlWindow final : public Screen {
 public:
  SdlWindow();

  int Width() const override { return canvas_.Size().x; }
  int Height() const override { return canvas_.Size().y; }
  void NeverSleep() override;
  void OrientLandscapeLeft() override;

  /// Takes in the input since the last call, and returns what became of the window.
  std::vector<WindowEvent> Poll();

  const Pointer& GetPointer() const { return pointer_; }
  Canvas& GetCanvas() { return canvas_; }

 private:
  std::optional<WindowEvent> OnWindowEvent(const SDL_WindowEvent& event);
  PixelPoint ToPixels(int x, int y) const;

  std::shared_ptr<SDL_Window> window_;
  Canvas canvas_;
  Pointer pointer_;
  bool minimised_ = false;
};

}  // namespace Kyv::Desktop
