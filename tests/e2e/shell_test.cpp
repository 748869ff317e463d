// The real binary, copied away from the build, against a real web server over HTTPS.

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "core/patch/patch_crypto.h"
#include "platform/text.h"
#include "support/build_info.h"
#include "support/pki.h"
#include "support/process.h"

namespace Kyv::Testing {
namespace {

using namespace testing;
using namespace Core::PatchCrypto;

// Play and ClickToPlay wait for this log line as the sign that the sample runs.
constexpr auto Started = "[SampleGame] Started.";

// Gives every test its own copy of the application, its own web root and its own data folder.
// Publishing writes into the web root, and the environment set here points a launched shell at the
// folders and at the server's certificate.
class Shell : public Test {
 protected:
  Shell() {
    std::filesystem::copy(BuildDir() / "app", folder / "app",
                          std::filesystem::copy_options::recursive);
  }

  static Bytes Pack(const char* module) { return Encrypt(Files::Read(BuildDir() / module)); }

  // The manifest's digests are computed from the very bytes written, so a payload damaged
  // beforehand still matches its digest.
  void Publish(const Bytes& payload) {
    Files::Replace(site / "game.enc", payload);
    Put(site / "ui/sample/news.txt", "Fresh news.");
    Put(site / "manifest.json",
        R"({"cores":[{"coreVersion":2,"win64":{"file":"game.enc","sha256":")" +
            ComputeSha256Hex(payload) + R"("}}],"uiFiles":[{"path":"sample/news.txt","sha256":")" +
            ComputeSha256Hex(AsBytes("Fresh news.")) + "\"}]}");
  }

  // Makes many small downloads and no module: a count of 2 lists the paths "0" and "1". Without a
  // release on offer, the shell plays the copy it came with.
  void PublishFiles(int count) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
      Put(site / "ui" / std::to_string(i), std::string(4096, 'x'));
      entries.push_back(R"({"path":")" + std::to_string(i) + "\"}");
    }
    Put(site / "manifest.json", R"({"uiFiles":[)" + Text::Join(entries, ",") + "]}");
  }

  void StartServer(const std::string& directives = {}) {
    // The directives reach the script as its second argument. A server from an earlier call is
    // destroyed before the new one starts.
    server.emplace(
        std::vector<std::string>{SourceDir() / "scripts/serve.sh", folder / "server", directives});
    // The pid file tells that nginx is up; a request sent earlier could find nothing listening.
    ASSERT_TRUE(Eventually([&] { return Files::Exists(folder / "server/nginx.pid"); }))
        << server->Output();
  }

  // The paths asked for since the last call, once there are as many as expected.
  std::vector<std::string> TakeRequests(std::ptrdiff_t expected) const {
    const Path accessLog = folder / "server/access.log";
    // The result is dropped on purpose: after a timeout the caller's matcher shows which requests
    // did arrive.
    Eventually([&] { return std::ranges::count(Content(accessLog), '\n') >= expected; });
    const std::string text = Content(accessLog);
    // Emptying the log makes the next call see later requests only. nginx appends, so it goes on
    // writing at the new end.
    std::filesystem::resize_file(accessLog, 0);
    const auto lines = Text::Split(Text::Trim(text), "\n");
    return {lines.begin(), lines.end()};
  }

  // The process takes the environment as it is now, so a ScopedEnv must be made before this call.
  Process Launch() const { return Process({folder / "app/kyv-shell"}); }

  // Runs the shell until the sample has started and `until` holds; returns its log.
  std::string Play(const std::function<bool()>& until = [] { return true; }) const {
    Process shell = Launch();
    EXPECT_TRUE(shell.WaitForOutput(Started) && Eventually(until)) << shell.Output();
    // Exit code 0 and the sample's farewell as the last line prove an orderly end; death by the
    // signal would give a negative code.
    EXPECT_EQ(shell.Stop(SIGTERM), 0);
    EXPECT_THAT(shell.Output(), EndsWith("[SampleGame] Quit.\n"));
    return shell.Output();
  }

  // A rollback needs a last_good copy, and stopping as soon as the sample starts could come before
  // it is written.
  void PlayToGoodBoot() const {
    Play([&] { return Files::Exists(store / "last_good/dll.meta"); });
  }

  // The order of these members matters. The paths and variables below are built from the folder,
  // and destruction runs backwards: the server goes first, then the environment, and the folder
  // last.
  const TempFolder folder;
  const Path site = folder / "server/www/patch_u6";
  const Path store = folder / "data/kyv/hot_patch_u6";
  const ScopedEnv dataHome{"XDG_DATA_HOME", folder / "data"};
  // Makes the test server's certificate the trusted one for the shell, in place of the system's
  // bundle.
  const ScopedEnv trust{"SSL_CERT_FILE", folder / "server/cert.pem"};
  // Keeps a proxy configured on the machine from catching the requests to localhost.
  const ScopedEnv noProxy{"no_proxy", "*"};
  // Lets the shell run without a display. ShellWindow overrides it with a real one.
  const ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
  std::optional<Process> server;
};

TEST_F(Shell, UpdatesOnceAndThenAsksOnlyForTheManifest) {
  Publish(Pack("sample/sample_game_2.so"));
  StartServer();
  const auto updated = HasSubstr("Release 2. Revealed by the run-time key. Fresh news.");
  EXPECT_THAT(Play(), updated);
  EXPECT_THAT(TakeRequests(3), ElementsAre("/patch_u6/manifest.json", "/patch_u6/game.enc",
                                           "/patch_u6/ui/sample/news.txt"));
  EXPECT_THAT(Play(), updated);
  // The second start finds the release and the text file already in the store, so the manifest is
  // the one thing asked for.
  EXPECT_THAT(TakeRequests(1), ElementsAre("/patch_u6/manifest.json"));
}

TEST_F(Shell, NoRequestFailsWhenAnHttp2ServerRetiresItsConnections) {
  // Idle ones, and busy ones. The failure is a race, which takes this many files to be sure of.
  const std::pair<const char*, int> cases[] = {{"keepalive_timeout 1ms;", 200},
                                               {"keepalive_requests 30;", 3000}};
  for (const auto& [retiring, count] : cases) {
    SCOPED_TRACE(retiring);
    PublishFiles(count);
    // Files kept from the first round would not be fetched again, and the second round would lose
    // its load.
    std::filesystem::remove_all(store);
    StartServer(retiring);
    // Checks that the server really talks HTTP/2, since over HTTP/1.1 the test would pass without
    // showing what its name says.
    ASSERT_EQ(
        RunCommand({"curl", "--silent", "--cacert", folder / "server/cert.pem", "--output",
                    "/dev/null", "--write-out", "%{http_version}", "https://localhost:18443"}),
        "2");
    Play();
    // One failed download would leave fewer files in the store than were published.
    EXPECT_THAT(Snapshot(store / "ui"), SizeIs(count));
    // The next round's server listens on the same port, so this one has to go first.
    server.reset();
  }
}

TEST_F(Shell, RollsACrashingReleaseBackAtTheThirdStart) {
  Publish(Pack("sample/sample_game_2.so"));
  StartServer();
  // Fills last_good with release 2, which the third start below falls back to.
  PlayToGoodBoot();

  Publish(Pack("tests/crashing_game.so"));
  // A negative result is the signal that ended the process. The two crashes are what the third
  // start counts.
  EXPECT_EQ(Launch().Wait(), -SIGABRT);
  EXPECT_EQ(Launch().Wait(), -SIGABRT);
  EXPECT_THAT(Play(), AllOf(HasSubstr("Restored last_good patch."), HasSubstr("Release 2.")));
}

TEST_F(Shell, AModuleCallsTheTrustLibraryInTheBinary) {
  Publish(Pack("tests/trusting_game.so"));
  StartServer();
  Process shell = Launch();
  // The exception comes from the module's last step, so once it is logged the lines checked below
  // are there too. Play would not do here, as this module never logs the start of the sample.
  EXPECT_TRUE(shell.WaitForOutput("exception: no game here"));
  EXPECT_THAT(shell.Output(), HasSubstr("info: trusted as localhost\n"
                                        "info: refused as other.test\n"
                                        "error: TlsTrust.VerifyLeafCertificateForHost error: "
                                        "Invalid X.509 outer SEQUENCE\n"));
  EXPECT_EQ(shell.Stop(SIGINT), 0);
}

TEST_F(Shell, ASecondSignalEndsAModuleThatHangs) {
  Publish(Pack("tests/hanging_game.so"));
  StartServer();
  Process shell = Launch();
  ASSERT_TRUE(shell.WaitForOutput("hanging"));
  // Two different signals are sent because equal ones can merge into one while the first is
  // pending.
  shell.Signal(SIGINT);
  // Either may be the second to arrive.
  EXPECT_THAT(shell.Stop(SIGTERM), AnyOf(-SIGINT, -SIGTERM));
}

TEST_F(Shell, WithoutADisplayItSaysSoAndFails) {
  const ScopedEnv noX11("DISPLAY", std::nullopt);
  // Names a socket that does not exist, so Wayland is as unreachable as X11.
  const ScopedEnv noWayland("WAYLAND_DISPLAY", folder / "none");
  for (const std::optional<std::string>& name : {std::optional<std::string>(), {""}}) {
    // Replaces the fixture's dummy driver, under which the shell would start without a display.
    const ScopedEnv anyDriver("SDL_VIDEODRIVER", name);
    Process shell = Launch();
    EXPECT_EQ(shell.Wait(), EXIT_FAILURE);
    EXPECT_THAT(shell.Output(), EndsWith("Cannot open a window: there is no display.\n"));
  }
}

// The shell in a window of 1280 by 720 that fills a virtual screen, under a real pointer.
class ShellWindow : public Shell {
 protected:
  // The values are the x coordinates to click at. They lie 130 pixels to either side of the middle
  // of the 1280 pixel wide screen, which is 640.
  enum class Button { Left = 510, Right = 770 };

  void SetUp() override {
    // Xvfb writes its display number and a newline once it accepts clients, so the newline marks
    // it ready. An output of "99\n" becomes the display ":99".
    ASSERT_TRUE(xvfb.WaitForOutput("\n")) << xvfb.Output();
    display.emplace("DISPLAY", ":" + std::string(Text::Trim(xvfb.Output())));
  }

  // Nothing outside tells when a box has come up, so this clicks until the click has its effect.
  static bool ClickUntil(Button button, const std::function<bool()>& effect) {
    // A click may land before the box is up or be repeated after it has worked, so the effect must
    // be one that further clicks do not undo.
    return Eventually([&] {
      RunCommand({"xdotool", "mousemove", std::to_string(static_cast<int>(button)), "466", "click",
                  "1", "sleep", "0.1"});
      return effect();
    });
  }

  // Clicks until the sample runs, and returns the log.
  static std::string ClickToPlay(Process& shell, Button button) {
    EXPECT_TRUE(
        ClickUntil(button, [&] { return shell.Output().find(Started) != std::string::npos; }));
    EXPECT_EQ(shell.Stop(SIGTERM), 0);
    return shell.Output();
  }

  // With exec, Xvfb takes the place of sh and gets the signals meant for the process. Its messages
  // are thrown away, since the output must hold nothing but the display number.
  Process xvfb{{"sh", "-c", "exec Xvfb -displayfd 1 -noreset -screen 0 1280x720x24 2>/dev/null"}};
  // Empty until SetUp, because the number is known only once Xvfb runs.
  std::optional<ScopedEnv> display;
  // Set after the base class has chosen the dummy driver, so this value is in force during the
  // tests.
  const ScopedEnv x11{"SDL_VIDEODRIVER", "x11"};
  // A virtual screen has no graphics card, and its emulation is slow and unkind to sanitizers.
  const ScopedEnv renderer{"SDL_RENDER_DRIVER", "software"};
  const ScopedEnv framebuffer{"SDL_FRAMEBUFFER_ACCELERATION", "0"};
};

TEST_F(ShellWindow, TheWindowManagerIsToldTheMinimumSize) {
  // This is the renderer for which the window is made anew.
  const ScopedEnv openGl("SDL_RENDER_DRIVER", "opengl");
  Process shell = Launch();
  ASSERT_TRUE(Eventually([&] { return Files::FolderExists(store); })) << shell.Output();
  EXPECT_TRUE(Eventually([] {
    const std::string hints = RunCommand({"xprop", "-name", "Kyv", "WM_NORMAL_HINTS"});
    return hints.find("minimum size: 480 by 270") != std::string::npos;
  }));
}

TEST_F(ShellWindow, RetrySucceedsOnceTheServerIsUp) {
  Publish(Pack("sample/sample_game_2.so"));
  Process shell = Launch();
  // The store's folder is made in the step that sends the first request, well before nginx is up.
  ASSERT_TRUE(Eventually([&] { return Files::FolderExists(store); }));
  // Leaves the first request time to fail while nothing listens on the port.
  RunCommand({"xdotool", "sleep", "0.5"});
  StartServer();
  // Nothing has been stored yet, so the release 2 seen below must come from the retry.
  EXPECT_THAT(Snapshot(store), IsEmpty());
  EXPECT_THAT(ClickToPlay(shell, Button::Left), HasSubstr("Release 2."));
}

TEST_F(ShellWindow, WithoutAServerThePackedCopyCanBePlayed) {
  Process shell = Launch();
  EXPECT_THAT(ClickToPlay(shell, Button::Right),
              AllOf(HasSubstr("Release 1."), HasSubstr("came with the application")));
}

TEST_F(ShellWindow, ATamperedPayloadAndAnUntrustedServerChangeNothing) {
  Publish(Pack("sample/sample_game_2.so"));
  StartServer();
  {
    // Installs release 2 without a box to click; the display comes back at the end of the block.
    const ScopedEnv headless("SDL_VIDEODRIVER", "dummy");
    Play();
  }
  // Drops the requests of that installation from the log, so that the next check sees those of the
  // refusal alone.
  TakeRequests(3);
  // The snapshot is taken here, once, and both refusals are compared with it.
  const auto expectRefusal = [&, before = Snapshot(store)] {
    // Both refusals start from the same guard value.
    Put(store / "boot_guard.txt", "0");
    Process shell = Launch();
    // Only the error box has this button.
    EXPECT_THAT(ClickToPlay(shell, Button::Right), HasSubstr("Release 2."));
    EXPECT_EQ(Snapshot(store), before);
  };

  Bytes tampered = Pack("sample/sample_game.so");
  // Publish hashes the payload after this bit is flipped, so the digest matches and the refusal
  // has to come from a later step, the decryption.
  tampered[100] ^= 1;
  Publish(tampered);
  expectRefusal();
  EXPECT_THAT(TakeRequests(2), ElementsAre("/patch_u6/manifest.json", "/patch_u6/game.enc"));

  // This payload is intact, so the server's certificate is the one reason left to refuse.
  Publish(Pack("sample/sample_game.so"));
  Put(folder / "other.pem", RootCa("other").Pem());
  const ScopedEnv otherTrust("SSL_CERT_FILE", folder / "other.pem");
  expectRefusal();
  // The handshake fails before a request is sent, so the log stays as empty as TakeRequests left
  // it.
  EXPECT_EQ(Content(folder / "server/access.log"), "");
}

TEST_F(ShellWindow, TheForcedUpdateBoxOpensTheStoreAndExits) {
  // Stands in for the desktop's opener.
  Put(folder / "bin/xdg-open", "#!/bin/sh\nprintf 'opened %s\\n' \"$1\"\n");
  std::filesystem::permissions(folder / "bin/xdg-open", std::filesystem::perms::owner_all);
  const ScopedEnv path("PATH", (folder / "bin").string() + ":" + std::getenv("PATH"));
  // Passed through a command line, $HOME would be expanded and the semicolon would end the
  // command. The address must reach the opener unchanged.
  Put(site / "manifest.json", R"({"minCoreVersion":3,"storeUrlPc":"https://localhost/$HOME;a"})");
  StartServer();

  Process shell = Launch();
  EXPECT_TRUE(ClickUntil(Button::Left, [&] {
    return shell.Output().find("opened https://localhost/$HOME;a\n") != std::string::npos;
  }));
  // The left button leaves the box open, so the right one can still be clicked to exit.
  EXPECT_TRUE(ClickUntil(Button::Right, [&] { return !shell.IsRunning(); }));
  EXPECT_EQ(shell.Wait(), 0);
}

}  // namespace
}  // namespace Kyv::Testing
