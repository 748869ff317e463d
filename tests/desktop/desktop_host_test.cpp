/*
 * Runs the real main loop under SDL's dummy video driver, with a scene that counts its callbacks
 * and can act in them. Tests steer the loop from inside, by queued SDL events, a signal or a task
 * that quits, because Run returns only when the loop has ended. The ticker is tested apart, with
 * times passed in by hand.
 */
#include "desktop/desktop_host.h"

#include <SDL.h>

#include <csignal>

#include "desktop/ticker.h"
#include "support/build_info.h"
#include "support/sandbox.h"

namespace Kyv::Testing {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Counts its callbacks, and then runs the test's action for each.
struct Scene final : SceneObject {
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedStep() override { Note("FixedStep"); }
  void DrawGui() override { Note("DrawGui"); }
  void OnQuit() override { Note("OnQuit"); }
  void OnMessage(std::string_view name, const std::any& argument) override {
    messages.push_back(std::string(name) + (std::any_cast<bool>(argument) ? " true" : " false"));
  }

  // The count goes up before the action runs, so an action sees its own call included.
  void Note(const std::string& callback) {
    ++calls[callback];
    if (actions[callback]) actions[callback]();
  }

  std::map<std::string, std::function<void()>> actions;
  std::map<std::string, int> calls;
  std::vector<std::string> messages;
};

void PushWindowEvent(Uint8 kind) {
  SDL_Event event{.window = {.type = SDL_WINDOWEVENT, .event = kind}};
  SDL_PushEvent(&event);
}

void CloseWindow() {
  SDL_Event event{.type = SDL_QUIT};
  SDL_PushEvent(&event);
}

// Waiting a frame between sending and awaiting makes a transfer cost at least one frame, so count
// sets a lower bound for the length of the run.
Task<> FetchInTurnAndQuit(int count) {
  for (int i = 0; i < count; ++i) {
    const auto request = Host::Http().Send({"file:///dev/null"});
    co_await NextFrame();
    co_await *request;
  }
  Host::App().Quit();
}

class Loop : public Test {
 protected:
  LogCapture log;
  // Must stand before host, since SDL reads the variable when its video part starts.
  const ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
  Desktop::DesktopHost host{BuildDir() / "app"};
  Scene scene;
};

TEST_F(Loop, AnErrorInAnyCallbackIsLoggedAndTheLoopGoesOn) {
  for (const char* callback : {"Start", "Update", "FixedStep", "DrawGui", "OnQuit"}) {
    scene.actions[callback] = [this, callback] {
      // The third DrawGui queues the close, and the loop still completes one more frame, hence 4
      // updates and 4 draws. The throw comes last, so that it cannot skip the close.
      if (scene.calls["DrawGui"] == 3) CloseWindow();
      throw std::runtime_error(callback);
    };
  }
  host.Run(scene);
  EXPECT_THAT(scene.calls, ElementsAre(Pair("DrawGui", 4), Pair("FixedStep", Gt(1)),
                                       Pair("OnQuit", 1), Pair("Start", 1), Pair("Update", 4)));
  EXPECT_THAT(log.lines, Contains("exception: Update").Times(4));
}

TEST_F(Loop, ASignalQuitsInGoodOrder) {
  // By default SIGINT would end the process here, before OnQuit.
  scene.actions["Update"] = [] { std::raise(SIGINT); };
  host.Run(scene);
  EXPECT_EQ(scene.calls["OnQuit"], 1);
}

TEST_F(Loop, OnlyMinimisingAndComingBackAreNoticed) {
  scene.actions["Start"] = [] {
    for (const auto kind : {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_MINIMIZED,
                            SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}) {
      PushWindowEvent(kind);
    }
    // Queued last, so the four window events are handled before the quit. They yield two messages,
    // so at least two of them pass silently.
    CloseWindow();
  };
  host.Run(scene);
  EXPECT_THAT(scene.messages, ElementsAre("OnHideGame false", "OnHideGame true"));
}

TEST_F(Loop, TransfersGetFramesOfTheirOwnDuringStartUp) {
  scene.actions["Start"] = [] { SceneObject::StartTask(FetchInTurnAndQuit(200)); };
  host.Run(scene);
  // More updates than draws means that some frames ran without being drawn, to speed up the 200
  // transfers.
  EXPECT_GT(scene.calls["Update"], scene.calls["DrawGui"]);
}

TEST_F(Loop, AGameGetsOnlyTheFramesThatAreDrawn) {
  // With a module loaded the undrawn frames must stop, even while transfers are under way.
  Host::Modules().Load(Files::Read(BuildDir() / "tests/probe_first.so"));
  scene.actions["Start"] = [] { SceneObject::StartTask(FetchInTurnAndQuit(10)); };
  host.Run(scene);
  EXPECT_EQ(scene.calls["Update"], scene.calls["DrawGui"]);
}

TEST(Ticker, CatchesUpOnlySoFar) {
  const Desktop::Ticker::SteadyClock::time_point start;
  Desktop::Ticker ticker(20ms, start);
  EXPECT_EQ(ticker.TakeDue(10, start), 1);
  EXPECT_EQ(ticker.TakeDue(10, start + 19ms), 0);
  EXPECT_EQ(ticker.TakeDue(10, start + 65ms), 3);
  // After the call at 65 ms the next tick is due at 80 ms. An hour in, far more than 10 are due;
  // 10 are granted and the rest are dropped, so the next one lies 20 ms ahead.
  EXPECT_EQ(ticker.TakeDue(10, start + 1h), 10);
  EXPECT_EQ(ticker.Next(), start + 1h + 20ms);
}

}  // namespace
}  // namespace Kyv::Testing
