/*
 * Draws the splash into a recording GUI and compares shapes, texts and colours with exact values,
 * so an element that moves by one unit fails here. The tests choose a state with the Show calls,
 * draw with the name of the button to click, then check the recording or the effects on the fake
 * application. The last two tests exercise the event class by itself.
 */
#include <thread>

#include "core/splash/patch_splash_ui.h"
#include "support/fake_host.h"

namespace Kyv::Testing {
namespace {

using namespace Core;
using namespace testing;

constexpr auto BackgroundLook = "ffffffff * 0d121fff";
constexpr auto TitleLook = "20 bold centred wrapped f2f5fcff * ffffffff";
constexpr auto SubLook = "15 centred wrapped c2d1ebff * ffffffff";

class Splash : public HostTest {
 protected:
  std::vector<std::string> Draw(const char* click = "") {
    gui.drawn.clear();
    gui.looks.clear();
    gui.click = click;
    splash.Draw();
    return gui.drawn;
  }

  PatchSplashUI splash;
};

TEST_F(Splash, DrawsTheProgressViewAndLeavesTheGuiAsItWas) {
  EXPECT_THAT(Draw(), IsEmpty());

  // The draw above came before a Show call and left no trace. The matrix and red tint set here
  // belong to the caller: the logo must still be drawn in white, and both values must be back
  // afterwards.
  resources.textures["logo"] = std::make_shared<Texture>(1024, 512);
  gui.matrix = {2, 3};
  gui.tint = {1, 0, 0, 1};
  splash.ShowError("earlier", true);
  splash.ShowProgress("status", "detail", 0.5F);
  // The bar's fill keeps a margin of 2 units at both ends, so its full width is 560 - 4 = 556, and
  // half of that is 278.
  EXPECT_THAT(Draw(), ElementsAre("fill(0 0 1280 720)", "fit(460 100.8 360 180)",
                                  "label(40 472.4 1200 36) status", "fill(360 518.4 560 18)",
                                  "fill(362 520.4 278 14)", "label(40 544.4 1200 30) detail"));
  EXPECT_THAT(gui.looks, ElementsAre(BackgroundLook, EndsWith("* ffffffff"), TitleLook,
                                     "ffffffff * 29364dff", "ffffffff * f5a624ff", SubLook));
  EXPECT_EQ(gui.lastMatrix, (GuiMatrix{1.5F, 1.5F}));
  EXPECT_EQ(gui.matrix, (GuiMatrix{2, 3}));
  EXPECT_EQ(gui.tint, (Color{1, 0, 0, 1}));

  splash.ShowProgress("status", "", 1.7F);
  EXPECT_EQ(Draw().back(), "fill(362 520.4 556 14)");
  splash.Progress = -0.3F;
  EXPECT_EQ(Draw().back(), "fill(362 520.4 0 14)");
}

TEST_F(Splash, SizesAnyLogoForAnyScreen) {
  // A screen of 2400 by 1080 has the scale 1080 / 720 = 1.5 and is 1600 units wide, so a 1:10 logo
  // of height 252 is 25.2 wide and starts at 800 - 12.6 = 787.4. At 800 by 480 the scale is 0.75,
  // and a logo without height takes 360 by 180.
  const struct {
    int width, height, logoWidth, logoHeight;
    const char* rect;
  } cases[] = {
      {2400, 1080, 100, 1000, "fit(787.4 100.8 25.2 252)"},
      {800, 480, 10, 0, "fit(353.33 89.6 360 180)"},
  };
  for (const auto& c : cases) {
    screen.width = c.width;
    screen.height = c.height;
    resources.textures["logo"] = std::make_shared<Texture>(c.logoWidth, c.logoHeight);
    PatchSplashUI fresh;
    fresh.Visible = true;
    gui.drawn.clear();
    fresh.Draw();
    EXPECT_THAT(gui.drawn, Contains(c.rect));
  }
}

TEST_F(Splash, TheErrorBoxRaisesItsEvents) {
  std::string raised;
  splash.OnRetryClicked.Add([&] { raised += "retry "; });
  splash.OnContinueOfflineClicked.Add([&] { raised += "continue "; });

  splash.ShowForceUpdate("earlier", "url");
  splash.ShowError("body", false);
  EXPECT_THAT(Draw("Thử lại"),
              ElementsAre("fill(0 0 1280 720)", "fill(370 274.4 540 230)", "fill(370 274.4 540 3)",
                          "label(390 292.4 500 34) Không thể cập nhật dữ liệu",
                          "label(394 334.4 492 92) body", "button(530 446.4 220 40) Thử lại"));
  EXPECT_THAT(gui.looks, ElementsAre(BackgroundLook, "ffffffff * 1a2438f5", "ffffffff * f5a624e5",
                                     TitleLook, SubLook, "16 bold ffffffff * ffffffff"));
  splash.ShowError("body", true);
  EXPECT_THAT(Draw("Chơi bản hiện tại"),
              IsSupersetOf({"button(390 446.4 240 40) Thử lại",
                            "button(650 446.4 240 40) Chơi bản hiện tại"}));
  EXPECT_EQ(raised, "retry continue ");
}

TEST_F(Splash, TheForcedUpdateBoxOpensTheStoreOrQuits) {
  splash.ShowError("earlier", true);
  splash.ShowForceUpdate("body", "");
  EXPECT_THAT(Draw("Cập nhật ngay"), IsSupersetOf({"label(390 292.4 500 34) Yêu cầu cập nhật mới",
                                                   "label(394 334.4 492 92) body"}));
  splash.ShowForceUpdate("body", "https://store");
  Draw("Cập nhật ngay");
  // There is one entry after two clicks on the button, so the click before this URL was set opened
  // nothing.
  EXPECT_THAT(app.openedUrls, ElementsAre("https://store"));
  EXPECT_FALSE(app.quit);
  Draw("Thoát");
  EXPECT_TRUE(app.quit);
}

TEST(SplashEvent, ARaiseRunsTheHandlersAsTheyWereWhenItBegan) {
  Event event;
  std::string calls;
  const Event::Handler a = event.Add([&] { calls += 'a'; });
  event.Add([&] {
    calls += 'b';
    event.Remove(a);
  });
  // The list is now a, b, a. The first raise runs all three although b removes an a midway; the
  // last a goes first, which leaves a, b for the next raise. Removing an absent handler later does
  // nothing.
  event.Add(a);
  for (int i = 0; i < 4; ++i) {
    event.Raise();
    calls += ' ';
  }
  EXPECT_EQ(calls, "aba ab b b ");
}

TEST(SplashEvent, ThreadsAddHandlersWithoutLosingAny) {
  Event event;
  int calls = 0;
  const auto addMany = [&] {
    for (int i = 0; i < 300; ++i) event.Add([&] { ++calls; });
  };
  { const std::jthread threads[] = {std::jthread(addMany), std::jthread(addMany)}; }
  // The block above has joined both threads, so the handlers run on this thread alone and a plain
  // int can count them.
  event.Raise();
  EXPECT_EQ(calls, 600);
}

}  // namespace
}  // namespace Kyv::Testing
