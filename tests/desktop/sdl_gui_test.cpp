/*
 * Draws through the SDL GUI under the dummy video driver and reads the resulting pixels back.
 * Mouse input is pushed into SDL's queue and takes effect in the next pass, which polls the window
 * before it draws. All passes draw at double size, so expected positions are in pixels, twice the
 * GUI units.
 */
#include "desktop/sdl_gui.h"

#include <SDL.h>

#include "support/build_info.h"
#include "support/sandbox.h"

namespace Kyv::Testing {
namespace {

using namespace Desktop;

class Drawing : public testing::Test {
 protected:
  // A pass at twice the size.
  void Pass(const std::function<void()>& draw) {
    window.Poll();
    gui.BeginPass();
    gui.matrix = {2, 2};
    draw();
    gui.EndPass();
  }

  bool ButtonPass() {
    bool clicked = false;
    Pass([&] { clicked = gui.Button({10, 10, 100, 40}, "Thử lại", gui.DefaultButtonStyle()); });
    return clicked;
  }

  static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{.button = {.type = type, .button = button, .x = x, .y = y}};
    SDL_PushEvent(&event);
  }

  // As 0xRRGGBB, from the one window there is.
  static Uint32 PixelAt(int x, int y) {
    // SDL numbers windows upwards and every test creates a new one, so the search goes on from the
    // last id. It would not end without a window.
    static Uint32 id = 1;
    while (!SDL_GetWindowFromID(id)) ++id;
    const SDL_Rect rect{x, y, 1, 1};
    Uint32 pixel = 0;
    SDL_RenderReadPixels(SDL_GetRenderer(SDL_GetWindowFromID(id)), &rect, SDL_PIXELFORMAT_RGB888,
                         &pixel, sizeof(pixel));
    return pixel & 0xFFFFFF;
  }

  const ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
  SdlWindow window;
  SdlGui gui{window, BuildDir() / "app/resources/fonts"};
};

TEST_F(Drawing, AClickIsAPressAndAReleaseInside) {
  // The button spans 10 to 110 units, which is pixels 20 to 219. Both edges count as inside, and
  // 19 and 220 are the first pixels outside.
  const struct {
    int pressX, releaseX;
    Uint8 button;
    bool clicked;
  } cases[] = {
      {20, 219, SDL_BUTTON_LEFT, true},
      {19, 100, SDL_BUTTON_LEFT, false},
      {100, 220, SDL_BUTTON_LEFT, false},
      {100, 100, SDL_BUTTON_RIGHT, false},
  };
  for (const auto& c : cases) {
    Mouse(SDL_MOUSEBUTTONDOWN, c.pressX, 50, c.button);
    EXPECT_FALSE(ButtonPass());
    Mouse(SDL_MOUSEBUTTONUP, c.releaseX, 50, c.button);
    EXPECT_EQ(ButtonPass(), c.clicked) << c.pressX << " to " << c.releaseX;
    // A click is reported in a single pass.
    EXPECT_FALSE(ButtonPass());
  }
}

TEST_F(Drawing, AButtonHasThreeLooks) {
  std::set<Uint32> looks;
  // The user event says nothing about the mouse, so its pass shows the button untouched. The
  // release leaves the pointer over the button, which is the third look.
  for (const Uint32 event : {SDL_USEREVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    Mouse(event, 50, 50);
    ButtonPass();
    looks.insert(PixelAt(25, 25));
  }
  EXPECT_EQ(looks.size(), 3U);
}

TEST_F(Drawing, ATextureIsTintedFittedAndRedrawnAfterAnUpload) {
  Texture texture(2, 1);
  const auto paint = [&](Color color) {
    for (const int x : {0, 1}) texture.SetPixel(x, 0, color);
  };
  const auto draw = [&] {
    gui.tint = {1, 1, 0, 1};
    gui.DrawTexture({0, 0, 100, 100}, texture, ScaleMode::ScaleToFit);
  };
  paint(White);
  texture.Upload();
  // Not uploaded yet, so the first pass must still show white, tinted to yellow. After the upload,
  // magenta times yellow gives red.
  paint({1, 0, 1, 1});
  Pass(draw);
  // A 2:1 texture fitted into 100 by 100 units is 50 high and starts at 25, which is pixel 50.
  EXPECT_EQ(PixelAt(100, 49), 0x000000U);
  EXPECT_EQ(PixelAt(100, 50), 0xFFFF00U);

  texture.Upload();
  Pass(draw);
  EXPECT_EQ(PixelAt(100, 50), 0xFF0000U);
}

TEST_F(Drawing, TextNeverLeavesItsRectangle) {
  // The label's rectangle in pixels. The text starts with a byte that is invalid in UTF-8 and is
  // far too long; at size 50 it is also too tall.
  const PixelRect area{40, 40, 100, 60};
  for (const bool wrap : {true, false}) {
    Pass([&] {
      gui.Label(
          {20, 20, 50, 30}, "\xFFẪ" + std::string(5000, 'W'),
          {.alignment = Alignment::MiddleCenter, .fontSize = wrap ? 10 : 50, .wordWrap = wrap});
    });
    int inside = 0;
    int outside = 0;
    // The scan reaches 40 pixels beyond the area on all four sides.
    for (int y = 0; y < 140; ++y) {
      for (int x = 0; x < 180; ++x)
        (area.Contains({x, y}) ? inside : outside) += PixelAt(x, y) != 0;
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace
}  // namespace Kyv::Testing
