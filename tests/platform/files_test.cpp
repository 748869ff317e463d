/*
 * Checks on real folders that a file is replaced by way of a `.part` neighbour, and that folders
 * do not pass for files.
 */
#include "platform/files.h"

#include "support/sandbox.h"

namespace Kyv::Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

TEST(Files, ReplacingLeavesTheOneFile) {
  const TempFolder folder;
  Put(folder / "a/b/file", "old");
  // Longer than the new content, so writing over it without cutting it off would leave a tail.
  Put(folder / "a/b/file.part", "a long leftover");
  Put(folder / "a/b/file", "new");
  EXPECT_THAT(Snapshot(folder.path), ElementsAre(Pair("a/b/file", "new")));
}

TEST(Files, AShortWriteIsAnErrorAndLeavesOnlyTheOldFile) {
  const TempFolder folder;
  Put(folder / "file", "old");
  FillDiskFor(folder / "file");
  EXPECT_THAT(ErrorOf<FileError>([&] { Put(folder / "file", "new"); }),
              HasSubstr("file.part: No space left on device"));
  EXPECT_EQ(Content(folder / "file"), "old");
  EXPECT_FALSE(Files::Exists(folder / "file.part"));
}

TEST(Files, AFolderIsNotAFile) {
  const TempFolder folder;
  Files::CreateFolders(folder / "inner");
  EXPECT_FALSE(Files::Exists(folder / "inner"));
  EXPECT_THROW(Files::Read(folder / "inner"), FileError);
  EXPECT_THROW(Put(folder / "inner", "content"), FileError);
  EXPECT_FALSE(Files::Exists(folder / "inner.part"));
  // Deleting a folder as if it were a file neither throws nor removes it.
  Files::Delete(folder / "inner");
  EXPECT_TRUE(Files::FolderExists(folder / "inner"));
}

}  // namespace
}  // namespace Kyv::Testing
