#pragma once

#include <compare>
#include <cstddef>
#include <string_view>

#include "platform/bytes.h"

namespace Kyv {

/// A signed integer of any size. Its arithmetic is variable-time: for public data only.
class BigInt {
 public:
  /// Implicit, so that formulas can hold small constants.
  BigInt(long value = 0);
  BigInt(const BigInt& other);
  BigInt(BigInt&& other) noexcept;
  BigInt& operator=(BigInt other) noexcept;
  ~BigInt();

  /// Reads an unsigned number.
  static BigInt FromBigEndian(ByteView bytes);
  /// Reads an unsigned number, ignoring white space; throws `FormatError`.
  static BigInt FromHex(std::string_view digits);
  /// The magnitude without leading zeros, so empty for zero.
  Bytes ToBigEndian() const;

  /// -1, 0 or 1.
  int Sign() const;
  bool IsZero() const { return Sign() == 0; }
  /// The number of bits in the magnitude.
  std::size_t BitLength() const;
  /// A bit of a non-negative number; bit 0 is the least significant.
  bool Bit(std::size_t index) const;

  /// For a non-negative exponent and a positive modulus.
  BigInt ModPow(const BigInt& exponent, const BigInt& modulus) const;

  // Where the left operand is taken by value, a temporary lends its storage to the result.
  friend BigInt operator+(BigInt a, const BigInt& b);
  friend BigInt operator-(BigInt a, const BigInt& b);
  friend BigInt operator*(const BigInt& a, const BigInt& b);
  friend BigInt operator*(long factor, BigInt a);
  /// Truncates towards zero.
  friend BigInt operator/(const BigInt& a, const BigInt& b);
  /// Has the sign of the dividend.
  friend BigInt operator%(BigInt a, const BigInt& b);

  friend std::strong_ordering operator<=>(const BigInt& a, const BigInt& b);
  friend bool operator==(const BigInt& a, const BigInt& b) { return std::is_eq(a <=> b); }

 private:
  // The arithmetic library's number lives here, so that its header stays out of this one.
  struct Number;
  Number* Get();
  const Number* Get() const;
  alignas(void*) std::byte storage_[2 * sizeof(int) + sizeof(void*)];
};

}  // namespace Kyv
