/*
 * Builds DER from the inside out: an element is made from the finished bytes of its parts, so no
 * length is counted by hand.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/bytes.h"

namespace Kyv::Testing {

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

/// In the three-byte form, whatever its value.
inline Bytes LongLength(std::size_t length) {
  const auto byte = [&](int shift) { return static_cast<std::uint8_t>(length >> shift); };
  return {0x83, byte(16), byte(8), byte(0)};
}

inline Bytes Der(std::uint8_t tag, std::initializer_list<Bytes> parts) {
  const Bytes content = Concat(parts);
  const std::size_t size = content.size();
  // Five bytes of content get the length 05, and 200 bytes get 83 0000C8.
  return Concat(
      {{tag}, size < 0x80 ? Bytes{static_cast<std::uint8_t>(size)} : LongLength(size), content});
}

}  // namespace Kyv::Testing
