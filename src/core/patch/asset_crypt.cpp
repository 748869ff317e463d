#include "core/patch/asset_crypt.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "core/patch/build_keys.h"

namespace Assets::Scripts::Networks::AssetCrypt {
namespace {

constexpr std::span Key = Kyv::Core::BuildKeys::CacheKey;

// Each byte is a key byte plus its position, so the stream repeats once both have come round.
// One period laid out in advance lets the compiler vectorise the transform.
constexpr auto Keystream = [] {
  std::array<std::uint8_t, std::lcm(Key.size(), std::size_t{256})> stream{};
  for (std::size_t i = 0; i < stream.size(); ++i) {
    stream[i] = static_cast<std::uint8_t>(Key[i % Key.size()] + i);
  }
  return stream;
}();

// Its own inverse.
void Xor(std::span<std::uint8_t> data) {
  while (!data.empty()) {
    const std::size_t count = std::min(data.size(), Keystream.size());
    for (std::size_t i = 0; i < count; ++i) data[i] ^= Keystream[i];
    data = data.subspan(count);
  }
}

}  // namespace

Kyv::Bytes Read(const Kyv::Path& path) {
  Kyv::Bytes data = Kyv::Files::Read(path);
  Xor(data);
  return data;
}

void Write(const Kyv::Path& path, Kyv::ByteView plain) {
  Kyv::Bytes data = Kyv::ToBytes(plain);
  Xor(data);
  Kyv::Files::Replace(path, data);
}

}  // namespace Assets::Scripts::Networks::AssetCrypt
