#include "core/patch/startup_task.h"

#include "core/patch/boot_guard.h"
#include "core/patch/patch_fixture.h"
#include "platform/obfuscator.h"
#include "platform/text.h"

namespace Kyv::Testing {
namespace {

using namespace testing;
using namespace std::chrono_literals;

class Startup : public PatchTest {
 protected:
  void ExpectBox(const Matcher<std::string>& message, bool canContinue) {
    EXPECT_TRUE(splash->HasError());
    EXPECT_THAT(splash->ErrorMessage(), message);
    EXPECT_EQ(splash->CanContinueOffline(), canContinue);
    EXPECT_EQ(launched, std::nullopt);
  }

  std::optional<std::string> Click(const Event& button) {
    button.Raise();
    Settle();
    return launched;
  }

  void RemovePackedCopy() { Files::Delete(Path(app.packed) / "HotUpdate.dll.enc"); }
};

TEST_F(Startup, InstallsANewModuleShowingEachStage) {
  Obfuscator::DefaultDecryptor().reset();
  Publish("v1");
  holdRequests = true;
  Begin();
  EXPECT_EQ(splash->StatusText, "Đang kiểm tra cập nhật...");
  EXPECT_FLOAT_EQ(splash->Progress, 0.05F);

  http.Answer(*http.sent[0]);
  Frame();
  ASSERT_THAT(http.Urls(), ElementsAre(Url("manifest.json?t=1800000000"), Url("mods/game.enc")));
  EXPECT_EQ(http.sent[0]->get.timeout, 15s);
  EXPECT_EQ(http.sent[1]->get.timeout, 30s);
  EXPECT_EQ(http.sent[0]->get.maxBodyBytes, 16 << 20);
  EXPECT_EQ(http.sent[1]->get.maxBodyBytes, 1 << 30);
  EXPECT_TRUE(http.sent[0]->released);

  http.sent[1]->received = 1572864;
  http.sent[1]->progress = 0.5F;
  Frame();
  EXPECT_EQ(splash->StatusText, "Đang tải bản cập nhật mã nguồn...");
  EXPECT_EQ(splash->DetailText, "1.50 MB / 3.00 MB");
  EXPECT_FLOAT_EQ(splash->Progress, 0.325F);

  http.Answer(*http.sent[1]);
  Frame();
  EXPECT_EQ(launched, "v1");
  EXPECT_EQ(splash->StatusText, "Đang vào game...");
  EXPECT_EQ(splash->Progress, 1);
  EXPECT_TRUE(Obfuscator::DefaultDecryptor());
  EXPECT_THAT(Snapshot(app.folder / "data/hot_patch_u6"),
              ElementsAre(Pair("active/HotUpdate.dll.enc", PayloadOf("v1")),
                          Pair("active/dll.meta", RecordOf("v1")), Pair("boot_guard.txt", "1"),
                          Pair("ui_manifest.local.json", R"({"uiVersion":0,"files":[]})")));
}

TEST_F(Startup, AsksOnlyForTheManifestWhenThereIsNothingNew) {
  const std::string release = R"({"cores":[{"coreVersion":2,)";
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"packed", [&] { Publish("packed"); }},
      {"packed", [&] { ServeManifest("\uFEFF{}"); }},
      {"packed", [&] { ServeManifest(release + R"("ios":{"file":"f","sha256":"d"}}]})"); }},
      {"packed", [&] { ServeManifest(release + R"("win64":{"file":"","sha256":"d"}}]})"); }},
      {"packed", [&] { ServeManifest(release + R"("win64":{"file":"f"}}]})"); }},
      {"v1",
       [&] {
         Keep(ActiveDir(), "v1");
         Offer(PayloadOf("v1"), Text::ToUpper(DigestOf(PayloadOf("v1"))));
       }},
      {"v1", [&] { Files::Delete(ActiveMetaPath()); }},
  };
  for (const auto& [expected, arrange] : cases) {
    arrange();
    WriteBootFailCount(0);
    EXPECT_EQ(Start(), expected);
    EXPECT_THAT(http.sent, SizeIs(1));
  }
}

TEST_F(Startup, EndsAtTheForcedUpdateBox) {
  ServeManifest(R"({"minCoreVersion":3,"storeUrlPc":"https://store","uiFiles":[{"path":"a"}],)"
                R"("cores":[{"coreVersion":2,"win64":{"file":"f","sha256":"d"}}]})");
  EXPECT_EQ(Start(), std::nullopt);
  EXPECT_TRUE(splash->IsForceUpdate());
  EXPECT_EQ(splash->ForceUpdateMessage(),
            "Phiên bản cài đặt hiện tại (Core v2) đã cũ.\n"
            "Vui lòng tải bản cài mới nhất tại https://store");
  EXPECT_EQ(splash->ForceUpdateUrl(), "https://store");
  EXPECT_THAT(http.sent, SizeIs(1));
  EXPECT_TRUE(tasks.IsIdle());
  EXPECT_EQ(fatal, std::nullopt);

  ServeManifest(R"({"minCoreVersion":3})");
  Start();
  EXPECT_EQ(splash->ForceUpdateUrl(), DEFAULT_STORE_URL);
}

TEST_F(Startup, OffersWhateverModuleThereIsWhenTheServerIsOutOfReach) {
  const std::string message = "Không thể kết nối máy chủ cập nhật.\n";
  Start();
  ExpectBox(message + "Not Found (HTTP 404)", true);
  EXPECT_EQ(Click(splash->OnContinueOfflineClicked), "packed");

  RemovePackedCopy();
  http.served[Url("manifest.json")] = {"", 204};
  Start();
  ExpectBox(message, false);

  Keep(ActiveDir(), "v1");
  Start();
  ExpectBox(message, true);
  EXPECT_EQ(Click(splash->OnContinueOfflineClicked), "v1");
}

TEST_F(Startup, RetryWinsOverContinueAndBothAreForgotten) {
  Start();
  splash->OnContinueOfflineClicked.Raise();
  EXPECT_EQ(Click(splash->OnRetryClicked), std::nullopt);
  EXPECT_THAT(http.sent, SizeIs(2));

  Publish("v1");
  EXPECT_EQ(Click(splash->OnRetryClicked), "v1");
  // The handlers outlive the task.
  ASSERT_TRUE(tasks.IsIdle());
  splash->OnRetryClicked.Raise();
}

TEST_F(Startup, AnInvalidManifestOffersTheActivePatchButNotThePackedCopy) {
  const std::string message = "Dữ liệu manifest cập nhật không hợp lệ.";
  for (const char* blank : {"", "\uFEFF"}) {
    ServeManifest(blank);
    Start();
    ExpectBox(message, false);
    EXPECT_THAT(log.lines, IsEmpty());
  }

  Keep(ActiveDir(), "v1");
  ServeManifest("<html>\xFF");
  Start();
  ExpectBox(message, true);
  EXPECT_THAT(log.lines, ElementsAre(StartsWith("error: [PatchManager] Manifest parse error: ")));
  EXPECT_EQ(Click(splash->OnContinueOfflineClicked), "v1");
}

TEST_F(Startup, ADownloadThatFailsItsChecksLeavesTheStoreAlone) {
  std::string tampered = PayloadOf("v2");
  tampered[30] ^= 1;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"Kiểm tra SHA-256 thất bại.", [&] { Offer(tampered, DigestOf(PayloadOf("v2"))); }},
      {"Xác thực chữ ký bản vá thất bại: Patch HMAC verification failed.",
       [&] { Offer(tampered); }},
      {"", [&] { Offer(""); }},
      {"Not Found (HTTP 404)", [&] { http.served.erase(Url("mods/game.enc")); }},
  };
  Keep(ActiveDir(), "v1");
  const auto before = Snapshot(HotPatchRoot());
  for (const auto& [reason, arrange] : cases) {
    arrange();
    Start();
    ExpectBox(std::string("Tải bản cập nhật thất bại.\n") + reason, true);
    EXPECT_EQ(Snapshot(HotPatchRoot()), before);
  }
  EXPECT_EQ(Click(splash->OnContinueOfflineClicked), "v1");

  PatchSlot::Active().Remove();
  Start();
  ExpectBox(_, false);
  Offer(PayloadOf("v2"), Text::ToUpper(DigestOf(PayloadOf("v2"))));
  EXPECT_EQ(Click(splash->OnRetryClicked), "v2");
}

TEST_F(Startup, AFileErrorWhileInstallingIsAFailedDownload) {
  Keep(ActiveDir(), "v1");
  Publish("v2");
  FillDiskFor(ActiveDllPath());
  Start();
  ExpectBox(AllOf(StartsWith("Tải bản cập nhật thất bại.\n"), EndsWith("No space left on device")),
            true);
  EXPECT_EQ(Click(splash->OnContinueOfflineClicked), "v1");
}

TEST_F(Startup, AFailedSynchronisationCanAlwaysBeSkippedOrRetried) {
  ServeManifest(R"({"uiFiles":[{"path":"a.png"}]})");
  Start();
  ExpectBox("Tải tài nguyên giao diện thất bại.\na.png: Not Found", true);
  EXPECT_EQ(Click(splash->OnContinueOfflineClicked), "packed");
  EXPECT_THAT(http.sent, SizeIs(2));

  Start();
  http.Serve(Url("ui/a.png"), "picture");
  EXPECT_EQ(Click(splash->OnRetryClicked), "packed");
  EXPECT_TRUE(Files::Exists(UiDir() / "a.png"));
}

TEST_F(Startup, ABadReleaseIsRolledBackAndShunnedUntilAGoodBoot) {
  Publish("good");
  Start();
  MarkBootSucceeded();
  Publish("bad");
  EXPECT_EQ(Start(), "bad");
  EXPECT_EQ(Start(), "bad");

  EXPECT_EQ(Start(), "good");
  EXPECT_THAT(http.sent, SizeIs(1));
  MarkBootSucceeded();
  EXPECT_EQ(Start(), "bad");
}

TEST_F(Startup, ABadHotfixDoesNotCostTheLastGoodModule) {
  Keep(ActiveDir(), "good");
  Publish("bad");
  EXPECT_EQ(Start(), "bad");
  Publish("bad hotfix");
  EXPECT_EQ(Start(), "bad hotfix");
  EXPECT_EQ(ModuleIn(LastGoodDir()), "good");
  EXPECT_EQ(Start(), "good");
}

TEST_F(Startup, AnInstallCopiesTheActiveModuleOnlyWhenLastGoodLacksIt) {
  Publish("v2");
  for (const Path& spoilt : {ActiveDllPath(), LastGoodDllPath()}) {
    Keep(ActiveDir(), "v1");
    Keep(LastGoodDir(), "v1");
    Put(spoilt, spoilt == ActiveDllPath() ? "damaged" : "");
    WriteBootFailCount(0);
    EXPECT_EQ(Start(), "v2");
    EXPECT_EQ(ModuleIn(LastGoodDir()), "v1") << spoilt;
  }
}

TEST_F(Startup, AnEmptiedActiveModuleIsFetchedAgainAndNeverKept) {
  Keep(LastGoodDir(), "v1");
  Keep(ActiveDir(), "v2");
  Put(ActiveDllPath(), "");
  ServeManifest("{}");
  EXPECT_EQ(Start(), "packed");
  MarkBootSucceeded();

  Publish("v2");
  EXPECT_EQ(Start(), "v2");
  EXPECT_EQ(ModuleIn(LastGoodDir()), "v1");
}

TEST_F(Startup, AnActivePatchThatDoesNotDecryptGivesWayToThePackedCopy) {
  ServeManifest("{}");
  Keep(ActiveDir(), "v1");
  Put(ActiveDllPath(), "damaged");
  EXPECT_EQ(Start(), "packed");
  EXPECT_THAT(log.lines, Contains("error: [PatchManager] Decrypt HotUpdate.dll.enc failed: "
                                  "Invalid patch payload length."));
  EXPECT_THAT(Snapshot(ActiveDir()), IsEmpty());
}

TEST_F(Startup, AnUnreadableActivePatchGivesWayToThePackedCopy) {
  ServeManifest("{}");
  Files::CreateFolders(ActiveDir());
  std::filesystem::create_symlink("/dev/null", ActiveDllPath());
  EXPECT_EQ(Start(), "packed");
  EXPECT_THAT(log.lines, Contains(StartsWith("warning: [PatchManager] Active DLL read failed: ")));
}

TEST_F(Startup, WithNothingToLaunchItEndsFatallyAndCountsNoLaunch) {
  const std::string undecryptable = "Giải mã bản cập nhật thất bại: Invalid patch ";
  const std::pair<Matcher<std::string>, std::function<void()>> cases[] = {
      {StartsWith("Đã xảy ra lỗi khi khởi động.\n"), [&] { FillDiskFor(BootGuardPath()); }},
      {undecryptable + "header or unsupported format version.",
       [&] {
         Put(ActiveDllPath(), "short");
         Pack("HotUpdate.dll.enc", std::string(69, 'x'));
       }},
      {undecryptable + "payload length.",
       [&] {
         Put(ActiveDllPath(), "short");
         RemovePackedCopy();
       }},
      {"Không tìm thấy tệp HotUpdate.dll.enc.", [] {}},
      {StartsWith("Không thể nạp dữ liệu AOT (core)"), [&] { Pack("aot_meta/core", ""); }},
  };
  ServeManifest("{}");
  for (const auto& [text, arrange] : cases) {
    arrange();
    EXPECT_EQ(Start(), std::nullopt);
    EXPECT_THAT(fatal, Optional(text));
    EXPECT_TRUE(tasks.IsIdle());
    EXPECT_EQ(ReadBootFailCount(), 0);
  }
}

TEST_F(Startup, AnErrorOfTheLaunchCallbackIsNotItsOwnAndTheLaunchCounts) {
  ServeManifest("{}");
  RunToEnd(RunPatchAndLoad(
      std::make_shared<PatchSplashUI>(), [](SecretBytes) { throw std::runtime_error("refused"); },
      [](const std::string& text) { ADD_FAILURE() << text; }));
  EXPECT_THAT(log.lines, Contains("exception: refused"));
  EXPECT_EQ(ReadBootFailCount(), 1);
}

}  // namespace
}  // namespace Kyv::Testing
