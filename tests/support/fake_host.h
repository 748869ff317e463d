#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/built_in_resources.h"
#include "platform/clock.h"
#include "platform/gui.h"
#include "platform/host.h"
#include "platform/http.h"
#include "platform/module_loader.h"
#include "platform/screen.h"
#include "platform/task_runner.h"
#include "support/sandbox.h"

namespace Kyv::Testing {

struct FakeApplication final : Application {
  PlatformKind Platform() const override { return platform; }
  Path PersistentDataPath() const override { return folder / "data"; }
  std::string PackedFilesLocation() const override { return packed; }
  std::string DecimalSeparator() const override { return decimalSeparator; }
  void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
  void Quit() override { quit = true; }

  TempFolder folder;
  PlatformKind platform = PlatformKind::Linux;
  std::string packed = folder / "packed";
  std::string decimalSeparator = ".";
  std::vector<std::string> openedUrls;
  bool quit = false;
};

struct FakeClock final : Clock {
  double SecondsSinceStart() const override { return seconds; }
  UtcTime UtcNow() const override { return utc; }

  double seconds = 0;
  UtcTime utc{std::chrono::milliseconds(1'800'000'000'500)};
};

struct FakeScreen final : Screen {
  int Width() const override { return width; }
  int Height() const override { return height; }
  void NeverSleep() override { neverSleeps = true; }
  void OrientLandscapeLeft() override { landscapeLeft = true; }

  int width = 1920;
  int height = 1080;
  bool neverSleeps = false;
  bool landscapeLeft = false;
};

/// Writes down what is drawn, as "label(40 472.4 1200 36) text", and how it looks.
struct FakeGui final : Gui {
  GuiStyle DefaultLabelStyle() const override { return {}; }
  GuiStyle DefaultButtonStyle() const override { return {}; }
  void DrawTexture(Rect rect, const Texture& texture, ScaleMode mode) override;
  void Label(Rect rect, std::string_view text, const GuiStyle& style) override;
  bool Button(Rect rect, std::string_view text, const GuiStyle& style) override;

  std::vector<std::string> drawn;
  /// Colours as RRGGBBAA. A texture is "<first uploaded pixel> * <tint>", and a text is
  /// "<size> [bold] [centred] [wrapped] <colour> * <tint>".
  std::vector<std::string> looks;
  GuiMatrix lastMatrix;
  /// The label of the button to click, once.
  std::string click;
};

/// "image:N" decodes to N by N pixels, "throw" throws, and the rest is refused.
struct FakeImages final : ImageDecoder {
  std::optional<Image> Decode(ByteView encoded) override;
};

struct FakeResources final : BuiltInResources {
  std::shared_ptr<Texture> FindTexture(const std::string& path) override { return textures[path]; }
  std::shared_ptr<Sprite> FindSprite(const std::string& path) override { return sprites[path]; }
  std::optional<Bytes> FindTextAsset(const std::string& path) override;

  std::map<std::string, std::shared_ptr<Texture>> textures;
  std::map<std::string, std::shared_ptr<Sprite>> sprites;
  std::map<std::string, std::string> texts;
};

struct FakeHttp final : HttpClient {
  struct Exchange {
    HttpGet get;
    std::optional<HttpResponse> response;
    std::int64_t received = 0;
    float progress = 0;
    bool aborted = false;
    bool released = false;
  };

  std::unique_ptr<HttpRequest> Send(HttpGet get) override;

  void Serve(const std::string& url, std::string_view body);
  /// Completes a request with what is served under its URL, less the query, or else with a 404.
  void Answer(Exchange& exchange);
  std::vector<std::string> Urls() const;

  std::map<std::string, HttpResponse> served;
  std::vector<std::shared_ptr<Exchange>> sent;
};

struct FakeModules final : ModuleLoader {
  AotResult LoadAotMetadata(ByteView image) override;
  Module Load(ByteView image) override { return load(image); }

  std::vector<std::string> aotImages;
  /// Success for an image that is not here.
  std::map<std::string, AotResult> aotResults;
  std::function<Module(ByteView)> load;
};

/// A host that the test steers, over real files and real cryptography.
class HostTest : public testing::Test {
 protected:
  /// Answers the open requests, unless they are held, and runs the tasks once.
  void Frame();
  /// Enough frames for any task to end or to come to rest.
  void Settle();
  void RunToEnd(Task<> task);

  LogCapture log;
  FakeApplication app;
  FakeClock clock;
  FakeScreen screen;
  FakeGui gui;
  FakeImages images;
  FakeResources resources;
  FakeHttp http;
  FakeModules modules;
  TaskRunner tasks;
  bool holdRequests = false;

 private:
  Host::Installation installation_{
      {&app, &clock, &screen, &gui, &images, &resources, &http, nullptr, &modules, &tasks}};
};

}  // namespace Kyv::Testing
