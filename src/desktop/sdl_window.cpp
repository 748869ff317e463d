#include "desktop/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace Kyv::Desktop {
namespace {

constexpr PixelPoint InitialSize{1280, 720};
constexpr PixelPoint SmallestSize{480, 270};

[[noreturn]] void Fail(const std::string& reason) {
  throw std::runtime_error("Cannot open a window: " + reason);
}

// Left to itself, SDL settles for a driver that shows nothing. Given names, it tries only those.
bool FellBackToNoDisplay() {
  const char* const askedFor = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (askedFor && *askedFor) return false;
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

std::shared_ptr<SDL_Window> OpenWindow() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

  if (SDL_Init(SDL_INIT_VIDEO) != 0) Fail(SDL_GetError());
  if (FellBackToNoDisplay()) Fail("there is no display.");

  SDL_Window* const window =
      SDL_CreateWindow("Kyv", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, InitialSize.x,
                       InitialSize.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) Fail(SDL_GetError());

  return {window, [](SDL_Window* open) {
            SDL_DestroyWindow(open);
            SDL_Quit();
          }};
}

}  // namespace

SdlWindow::SdlWindow() : window_(OpenWindow()), canvas_(window_.get()) {
  // Only now, since a renderer may make the system's window anew, without its limits.
  SDL_SetWindowMinimumSize(window_.get(), SmallestSize.x, SmallestSize.y);
}

void SdlWindow::NeverSleep() { SDL_DisableScreenSaver(); }

void SdlWindow::OrientLandscapeLeft() { SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft"); }

std::vector<WindowEvent> SdlWindow::Poll() {
  std::vector<WindowEvent> events;
  pointer_.click.reset();
  for (SDL_Event event; SDL_PollEvent(&event);) {
    switch (event.type) {
      case SDL_QUIT: events.push_back(WindowEvent::Closed); break;
      case SDL_WINDOWEVENT:
        if (const auto change = OnWindowEvent(event.window)) events.push_back(*change);
        break;
      case SDL_MOUSEMOTION: pointer_.position = ToPixels(event.motion.x, event.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        pointer_.pressedAt = pointer_.position = ToPixels(event.button.x, event.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !pointer_.pressedAt) break;
        pointer_.click = {*pointer_.pressedAt, ToPixels(event.button.x, event.button.y)};
        pointer_.pressedAt.reset();
        break;
      default: break;
    }
  }
  return events;
}

std::optional<WindowEvent> SdlWindow::OnWindowEvent(const SDL_WindowEvent& event) {
  // The window may have been resized or uncovered.
  canvas_.Invalidate();
  switch (event.event) {
    case SDL_WINDOWEVENT_LEAVE: pointer_.position.reset(); break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!std::exchange(minimised_, true)) return WindowEvent::Hidden;
      break;
    // Both also come to a window that was never minimised.
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (std::exchange(minimised_, false)) return WindowEvent::Shown;
      break;
    default: break;
  }
  return std::nullopt;
}

// On a dense display, a unit of the window is more than one pixel.
PixelPoint SdlWindow::ToPixels(int x, int y) const {
  PixelPoint units;
  SDL_GetWindowSize(window_.get(), &units.x, &units.y);
  return {x * Width() / std::max(units.x, 1), y * Height() / std::max(units.y, 1)};
}

}  // namespace Kyv::Desktop
