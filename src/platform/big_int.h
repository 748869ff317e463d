#pragma once

#include <compare>
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/bytes.h"

namespace Kyv {

/// A signed integer of any size. Its arithmetic is variable-time: for public data only.
class BigInt {
 public:
  /// Implicit, so that formulas can hold small constants.
  BigInt(long value = 0);
  BigInt(const BigInt& other);
  /// Leaves `other` fit only to be assigned to or destroyed.
  BigInt(BigInt&& other) noexcept = default;
  BigInt& operator=(BigInt other) noexcept {
    number_.swap(other.number_);
    return *this;
  }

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
  friend BigInt operator%(const BigInt& a, const BigInt& b);

  friend std::strong_ordering operator<=>(const BigInt& a, const BigInt& b);
  friend bool operator==(const BigInt& a, const BigInt& b) { return std::is_eq(a <=> b); }

 private:
  struct Number;
  class Spares;
  struct Recycler {
    void operator()(Number* number) const;
  };
  using Storage = std::unique_ptr<Number, Recycler>;

  explicit BigInt(Storage storage) : number_(std::move(storage)) {}
  // With an arbitrary value, for a result to be written to.
  static BigInt Scratch();
  Number* Get() const { return number_.get(); }

  Storage number_;
};

}  // namespace Kyv
