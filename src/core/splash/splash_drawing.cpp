#include <algorithm>
#include <functional>
#include <optional>

#include "core/splash/patch_splash_ui.h"
#include "platform/application.h"
#include "platform/built_in_resources.h"
#include "platform/gui.h"
#include "platform/host.h"
#include "platform/screen.h"

namespace Kyv::Core {
namespace {

// The screen is laid out this many units high and scaled to fit, though never so far down that
// the text becomes hard to read.
constexpr float VirtualHeight = 720;
constexpr float MinScale = 0.75F;

constexpr Color Background{0.05F, 0.07F, 0.12F, 1};
constexpr Color BarTrack{0.16F, 0.21F, 0.30F, 1};
constexpr Color BarFill{0.96F, 0.65F, 0.14F, 1};
constexpr Color BoxPanel{0.10F, 0.14F, 0.22F, 0.96F};
constexpr Color BoxAccent{0.96F, 0.65F, 0.14F, 0.90F};
constexpr Color TitleText{0.95F, 0.96F, 0.99F, 1};
constexpr Color SubText{0.76F, 0.82F, 0.92F, 1};

GuiStyle CentredLabel(const Gui& gui, int fontSize, Color color) {
  GuiStyle style = gui.DefaultLabelStyle();
  style.alignment = Alignment::MiddleCenter;
  style.fontSize = fontSize;
  style.wordWrap = true;
  style.textColor = color;
  return style;
}

GuiStyle TitleStyle(const Gui& gui) {
  GuiStyle style = CentredLabel(gui, 20, TitleText);
  style.fontStyle = FontStyle::Bold;
  return style;
}

GuiStyle ButtonStyle(const Gui& gui) {
  GuiStyle style = gui.DefaultButtonStyle();
  style.fontSize = 16;
  style.fontStyle = FontStyle::Bold;
  return style;
}

// One GUI pass in virtual coordinates. It leaves the GUI's matrix and tint as it found them.
struct Pass {
  Pass(Gui& target, const Screen& screen, const Texture& white) : gui(target), tex(white) {
    const float scale = std::max(static_cast<float>(screen.Height()) / VirtualHeight, MinScale);
    vw = static_cast<float>(screen.Width()) / scale;
    vh = static_cast<float>(screen.Height()) / scale;
    gui.matrix = {scale, scale};
  }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;
  ~Pass() {
    gui.tint = savedTint;
    gui.matrix = savedMatrix;
  }

  void Fill(Rect rect, Color color) const {
    gui.tint = color;
    gui.DrawTexture(rect, tex, ScaleMode::Stretch);
    gui.tint = White;
  }

  Gui& gui;
  const Texture& tex;
  const GuiMatrix savedMatrix = gui.matrix;
  const Color savedTint = gui.tint;
  const GuiStyle titleStyle = TitleStyle(gui);
  const GuiStyle subStyle = CentredLabel(gui, 15, SubText);
  const GuiStyle btnStyle = ButtonStyle(gui);
  float vw;
  float vh;
};

struct Choice {
  const char* label;
  std::function<void()> action;
};

void DrawLogo(const Pass& pass, const Texture& logo) {
  const float aspect =
      logo.Height() < 1 ? 2 : static_cast<float>(logo.Width()) / static_cast<float>(logo.Height());
  float w = std::min(0.55F * pass.vw, 360.0F);
  float h = w / std::max(aspect, 0.2F);
  if (h > 0.35F * pass.vh) {
    h = 0.35F * pass.vh;
    w = h * aspect;
  }
  pass.gui.DrawTexture({(pass.vw - w) * 0.5F, 0.14F * pass.vh, w, h}, logo, ScaleMode::ScaleToFit);
}

void DrawProgress(const Pass& pass, const PatchSplashUI& splash) {
  const float y = 0.72F * pass.vh;
  pass.gui.Label({40, y - 46, pass.vw - 80, 36}, splash.StatusText, pass.titleStyle);

  const float bw = std::min(0.72F * pass.vw, 560.0F);
  const float bx = (pass.vw - bw) * 0.5F;
  pass.Fill({bx, y, bw, 18}, BarTrack);
  pass.Fill({bx + 2, y + 2, std::max(0.0F, (bw - 4) * splash.Progress), 14}, BarFill);

  if (!splash.DetailText.empty()) {
    pass.gui.Label({40, y + 26, pass.vw - 80, 30}, splash.DetailText, pass.subStyle);
  }
}

void DrawModalBox(const Pass& pass, std::string_view title, std::string_view body,
                  const Choice& primary, const std::optional<Choice>& secondary) {
  constexpr float Height = 230;
  const float bw = std::min(0.82F * pass.vw, 540.0F);
  const float bx = (pass.vw - bw) * 0.5F;
  const float by = (pass.vh - Height) * 0.56F;
  pass.Fill({bx, by, bw, Height}, BoxPanel);
  pass.Fill({bx, by, bw, 3}, BoxAccent);
  pass.gui.Label({bx + 20, by + 18, bw - 40, 34}, title, pass.titleStyle);
  pass.gui.Label({bx + 24, by + 60, bw - 48, 92}, body, pass.subStyle);

  const auto button = [&](const Choice& choice, float x, float width) {
    const Rect rect{x, by + Height - 58, width, 40};
    if (pass.gui.Button(rect, choice.label, pass.btnStyle)) choice.action();
  };
  if (secondary) {
    const float width = (bw - 60) * 0.5F;
    button(primary, bx + 20, width);
    button(*secondary, bx + 40 + width, width);
  } else {
    const float width = std::min(bw - 40, 220.0F);
    button(primary, (pass.vw - width) * 0.5F, width);
  }
}

void DrawForceUpdateBox(const Pass& pass, const PatchSplashUI& splash) {
  const auto openStore = [&] {
    if (!splash.ForceUpdateUrl().empty()) Host::App().OpenUrl(splash.ForceUpdateUrl());
  };
  DrawModalBox(pass, PlayerTexts::ForceUpdateTitle, splash.ForceUpdateMessage(),
               {PlayerTexts::UpdateNow, openStore},
               Choice{PlayerTexts::Exit, [] { Host::App().Quit(); }});
}

void DrawErrorBox(const Pass& pass, const PatchSplashUI& splash) {
  std::optional<Choice> continueOffline;
  if (splash.CanContinueOffline()) {
    continueOffline = {PlayerTexts::ContinueOffline,
                       [&] { splash.OnContinueOfflineClicked.Raise(); }};
  }
  DrawModalBox(pass, PlayerTexts::ErrorTitle, splash.ErrorMessage(),
               {PlayerTexts::Retry, [&] { splash.OnRetryClicked.Raise(); }}, continueOffline);
}

}  // namespace

void PatchSplashUI::Draw() {
  if (!Visible) return;
  EnsureLogo();
  const Pass pass(Host::Ui(), Host::Display(), EnsureWhiteTex());

  pass.Fill({0, 0, pass.vw, pass.vh}, Background);
  if (IsAlive(logoTex_)) DrawLogo(pass, *logoTex_);

  if (IsForceUpdate()) {
    DrawForceUpdateBox(pass, *this);
  } else if (HasError()) {
    DrawErrorBox(pass, *this);
  } else {
    DrawProgress(pass, *this);
  }
}

const Texture& PatchSplashUI::EnsureWhiteTex() {
  if (!IsAlive(whiteTex_)) {
    whiteTex_ = std::make_shared<Texture>(1, 1);
    whiteTex_->SetPixel(0, 0, White);
    whiteTex_->Upload();
  }
  return *whiteTex_;
}

void PatchSplashUI::EnsureLogo() {
  if (logoLoaded_) return;
  logoLoaded_ = true;
  logoTex_ = Host::Resources().FindTexture("logo");
}

}  // namespace Kyv::Core
