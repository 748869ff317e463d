#include "core/patch/boot_guard.h"

#include "core/patch/patch_fixture.h"
#include "platform/text.h"

namespace Kyv::Testing {
namespace {

using namespace testing;
using BootGuard = PatchTest;

TEST_F(BootGuard, DamagedStateReadsAsItsDefault) {
  const std::pair<const char*, int> counts[] = {
      {"\uFEFF 1\r\n", 1}, {"", 0}, {"two", 0}, {"99999999999", 0}};
  for (const auto& [text, count] : counts) {
    Put(BootGuardPath(), text);
    EXPECT_EQ(ReadBootFailCount(), count) << text;
  }
  Put(BadHashPath(), " abc\n");
  EXPECT_EQ(ReadBadHash(), "abc");
  Put(ActiveMetaPath(), R"({"sha256":5})");
  EXPECT_EQ(ReadDllMeta(ActiveMetaPath()), std::nullopt);
}

TEST_F(BootGuard, RollsBackAfterTwoLaunchesAndNotAfterOne) {
  Keep(ActiveDir(), "bad");
  Keep(LastGoodDir(), "good");
  IncrementBootAttempt();
  const auto before = Snapshot(HotPatchRoot());
  ApplyBootGuardIfNeeded();
  EXPECT_EQ(Snapshot(HotPatchRoot()), before);

  IncrementBootAttempt();
  ApplyBootGuardIfNeeded();
  EXPECT_EQ(Snapshot(ActiveDir()), Snapshot(LastGoodDir()));
  EXPECT_EQ(ModuleIn(ActiveDir()), "good");
  EXPECT_EQ(Content(BadHashPath()), DigestOf(PayloadOf("bad")));
  EXPECT_EQ(Content(BootGuardPath()), "0");
  EXPECT_THAT(log.lines, ElementsAre("warning: [PatchManager] Boot guard triggered (failures=2). "
                                     "Rolling back active patch.",
                                     "info: [PatchManager] Restored last_good patch."));
}

TEST_F(BootGuard, NeverRestoresTheModuleThatFailed) {
  const std::string upper = LocalDllMeta{2, 7, Text::ToUpper(DigestOf(PayloadOf("bad")))}.ToJson();
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"digests in different case", [&] { Put(ActiveMetaPath(), upper); }},
      {"an active record without a digest", [] { Put(ActiveMetaPath(), "{}"); }},
      {"no last good record", [] { Files::Delete(LastGoodMetaPath()); }},
  };
  for (const auto& [name, arrange] : cases) {
    SCOPED_TRACE(name);
    Keep(ActiveDir(), "bad");
    Keep(LastGoodDir(), "bad");
    Files::Delete(BadHashPath());
    WriteBootFailCount(2);
    arrange();
    ApplyBootGuardIfNeeded();
    EXPECT_THAT(Snapshot(ActiveDir()), IsEmpty());
    EXPECT_EQ(ModuleIn(LastGoodDir()), "bad");
    EXPECT_EQ(Text::ToLower(ReadBadHash()), DigestOf(PayloadOf("bad")));
  }
}

TEST_F(BootGuard, WhenThePackedCopyFailedTheLastGoodPatchTakesOver) {
  Keep(LastGoodDir(), "good");
  Put(BadHashPath(), "older");
  WriteBootFailCount(2);
  ApplyBootGuardIfNeeded();
  EXPECT_EQ(ModuleIn(ActiveDir()), "good");
  EXPECT_EQ(ReadBadHash(), "older");
}

TEST_F(BootGuard, StopsForAnUnwritableDigestButNotForAFailedRestore) {
  Keep(ActiveDir(), "bad");
  Keep(LastGoodDir(), "good");
  WriteBootFailCount(2);
  FillDiskFor(BadHashPath());
  EXPECT_THROW(ApplyBootGuardIfNeeded(), FileError);
  EXPECT_EQ(ModuleIn(ActiveDir()), "bad");
  EXPECT_EQ(ReadBootFailCount(), 2);

  // A digest that has to be computed is given up silently.
  Files::Delete(ActiveMetaPath());
  FillDiskFor(BadHashPath());
  FillDiskFor(ActiveDllPath());
  ApplyBootGuardIfNeeded();
  EXPECT_THAT(log.lines.back(), StartsWith("warning: [PatchManager] Restore last_good failed: "));
  EXPECT_EQ(ModuleIn(ActiveDir()), "<missing>");
  EXPECT_EQ(ReadBootFailCount(), 0);
}

TEST_F(BootGuard, AGoodBootKeepsTheActivePatchOnce) {
  Keep(ActiveDir(), "v2");
  Keep(LastGoodDir(), "v1");
  Put(BadHashPath(), "digest");
  WriteBootFailCount(1);
  MarkBootSucceeded();
  EXPECT_EQ(Snapshot(LastGoodDir()), Snapshot(ActiveDir()));
  EXPECT_EQ(ModuleIn(LastGoodDir()), "v2");
  EXPECT_EQ(ReadBootFailCount(), 0);
  EXPECT_FALSE(Files::Exists(BadHashPath()));

  FillDiskFor(LastGoodDllPath());
  MarkBootSucceeded();
  EXPECT_THAT(log.lines, IsEmpty());

  Keep(ActiveDir(), "v3");
  MarkBootSucceeded();
  EXPECT_THAT(log.lines,
              ElementsAre(StartsWith("warning: [PatchManager] MarkBootSucceeded warning: ")));
  EXPECT_EQ(ModuleIn(LastGoodDir()), "v2");
}

TEST_F(BootGuard, AGoodBootOfThePackedCopyForgetsTheBadDigestToo) {
  Put(BadHashPath(), "digest");
  WriteBootFailCount(1);
  MarkBootSucceeded();
  EXPECT_THAT(Snapshot(HotPatchRoot()), ElementsAre(Pair("boot_guard.txt", "0")));
}

TEST_F(BootGuard, AnEmptiedLastGoodPatchIsNeverRestoredAndAGoodBootRepairsIt) {
  Keep(ActiveDir(), "bad");
  Keep(LastGoodDir(), "good");
  Put(LastGoodDllPath(), "");
  WriteBootFailCount(2);
  ApplyBootGuardIfNeeded();
  EXPECT_THAT(Snapshot(ActiveDir()), IsEmpty());

  Keep(ActiveDir(), "good");
  MarkBootSucceeded();
  EXPECT_EQ(ModuleIn(LastGoodDir()), "good");
}

TEST_F(BootGuard, AModuleWithoutARecordDoesNotInheritOne) {
  Keep(LastGoodDir(), "v1");
  Put(ActiveDllPath(), PayloadOf("v2"));
  MarkBootSucceeded();
  EXPECT_THAT(Snapshot(LastGoodDir()), ElementsAre(Pair("HotUpdate.dll.enc", PayloadOf("v2"))));
}

}  // namespace
}  // namespace Kyv::Testing
