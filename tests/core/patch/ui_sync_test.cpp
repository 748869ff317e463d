#include "core/patch/ui_sync.h"

#include "core/patch/asset_crypt.h"
#include "core/patch/patch_fixture.h"
#include "core/patch/progress.h"
#include "core/resources/game_resources.h"
#include "platform/text.h"

namespace Kyv::Testing {
namespace {

using namespace testing;
using namespace std::string_literals;

class UiSync : public HostTest {
 protected:
  ~UiSync() override { GameResources::ClearCache(); }

  // Serves a file and returns its entry.
  UiPatchFile Serve(const std::string& path, const std::string& content) {
    http.Serve("base/ui/" + EscapePathSegments(GameResources::Normalize(path)), content);
    return {path, std::ssize(content), DigestOf(content)};
  }

  void Begin(std::vector<UiPatchFile> files) {
    manifest = {.uiVersion = 9, .uiFiles = std::move(files)};
    http.sent.clear();
    error.clear();
    tasks.Start(SyncUiFiles("base", manifest, splash, [&](const std::string& e) { error += e; }));
  }

  // Returns the error text.
  std::string Sync(std::vector<UiPatchFile> files) {
    Begin(std::move(files));
    Settle();
    EXPECT_TRUE(tasks.IsIdle());
    return error;
  }

  static std::string Cached(const std::string& path) {
    return Str(Assets::Scripts::Networks::AssetCrypt::Read(UiDir() / path));
  }

  PatchManifest manifest;
  PatchSplashUI splash;
  std::string error;
};

TEST_F(UiSync, StoresFilesScrambledAndRecordsThemAsListed) {
  UiPatchFile icon = Serve("\\icons\\my tệp.png", "picture");
  icon.sha256 = Text::ToUpper(*icon.sha256);
  UiPatchFile unchecked = Serve("/b.txt", "text");
  unchecked.sha256.reset();

  EXPECT_EQ(Sync({icon, {}, unchecked}), "");
  EXPECT_THAT(http.Urls(),
              ElementsAre("base/ui/icons/my%20t%E1%BB%87p.png?v=" + icon.sha256->substr(0, 8),
                          "base/ui/b.txt?v=9"));
  EXPECT_EQ(http.sent[0]->get.timeout, std::chrono::seconds(30));
  EXPECT_EQ(http.sent[0]->get.maxBodyBytes, 1 << 30);
  EXPECT_EQ(Cached("icons/my tệp.png"), "picture");
  EXPECT_NE(Content(UiDir() / "icons/my tệp.png"), "picture");
  EXPECT_EQ(Content(LocalUiManifestPath()), (LocalUiManifest{9, manifest.uiFiles}.ToJson()));
}

TEST_F(UiSync, FetchesOnlyWhatIsChangedMissingOrWithoutADigest) {
  std::vector files{Serve("same", "1"), Serve("changed", "1"), Serve("deleted", "1"),
                    Serve("absent", "1"), Serve("empty", "1")};
  files[3].sha256.reset();
  files[4].sha256 = "";
  Sync(files);
  EXPECT_EQ(*GameResources::LoadText("changed"), "1");

  files[1] = Serve("changed", "2");
  Files::Delete(UiDir() / "deleted");
  Sync(files);
  EXPECT_THAT(http.Urls(),
              ElementsAre(HasSubstr("changed"), HasSubstr("deleted"), HasSubstr("absent")));
  EXPECT_EQ(*GameResources::LoadText("changed"), "2");

  Put(LocalUiManifestPath(), "{broken");
  EXPECT_EQ(Sync(files), "");
  EXPECT_THAT(http.sent, SizeIs(5));
}

TEST_F(UiSync, WithNothingToFetchItPrunesWithinItsFirstStep) {
  const UiPatchFile kept = Serve("a/kept", "1");
  Sync({kept, Serve("a/withdrawn", "1")});
  Put(UiDir() / "a/kept.part", "leftover");
  splash.Visible = false;

  Begin({kept});
  EXPECT_TRUE(tasks.IsIdle());
  EXPECT_FALSE(splash.Visible);
  EXPECT_THAT(Snapshot(UiDir()), ElementsAre(Key("a/kept")));

  Begin({});
  EXPECT_THAT(Snapshot(UiDir()), IsEmpty());
}

TEST_F(UiSync, KeepsFourInFlightAndRefillsAtTheNextStep) {
  std::vector<UiPatchFile> files;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    files.push_back(Serve(name, std::string(1 << 19, 'x')));
  }
  holdRequests = true;
  Begin(files);
  ASSERT_THAT(http.sent, SizeIs(4));

  http.Answer(*http.sent[0]);
  http.Answer(*http.sent[2]);
  Frame();
  EXPECT_THAT(http.sent, SizeIs(4));
  EXPECT_EQ(splash.StatusText, "Đang tải tài nguyên giao diện...");
  EXPECT_EQ(splash.DetailText, "2/5 tệp (1.00 MB / 2.50 MB)");
  EXPECT_FLOAT_EQ(splash.Progress, 0.69F);
  Frame();
  EXPECT_THAT(http.sent, SizeIs(5));
}

TEST_F(UiSync, SizesOnlyEverAffectTheDetailLine) {
  holdRequests = true;
  Begin({{"a", -5}, {"b", 0}});
  EXPECT_EQ(splash.DetailText, "0/2 tệp");
  tasks.Clear();
  Begin({{"a", INT64_MAX}, {"b", INT64_MAX}});
  EXPECT_EQ(splash.DetailText, "0/2 tệp (0.00 MB / 8796093022208.00 MB)");
  tasks.Clear();

  app.decimalSeparator = ",";
  EXPECT_EQ(FormatMb(131072), "0,13 MB");
}

TEST_F(UiSync, AFailureAbortsTheRestAndChangesNothingMore) {
  const UiPatchFile forged{"bad", 1, DigestOf("other")};
  const std::pair<Matcher<std::string>, std::function<UiPatchFile()>> cases[] = {
      {"bad: Not Found", [] { return UiPatchFile{"bad"}; }},
      {"bad: SHA-256 mismatch", [&] { return Serve("bad", "content"), forged; }},
      {EndsWith("No space left on device"),
       [&] { return FillDiskFor(UiDir() / "bad"), Serve("bad", "content"); }},
  };
  Put(UiDir() / "stale", "");
  for (const auto& [text, arrange] : cases) {
    // Requests are collected from the last to the first.
    EXPECT_THAT(Sync({{"also missing"}, arrange(), Serve("stored", "1")}), text);
    EXPECT_TRUE(http.sent[0]->aborted);
    EXPECT_THAT(http.sent, Each(Pointee(Field(&FakeHttp::Exchange::released, true))));
    EXPECT_THAT(Snapshot(HotPatchRoot()), ElementsAre(Key("ui/stale"), Key("ui/stored")));
  }
}

TEST_F(UiSync, APathThatLeavesTheCacheFailsBeforeAnyRequestOrWrite) {
  Sync({Serve("fine", "1")});
  const auto before = Snapshot(app.folder.path);
  const std::pair<std::string, std::string> cases[] = {
      {"../boot_guard.txt", "../boot_guard.txt"},
      {R"(\a\..\..\x)", "a/../../x"},
      {"a/..", "a/.."},
      {"a\0b"s, "a\0b"s},
  };
  for (const auto& [listed, shown] : cases) {
    EXPECT_EQ(Sync({Serve("fine", "2"), Serve(listed, "x")}), shown + ": invalid path");
    EXPECT_THAT(http.sent, IsEmpty());
    EXPECT_EQ(Snapshot(app.folder.path), before);
  }
  EXPECT_EQ(Sync({Serve("..a/b..", "x")}), "");
}

TEST_F(UiSync, AWithdrawnFileIsReplacedAfterAFailedRun) {
  for (const char* listedAs : {"a/file", "a/./file"}) {
    Sync({Serve("a/file", "old")});
    EXPECT_NE(Sync({{"missing"}, Serve(listedAs, "withdrawn")}), "");
    ASSERT_EQ(Cached("a/file"), "withdrawn");
    EXPECT_EQ(Sync({Serve("a/file", "old")}), "");
    EXPECT_EQ(Cached("a/file"), "old");
  }
}

TEST_F(UiSync, APathMayTurnFromAFileIntoAFolderAndBack) {
  const UiPatchFile neighbour = Serve("ab/c", "1");
  for (const char* path : {"a", "a/b/c", "a/b", "a", "a.part/b", "a"}) {
    EXPECT_EQ(Sync({Serve(path, "1"), neighbour}), "");
    EXPECT_THAT(Snapshot(UiDir()), UnorderedElementsAre(Key(path), Key("ab/c")));
  }
  // Over two releases, with only an empty folder left between them.
  Sync({});
  EXPECT_EQ(Sync({Serve("ab", "1")}), "");
}

TEST_F(UiSync, NothingMakesWayThatIsListedOrForAFileThatIsRefused) {
  const UiPatchFile file = Serve("a", "1");
  const UiPatchFile below = Serve("a/./b", "2");
  for (const auto& [kept, other] : {std::pair{file, below}, {below, file}}) {
    ASSERT_EQ(Sync({kept}), "");
    const auto before = Snapshot(UiDir());
    EXPECT_NE(Sync({kept, other}), "");
    EXPECT_THAT(Sync({{other.path, 1, DigestOf("forged")}}), EndsWith("SHA-256 mismatch"));
    EXPECT_NE(Sync({Serve(".", "the cache itself")}), "");
    EXPECT_EQ(Snapshot(UiDir()), before);
  }
}

TEST_F(UiSync, ALinkMakesWayButNotWhatItLeadsTo) {
  const Path outside = app.folder / "outside";
  Put(outside / "file", "mine");
  Put(outside / "folder/file", "mine");
  const auto before = Snapshot(outside);
  for (const char* path : {"a", "a/link", "a/link/folder", "a/link/file/b", "a/link/file"}) {
    // The record then vouches for the path, but not for what is behind the link.
    Sync({Serve(path, "1")});
    std::filesystem::remove_all(UiDir());
    Files::CreateFolders(UiDir() / "a");
    std::filesystem::create_directory_symlink(outside, UiDir() / "a/link");

    EXPECT_EQ(Sync({Serve(path, "1")}), "");
    EXPECT_EQ(Cached(path), "1");
    EXPECT_EQ(Snapshot(outside), before) << path;
  }
}

TEST_F(UiSync, ThePruneKeepsAFileListedWithAnEmptyOrDotSegment) {
  EXPECT_EQ(Sync({Serve("a//b", "1"), Serve("./a/./c", "2")}), "");
  EXPECT_THAT(Snapshot(UiDir()), ElementsAre(Key("a/b"), Key("a/c")));
}

}  // namespace
}  // namespace Kyv::Testing
