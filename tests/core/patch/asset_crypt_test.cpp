#include "core/patch/asset_crypt.h"

#include "core/patch/build_keys.h"
#include "platform/crypto.h"
#include "support/sandbox.h"

namespace Kyv::Testing {
namespace {

namespace AssetCrypt = Assets::Scripts::Networks::AssetCrypt;

TEST(AssetCrypt, EachByteIsKeyedByItsPositionInTheFile) {
  const TempFolder folder;
  const Path file = folder / "a/file";
  for (const std::size_t size : {0, 19, 2304, 5000}) {
    const Bytes plain = ToBytes(Crypto::RandomBytes(size));
    Bytes scrambled = plain;
    for (std::size_t i = 0; i < size; ++i) {
      scrambled[i] ^= static_cast<std::uint8_t>(Core::BuildKeys::CacheKey[i % 18] + i);
    }
    AssetCrypt::Write(file, plain);
    EXPECT_EQ(Files::Read(file), scrambled);
    EXPECT_EQ(AssetCrypt::Read(file), plain);
  }
  EXPECT_THROW(AssetCrypt::Read(folder / "none"), FileError);
}

}  // namespace
}  // namespace Kyv::Testing
