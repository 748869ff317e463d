#include "core/boot/bootstrap.h"

#include "core/patch/patch_fixture.h"

namespace Kyv::Testing {
namespace {

using namespace testing;

// A module's operations take no arguments, so they find the test's script here.
struct Script {
  std::vector<std::string> calls;
  std::string throwIn;
  std::function<void()> duringStart;
  ByteView image;
  Bytes imageWhenInitialised;
} script;

void Note(const std::string& call) {
  script.calls.push_back(call);
  if (!script.throwIn.empty() && call.starts_with(script.throwIn)) {
    throw std::runtime_error(script.throwIn + " failed");
  }
}

struct Game final : IGameRuntime {
  void Start(SceneObject& /*host*/, float size, std::int32_t height) override {
    SceneObject::StartTask(Work());
    if (script.duringStart) script.duringStart();
    Note("Start " + std::to_string(std::lround(size)) + " " + std::to_string(height));
  }
  void Update() override { Note("Update"); }
  void FixedStep() override { Note("FixedStep"); }
  void DrawGui() override { Note("DrawGui"); }
  void OnQuit() override { Note("OnQuit"); }
  void OnHideGame(bool shown) override { Note(shown ? "shown" : "hidden"); }
  void SetInit() override { Note("SetInit"); }

  static Task<> Work() {
    co_await NextFrame();
    Note("Work");
  }
};

void Initialise() {
  script.imageWhenInitialised = ToBytes(script.image);
  Note("Initialise");
}
std::shared_ptr<Game> CreateGame() { return std::make_shared<Game>(); }
std::shared_ptr<ModuleObject> CreateOther() { return std::make_shared<ModuleObject>(); }
void CreateNothing() {}
void ThrowAnything() { throw 42; }

class Boot : public PatchTest {
 protected:
  Boot() {
    script = {};
    ServeManifest("{}");
    Declare({{"InitializeRuntimeInitializers", &Initialise}, {"CreateRuntime", &CreateGame}});
  }

  void Declare(const ModuleType& operations, const std::string& type = EntryTypeName) {
    modules.load = [=](ByteView image) {
      script.image = image;
      Note("Load " + Str(image));
      return Module{{type, operations}};
    };
  }

  SceneObject& Open() {
    scene = std::make_unique<Bootstrap>();
    scene->Start();
    Settle();
    return *scene;
  }

  void CallEverything() {
    gui.drawn.clear();
    scene->Update();
    scene->FixedStep();
    scene->DrawGui();
    scene->OnMessage("OnHideGame", false);
    scene->OnMessage("SetInit", {});
    scene->OnMessage("Unknown", {});
    scene->OnQuit();
  }

  void ClickRetry() {
    gui.click = "Thử lại";
    scene->DrawGui();
    Settle();
  }

  std::unique_ptr<SceneObject> scene;
};

TEST_F(Boot, StartsTheModuleFromWipedBytesAndForwardsEverything) {
  Open();
  CallEverything();
  EXPECT_TRUE(screen.neverSleeps && screen.landscapeLeft);
  EXPECT_THAT(script.calls,
              ElementsAre("Load packed", "Initialise", "Start 500 768", "Work", "Update",
                          "FixedStep", "DrawGui", "hidden", "SetInit", "OnQuit"));
  EXPECT_EQ(script.imageWhenInitialised, Bytes(6));
  EXPECT_THAT(gui.drawn, IsEmpty());
}

TEST_F(Boot, TheBootIsGoodOnceAfterThreeSecondsAndAnUpdateThatReturns) {
  script.duringStart = [&] { clock.seconds = 10; };
  SceneObject& entry = Open();
  clock.seconds = 12.9;
  entry.Update();
  clock.seconds = 13;
  script.throwIn = "Update";
  EXPECT_THROW(entry.Update(), std::runtime_error);
  EXPECT_EQ(ReadBootFailCount(), 1);

  script.throwIn.clear();
  entry.Update();
  EXPECT_EQ(ReadBootFailCount(), 0);
  WriteBootFailCount(1);
  entry.Update();
  EXPECT_EQ(ReadBootFailCount(), 1);
}

TEST_F(Boot, AModuleThatDoesNotStartIsShownCountedAndNeverRetried) {
  const auto creating = [&](ModuleOperation create) { Declare({{"CreateRuntime", create}}); };
  const std::pair<std::string, std::function<void()>> cases[] = {
      {"Load failed", [] { script.throwIn = "Load"; }},
      {"Initialise failed", [] { script.throwIn = "Initialise"; }},
      {"Start failed", [] { script.throwIn = "Start"; }},
      {"Type Kyv.HotUpdate.HotUpdateEntry not found.", [&] { Declare({}, "Other"); }},
      {"Method Kyv.HotUpdate.HotUpdateEntry.CreateRuntime not found.", [&] { Declare({}); }},
      {"CreateRuntime returned null.", [&] { creating(&CreateNothing); }},
      {"The result of CreateRuntime is not an IGameRuntime.", [&] { creating(&CreateOther); }},
      {"Unknown error", [&] { creating(&ThrowAnything); }},
  };
  for (const auto& [reason, arrange] : cases) {
    SCOPED_TRACE(reason);
    WriteBootFailCount(0);
    arrange();
    Open();
    EXPECT_EQ(log.lines.back(), "exception: " + reason);
    EXPECT_THAT(script.calls, Not(Contains("Work")));

    script.calls.clear();
    clock.seconds += 10;
    ClickRetry();
    CallEverything();
    EXPECT_THAT(script.calls, IsEmpty());
    EXPECT_EQ(ReadBootFailCount(), 1);
    EXPECT_THAT(
        gui.drawn,
        Contains(EndsWith(
            "Khởi tạo game thất bại. Vui lòng mở lại ứng dụng để tự động khôi phục.\n" + reason)));
    EXPECT_THAT(gui.drawn, Contains(StartsWith("button")).Times(1));
  }
}

TEST_F(Boot, RetryAfterAFatalErrorStartsOneNewTask) {
  const std::string text = "Không tìm thấy tệp HotUpdate.dll.enc.";
  Pack("HotUpdate.dll.enc", "");
  Open();
  CallEverything();
  EXPECT_EQ(log.lines.back(), "error: [Bootstrap] Fatal patch error: " + text);
  EXPECT_THAT(gui.drawn, Contains(EndsWith(text)));
  EXPECT_THAT(gui.drawn, Contains(StartsWith("button")).Times(1));

  // The new task stops at its own error box, whose retry must not start a third.
  http.served.clear();
  ClickRetry();
  Publish("v1");
  ClickRetry();
  EXPECT_THAT(script.calls, ElementsAre("Load v1", "Initialise", "Start 500 768", "Work"));
  EXPECT_THAT(http.sent, SizeIs(4));
}

}  // namespace
}  // namespace Kyv::Testing
