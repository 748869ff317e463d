#pragma once

#include "platform/big_int.h"
#include "platform/bytes.h"

namespace Assets::Scripts::Networks::TlsTrust {

using Kyv::BigInt;

/// In [0, m) whatever the sign of `a`, for m > 0.
BigInt Mod(const BigInt& a, const BigInt& m);

/// In [0, m), for m > 0. Zero when `a` has no inverse.
BigInt ModInverse(const BigInt& a, const BigInt& m);

/// Big-endian, and never negative whatever the first bit.
BigInt BytesToUnsignedBigInt(Kyv::ByteView bytes);

/// The low `length` bytes, big-endian, with zeros in front where needed.
Kyv::Bytes UnsignedBigIntToFixedBytes(const BigInt& val, std::size_t length);

}  // namespace Assets::Scripts::Networks::TlsTrust
