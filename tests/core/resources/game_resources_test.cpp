#include "core/resources/game_resources.h"

#include "core/patch/asset_crypt.h"
#include "support/fake_host.h"

namespace Kyv::Testing {
namespace {

using namespace Core::GameResources;
using namespace testing;

class Resources : public HostTest {
 protected:
  ~Resources() override { ClearCache(); }

  static void Patch(const std::string& path, std::string_view content) {
    Assets::Scripts::Networks::AssetCrypt::Write(UiPatchRoot() / path, AsBytes(content));
  }

  const std::shared_ptr<Texture> builtIn = std::make_shared<Texture>(3, 3);
};

TEST_F(Resources, EachLoaderTriesItsExtensionsInOrder) {
  const struct {
    const char *added, *text, *bytes;
  } cases[] = {
      {"cfg", "cfg", "cfg"},
      {"cfg.txt", "cfg.txt", "cfg.txt"},
      {"cfg.png", "cfg.txt", "cfg.png"},
      {"cfg.bytes", "cfg.txt", "cfg.bytes"},
      {"cfg.json", "cfg.json", "cfg.bytes"},
  };
  resources.texts["cfg"] = "built in";
  EXPECT_EQ(*LoadText("cfg"), "built in");
  EXPECT_EQ(Str(*LoadBytes("cfg")), "built in");
  for (const auto& [added, text, bytes] : cases) {
    Patch(added, added);
    ClearCache();
    EXPECT_EQ(*LoadText("cfg"), text);
    EXPECT_EQ(Str(*LoadBytes("cfg")), bytes);
  }
  Patch("cfg.txt.json", "longer name");
  EXPECT_EQ(*LoadText("cfg.txt"), "cfg.txt");
}

TEST_F(Resources, ResultsAreSharedByNormalizedPathAndMissesAreNot) {
  resources.texts[""] = "never asked for";
  EXPECT_EQ(LoadBytes("/"), nullptr);
  EXPECT_EQ(LoadBytes("ui/bg"), nullptr);

  Patch("ui/bg", "1");
  const auto first = LoadBytes("ui/bg");
  ASSERT_TRUE(first);
  for (const char* path : {"\\ui\\bg", "//ui/bg"}) EXPECT_EQ(LoadBytes(path), first);
  EXPECT_EQ(LoadBytes("UI/bg"), nullptr);
}

TEST_F(Resources, AnEmptyFileServesOnlyAsBytes) {
  resources.texts["a"] = resources.texts["mark"] = "built in";
  resources.textures["a"] = builtIn;
  Patch("a", "");
  Patch("mark", "\uFEFF");
  Patch("marks", "\uFEFF\uFEFFx");
  EXPECT_THAT(*LoadBytes("a"), IsEmpty());
  EXPECT_EQ(*LoadText("a"), "built in");
  EXPECT_EQ(LoadTexture2D("a"), builtIn);
  EXPECT_EQ(*LoadText("mark"), "");
  EXPECT_EQ(*LoadText("marks"), "\uFEFFx");
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(Resources, AnErrorIsLoggedAndTheBuiltInResourceServes) {
  resources.textures["a"] = builtIn;
  Patch("a.png", "throw");
  EXPECT_EQ(LoadTexture2D("/a"), builtIn);

  std::filesystem::create_symlink("/dev/null", UiPatchRoot() / "b");
  EXPECT_EQ(LoadText("b"), nullptr);
  EXPECT_EQ(LoadBytes("b"), nullptr);
  EXPECT_THAT(log.lines,
              ElementsAre("warning: [GameResources] Patch texture read failed for a: decoder broke",
                          StartsWith("warning: [GameResources] Patch text read failed for b: "),
                          StartsWith("warning: [GameResources] Patch bytes read failed for b: ")));
}

TEST_F(Resources, EachBorderGetsItsOwnSpriteOverOneTexture) {
  app.decimalSeparator = ",";
  Patch("ui/frame.png", "image:8");
  const auto one = LoadSprite("ui/frame", {1.5F, 2, 3, 4});
  const auto other = LoadSprite("ui/frame", {1, 5.2F, 3, 4});
  ASSERT_TRUE(one && other);
  EXPECT_NE(one, other);
  EXPECT_EQ(LoadSprite("/ui/frame", {1.5F, 2, 3, 4}), one);
  EXPECT_EQ(one->texture, other->texture);
  EXPECT_EQ(one->rect.width, 8);
  EXPECT_EQ(other->border.bottom, 5.2F);
  EXPECT_EQ(one->name, "frame");
  EXPECT_EQ(LoadTexture2D("ui/frame.png")->name, "frame");
}

TEST_F(Resources, ClearingDestroysOnlyWhatTheServiceMade) {
  resources.textures["broken"] = builtIn;
  resources.textures["unpatched"] = builtIn;
  resources.sprites["unpatched"] = std::make_shared<Sprite>(builtIn);
  Patch("broken.png", "not an image");
  Patch("good.png", "image:4");

  LoadTexture2D("good")->Destroy();
  const auto madeAgain = LoadTexture2D("good");
  EXPECT_TRUE(IsAlive(madeAgain));
  const auto overBuiltIn = LoadSprite("broken");
  EXPECT_EQ(overBuiltIn->texture, builtIn);
  const auto unpatched = LoadSprite("unpatched", {1, 1, 1, 1});
  EXPECT_EQ(unpatched, resources.sprites["unpatched"]);

  ClearCache();
  EXPECT_FALSE(IsAlive(madeAgain));
  EXPECT_FALSE(IsAlive(overBuiltIn));
  EXPECT_TRUE(IsAlive(builtIn));
  EXPECT_TRUE(IsAlive(unpatched));

  // The built-in ones are forgotten all the same, so that a patch shows.
  Patch("broken.png", "image:5");
  Patch("unpatched.png", "image:6");
  EXPECT_EQ(LoadTexture2D("broken")->Width(), 5);
  EXPECT_EQ(LoadSprite("unpatched", {1, 1, 1, 1})->rect.width, 6);
}

}  // namespace
}  // namespace Kyv::Testing
