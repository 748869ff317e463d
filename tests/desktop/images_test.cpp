/*
 * Feeds PNGs, mostly encoded on the spot, to the decoder and checks the RGBA result or the
 * refusal. The fixture installs the decoder in the host, through which a texture loads its image.
 * The last test looks up the sample's resource folder by name.
 */
#include <png.h>

#include "desktop/folder_resources.h"
#include "desktop/png_decoder.h"
#include "platform/host.h"
#include "support/build_info.h"
#include "support/sandbox.h"

namespace Kyv::Testing {
namespace {

Bytes EncodePng(png_uint_32 width, png_uint_32 height, png_uint_32 format, const Bytes& pixels) {
  png_image png{.version = PNG_IMAGE_VERSION,
                .width = width,
                .height = height,
                .format = format,
                .flags = PNG_IMAGE_FLAG_FAST};
  // Starts as an upper bound for the buffer; the write replaces it with the true length, to which
  // the result is then cut.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  Bytes encoded(size);
  EXPECT_TRUE(png_image_write_to_memory(&png, encoded.data(), &size, 0, pixels.data(), 0, nullptr));
  encoded.resize(size);
  return encoded;
}

class Images : public testing::Test {
 protected:
  // The installation keeps a pointer to the decoder, so the decoder has to be declared first.
  Desktop::PngDecoder decoder;
  Host::Installation installation{{.images = &decoder}};
};

TEST_F(Images, EveryColourTypeDecodesToRgba) {
  const std::pair<Bytes, const char*> cases[] = {
      {EncodePng(1, 2, PNG_FORMAT_RGBA, Hex("01020304 05060708")), "01020304 05060708"},
      {EncodePng(1, 2, PNG_FORMAT_RGB, Hex("010203 050607")), "010203ff 050607ff"},
      {EncodePng(1, 2, PNG_FORMAT_GRAY, Hex("10 80")), "101010ff 808080ff"},
  };
  for (const auto& [png, rgba] : cases) {
    // The size differs from that of the images on purpose: loading must replace it. The pixels
    // count as uploaded without a call to Upload.
    Texture texture(2, 2);
    ASSERT_TRUE(texture.LoadImage(png));
    EXPECT_EQ(texture.Width(), 1);
    EXPECT_EQ(texture.Uploaded()->rgba, Hex(rgba));
  }
}

TEST_F(Images, BrokenAndAbsurdImagesAreRefused) {
  const Bytes logo = Files::Read(SourceDir() / "sample/resources/logo.png");
  Bytes damaged = logo;
  damaged[logo.size() / 2] ^= 0xFF;
  // An image of 20000 by 1 has few pixels, so its width alone must be enough to refuse it. The
  // square one has 67,240,000.
  const Bytes cases[] = {
      {},
      ToBytes(ByteView(logo).first(logo.size() / 2)),
      damaged,
      EncodePng(20000, 1, PNG_FORMAT_GRAY, Bytes(20000)),
      EncodePng(8200, 8200, PNG_FORMAT_GRAY, Bytes(std::size_t{8200} * 8200)),
  };
  for (const Bytes& png : cases) EXPECT_FALSE(decoder.Decode(png)) << png.size();
}

TEST_F(Images, BuiltInResourcesAreSharedAndComeBackAfterDestruction) {
  Desktop::FolderResources resources(SourceDir() / "sample/resources");
  const auto sprite = resources.FindSprite("sample/emblem");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(resources.FindTexture("sample/emblem"), sprite->texture);

  sprite->texture->Destroy();
  // A destroyed texture must not be handed out again from the shared copy.
  EXPECT_TRUE(IsAlive(resources.FindSprite("sample/emblem")->texture));
  EXPECT_TRUE(resources.FindTextAsset("sample/news"));
  EXPECT_FALSE(resources.FindTexture("sample/news.txt"));
  EXPECT_FALSE(resources.FindTextAsset("sample"));
}

}  // namespace
}  // namespace Kyv::Testing
