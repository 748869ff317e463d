#include "core/patch/packed_files.h"

#include "support/fake_host.h"

namespace Kyv::Testing {
namespace {

using namespace Core::PatchManager;
using namespace testing;

class PackedFiles : public HostTest {
 protected:
  void Read(const std::string& path) {
    tasks.Start(ReadStreamingBytes(path, [&](const std::optional<Bytes>& bytes) {
      results.push_back(bytes ? Str(*bytes) : "<nothing>");
    }));
  }

  std::vector<std::string> results;
};

TEST_F(PackedFiles, AFolderIsReadWithoutAPause) {
  Put(Path(app.packed) / "a/b", "content");
  Put(Path(app.packed) / "empty", "");
  std::filesystem::create_symlink("/dev/null", Path(app.packed) / "odd");
  for (const char* path : {"/\\a/b", "empty", "missing", "odd"}) Read(path);

  EXPECT_THAT(results, ElementsAre("content", "", "<nothing>", "<nothing>"));
  EXPECT_THAT(log.lines,
              ElementsAre(StartsWith(
                  "warning: [PatchManager] ReadStreamingBytes local read failed for odd: ")));
}

TEST_F(PackedFiles, AUrlIsRequestedWithoutATimeOutAndAlwaysReleased) {
  app.packed = "jar:file:///app!/assets/";
  http.Serve("jar:file:///app!/assets/a b", "content");
  Read("/a b");
  Read("missing");
  EXPECT_THAT(results, IsEmpty());
  Frame();
  Read("abandoned");
  tasks.Clear();

  EXPECT_THAT(results, ElementsAre("content", "<nothing>"));
  EXPECT_EQ(http.sent[0]->get.timeout.count(), 0);
  EXPECT_THAT(http.sent, Each(Pointee(Field(&FakeHttp::Exchange::released, true))));
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(PackedFiles, APlainLocationBecomesAnEscapedFileUri) {
  app.packed = "/my game/x/../packed\\";
  EXPECT_EQ(GetPackedFileUri("//a/b.txt"), "file:///my%20game/packed/a/b.txt");
  app.packed = "";
  Read("a");
  EXPECT_THAT(http.Urls(), ElementsAre("file:///a"));
}

}  // namespace
}  // namespace Kyv::Testing
