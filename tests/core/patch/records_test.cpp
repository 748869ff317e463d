#include "core/patch/records.h"

#include "platform/errors.h"
#include "support/fake_host.h"

namespace Kyv::Testing {
namespace {

using namespace Core;
using Records = HostTest;

TEST_F(Records, ReadingSkipsWhatIsUnknownOrNull) {
  const auto manifest = PatchManifest::Parse(R"({"extra": [{}], "storeUrlPc": null, "cores": [
      null, {"coreVersion": 1},
      {"coreVersion": 2, "patchVersion": 7, "win64": null, "osx": {"size": 5000000000}},
      {"coreVersion": 2, "patchVersion": 9}], "UiVersion": 4})");
  ASSERT_TRUE(manifest);
  ASSERT_TRUE(manifest->FindCore(2));
  EXPECT_EQ(manifest->FindCore(2)->patchVersion, 7);
  EXPECT_EQ(manifest->FindCore(2)->ForCurrentPlatform()->size, 5000000000);
  EXPECT_EQ(manifest->FindCore(0), nullptr);
  EXPECT_EQ(manifest->uiVersion, 0);

  EXPECT_FALSE(PatchManifest::Parse(""));
  EXPECT_FALSE(PatchManifest::Parse("null"));
}

TEST_F(Records, AnythingElseIsAFormatError) {
  const std::string cases[] = {
      " ",
      "{",
      "[]",
      "{} x",
      R"({"minCoreVersion": "2"})",
      R"({"minCoreVersion": 2.5})",
      R"({"minCoreVersion": true})",
      R"({"minCoreVersion": 2147483648})",
      R"({"uiVersion": -2147483649})",
      R"({"uiVersion": 1e999})",
      R"({"cores": {}})",
      R"({"cores": [1]})",
      R"({"uiFiles": [{"size": 9223372036854775808}]})",
      R"({"uiFiles": [{"path": 1}]})",
      R"({"storeUrlPc": "\ud800"})",
  };
  for (const std::string& json : cases) {
    EXPECT_THROW(PatchManifest::Parse(json), FormatError) << json.substr(0, 60);
  }
}

TEST_F(Records, NestingEndsAtSixtyFourAndIsJudgedBeforeParsing) {
  const auto arrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const std::string tooDeep = "The document is nested too deeply.";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"a":{},"b":)" + arrays(63) + R"(,"c":)" + arrays(63) + "}", "<no error>"},
      {R"({"a":"\")" + arrays(100) + "\"}", "<no error>"},
      {R"({"a":)" + arrays(64) + "}", tooDeep},
      {R"({"a":"]\\","b":)" + arrays(64) + "}", tooDeep},
      {std::string(1'000'000, '['), tooDeep},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf<FormatError>([&] { PatchManifest::Parse(c.first); }), c.second)
        << c.first.substr(0, 20);
  }
}

TEST_F(Records, AreWrittenCompactlyInDeclaredOrder) {
  const std::string meta = R"({"coreVersion":2,"patchVersion":7,"sha256":"AB"})";
  EXPECT_EQ((LocalDllMeta{2, 7, "AB"}.ToJson()), meta);
  EXPECT_EQ(LocalDllMeta::Parse(meta)->ToJson(), meta);
  EXPECT_EQ((LocalUiManifest{3, {{"/a\\ệ", -1, "d"}, {"b"}}}.ToJson()),
            R"({"uiVersion":3,"files":[{"path":"/a\\ệ","size":-1,"sha256":"d"},)"
            R"({"path":"b","size":0,"sha256":null}]})");
}

TEST_F(Records, EachPlatformPicksItsModuleAndStore) {
  const auto entry = [](const char* file) { return DllPatchEntry{file}; };
  const auto pick = [](const CorePatchEntry& release) {
    return release.ForCurrentPlatform() ? release.ForCurrentPlatform()->file : "none";
  };
  const struct {
    PlatformKind platform;
    const char *ofAll, *ofWin64, *ofOsx, *store;
  } cases[] = {
      {PlatformKind::Android, "android", "none", "none", "fallback"},
      {PlatformKind::IPhone, "ios", "none", "none", "ios store"},
      {PlatformKind::MacOs, "osx", "win64", "osx", "pc store"},
      {PlatformKind::Windows, "win64", "win64", "osx", "pc store"},
      {PlatformKind::Linux, "win64", "win64", "osx", "pc store"},
  };
  const PatchManifest manifest{.storeUrlIos = "ios store", .storeUrlPc = "pc store"};
  for (const auto& expected : cases) {
    app.platform = expected.platform;
    EXPECT_EQ(pick({2, 1, entry("android"), entry("ios"), entry("win64"), entry("osx")}),
              expected.ofAll);
    EXPECT_EQ(pick({.win64 = entry("win64")}), expected.ofWin64);
    EXPECT_EQ(pick({.osx = entry("osx")}), expected.ofOsx);
    EXPECT_EQ(manifest.StoreUrlForCurrentPlatform("fallback"), expected.store);
  }
}

}  // namespace
}  // namespace Kyv::Testing
