#include "desktop/desktop_host.h"

#include <thread>

#include "desktop/ticker.h"
#include "platform/log.h"

namespace Kyv::Desktop {
namespace {

constexpr std::chrono::nanoseconds DrawPeriod{1'000'000'000 / 60};
constexpr std::chrono::milliseconds FixedStepPeriod{20};
// After a long stall the game loses time, rather than fall further behind by catching up.
constexpr int MaxFixedStepsPerFrame = 10;

}  // namespace

DesktopHost::DesktopHost(const Path& appFolder)
    : application_(appFolder / "packed"),
      resources_(appFolder / "resources"),
      gui_(window_, appFolder / "resources" / "fonts") {
  installation_.emplace(Host::Services{&application_, &clock_, &window_, &gui_, &images_,
                                       &resources_, &http_, &tls_, &modules_, &tasks_});
}

void DesktopHost::Run(SceneObject& scene) {
  Log::Guarded([&] { scene.Start(); });

  Ticker draws(DrawPeriod);
  Ticker fixedSteps(FixedStepPeriod);
  while (!application_.IsQuitting()) {
    const std::uint64_t transferEvents = http_.EventCount();
    const bool drawing = draws.TakeDue(1) > 0;

    // Tasks come first, so that one started by a callback below resumes in the next frame.
    tasks_.RunFrame();
    if (drawing) DeliverEvents(scene);
    for (int due = fixedSteps.TakeDue(MaxFixedStepsPerFrame); due > 0; --due) {
      Log::Guarded([&] { scene.FixedStep(); });
    }
    Log::Guarded([&] { scene.Update(); });
    if (drawing) Draw(scene);

    // The start-up collects its downloads once a frame, so until a game runs, each finished
    // transfer gets a frame of its own, which is not drawn. A game keeps a steady rate.
    if (modules_.HasLoadedAny()) {
      std::this_thread::sleep_until(draws.Next());
    } else {
      http_.WaitForEventAfter(transferEvents, draws.Next());
    }
  }

  Log::Guarded([&] { scene.OnQuit(); });
  tasks_.Clear();
}

void DesktopHost::DeliverEvents(SceneObject& scene) {
  for (const WindowEvent event : window_.Poll()) {
    if (event == WindowEvent::Closed) {
      application_.Quit();
    } else {
      Log::Guarded([&] { scene.OnMessage(HideGameMessage, event == WindowEvent::Shown); });
    }
  }
}

void DesktopHost::Draw(SceneObject& scene) {
  gui_.BeginPass();
  Log::Guarded([&] { scene.DrawGui(); });
  gui_.EndPass();
}

}  // namespace Kyv::Desktop
