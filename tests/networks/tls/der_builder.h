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

/// One DER element of less than 64 KiB.
inline Bytes Der(std::uint8_t tag, std::initializer_list<Bytes> parts) {
  const Bytes content = Concat(parts);
  const auto high = static_cast<std::uint8_t>(content.size() >> 8);
  const auto low = static_cast<std::uint8_t>(content.size());
  return Concat({content.size() < 0x80 ? Bytes{tag, low} : Bytes{tag, 0x82, high, low}, content});
}

}  // namespace Kyv::Testing
