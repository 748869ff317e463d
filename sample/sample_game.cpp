// The smallest useful module: it keeps the contract and uses each of the shell's services for
// interface resources and sealed constants.

#include <memory>
#include <string>

#include "core/boot/game_runtime.h"
#include "core/resources/game_resources.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/obfuscator.h"
#include "platform/screen.h"

namespace {

using namespace Kyv;
using namespace Kyv::Core;

std::string RevealMotto() {
  static constexpr std::uint8_t Sealed[] = {SAMPLE_SEALED};
  const auto& decryptor = Obfuscator::DefaultDecryptor();
  if (!decryptor) throw std::runtime_error("The run-time key is not installed.");
  return std::string(AsChars(decryptor->Decrypt(Sealed)));
}

class SampleGame final : public IGameRuntime {
 public:
  void Start(SceneObject& /*host*/, float /*originalSize*/, std::int32_t originalHeight) override {
    height_ = static_cast<float>(originalHeight);
    emblem_ = GameResources::LoadTexture2D("sample/emblem");
    if (const auto news = GameResources::LoadText("sample/news")) news_ = *news;
    motto_ = RevealMotto();
    Log::Info("[SampleGame] " + title_ + ". " + motto_ + " " + news_);
    Log::Info("[SampleGame] Started.");
  }

  void DrawGui() override {
    Gui& gui = Host::Ui();
    const float scale = static_cast<float>(Host::Display().Height()) / height_;
    const float width = static_cast<float>(Host::Display().Width()) / scale;
    gui.matrix = {scale, scale};

    if (IsAlive(emblem_)) gui.DrawTexture({0, 140, width, 220}, *emblem_, ScaleMode::ScaleToFit);
    gui.Label({0, 400, width, 64}, title_, {Alignment::MiddleCenter, 40, FontStyle::Bold});
    gui.Label({0, 480, width, 40}, news_, {Alignment::MiddleCenter, 22});
    gui.Label({0, 530, width, 40}, motto_, {Alignment::MiddleCenter, 18});
  }

  void OnQuit() override { Log::Info("[SampleGame] Quit."); }

  void Update() override {}
  void FixedStep() override {}
  void OnHideGame(bool /*isGameShown*/) override {}
  void SetInit() override {}

 private:
  std::string title_ = "Release " + std::to_string(SAMPLE_RELEASE);
  float height_ = 0;
  std::shared_ptr<Texture> emblem_;
  std::string news_;
  std::string motto_;
};

std::unique_ptr<IGameRuntime> CreateRuntime() { return std::make_unique<SampleGame>(); }

}  // namespace

KYV_MODULE({"Kyv.HotUpdate.HotUpdateEntry", {{"CreateRuntime", &CreateRuntime}}})
