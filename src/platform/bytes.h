#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Kyv {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline Bytes ToBytes(ByteView view) { return {view.begin(), view.end()}; }

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// The same bytes as characters, unchecked. Text from outside goes through `Text::DecodeUtf8`.
inline std::string_view AsChars(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace Kyv
