#include "core/patch/aot_metadata.h"

#include "core/patch/patch_fixture.h"
#include "support/process.h"

namespace Kyv::Testing {
namespace {

using namespace testing;

class AotMetadata : public PatchTest {
 protected:
  // Returns the text for the player.
  std::string Load(std::string_view list) {
    Pack("aot_meta/aot_list.txt", list);
    std::string error;
    RunToEnd(LoadAotMetadataCoroutine([&](const std::string& text) { error += text; }));
    return error;
  }

  std::string Gzip(std::string_view content) {
    Put(app.folder / "plain", content);
    return RunCommand({"gzip", "-c", app.folder / "plain"});
  }

  const std::string reinstall = " Vui lòng cài lại bản cài đặt mới nhất.";
};

TEST_F(AotMetadata, LoadsEveryNameInOrderGoingByContent) {
  const std::string large(100'000, 'x');
  Pack("aot_meta/plain", "1");
  Pack("aot_meta/zipped", Gzip("two ") + Gzip(large));
  Pack("aot_meta/misnamed.gz", "three");
  Pack("aot_meta/twin", "four");
  modules.aotResults["four"] = AotResult::AlreadyLoaded;

  EXPECT_EQ(Load("\uFEFFplain\r\n\r\n \tzipped \rmisnamed.gz\n  \ntwin.GZ"), "");
  EXPECT_THAT(modules.aotImages, ElementsAre("1", "two " + large, "three", "four"));
  EXPECT_THAT(log.lines, ElementsAre("info: [PatchManager] Loaded 4 AOT metadata assemblies."));
}

TEST_F(AotMetadata, TriesEveryNameAndReportsAllFailuresTogether) {
  Pack("aot_meta/cut", Gzip("content").substr(0, 20));
  Pack("aot_meta/refused", "junk");
  modules.aotResults["junk"] = AotResult::BadImage;

  EXPECT_EQ(Load("gone.gz\ncut\nrefused\ncore"),
            "Không thể nạp dữ liệu AOT (gone.gz, cut, refused (BadImage))." + reinstall);
  EXPECT_THAT(modules.aotImages, ElementsAre("junk", "image"));
  EXPECT_THAT(log.lines,
              ElementsAre("error: [PatchManager] Missing AOT metadata: gone.gz",
                          StartsWith("error: [PatchManager] Decompress AOT metadata cut failed: "),
                          "error: [PatchManager] LoadAotMetadata refused returned BadImage"));
}

TEST_F(AotMetadata, AListWithoutNamesIsAFailure) {
  EXPECT_EQ(Load(" \r\n\t\n"), "Danh sách AOT metadata rỗng." + reinstall);
  EXPECT_EQ(Load(""), "Thiếu danh sách AOT metadata (aot_list.txt)." + reinstall);
  EXPECT_THAT(log.lines,
              ElementsAre("error: [PatchManager] Missing or empty aot_meta/aot_list.txt."));
}

}  // namespace
}  // namespace Kyv::Testing
