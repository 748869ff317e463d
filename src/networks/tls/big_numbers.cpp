/*
 * Modular arithmetic on the platform's BigInt, and its conversion from and to big-endian bytes.
 */
#include "networks/tls/big_numbers.h"

#include <algorithm>
#include <utility>

namespace Assets::Scripts::Networks::TlsTrust {

BigInt Mod(const BigInt& a, const BigInt& m) {
  BigInt r = a % m;
  if (r.Sign() < 0) return std::move(r) + m;
  return r;
}

// The extended Euclidean algorithm.
BigInt ModInverse(const BigInt& a, const BigInt& m) {
  BigInt t = 0;
  BigInt newT = 1;
  BigInt r = m;
  BigInt newR = Mod(a, m);
  // Each round keeps r ≡ t·a and newR ≡ newT·a (mod m), so t is the inverse once r ends as 1. For
  // a = 3 and m = 7, t ends as -2, which Mod turns into 5.
  while (!newR.IsZero()) {
    const BigInt q = r / newR;
    t = std::exchange(newT, t - q * newT);
    r = std::exchange(newR, r - q * newR);
  }
  return r == 1 ? Mod(t, m) : 0;
}

BigInt BytesToUnsignedBigInt(Kyv::ByteView bytes) { return BigInt::FromBigEndian(bytes); }

Kyv::Bytes UnsignedBigIntToFixedBytes(const BigInt& val, std::size_t length) {
  const Kyv::Bytes digits = val.ToBigEndian();
  Kyv::Bytes fixed(length);
  // Copies from the last byte backwards: 0x0102 becomes 00 00 01 02 in four bytes, and 02 in one.
  std::copy_n(digits.rbegin(), std::min(digits.size(), length), fixed.rbegin());
  return fixed;
}

}  // namespace Assets::Scripts::Networks::TlsTrust
