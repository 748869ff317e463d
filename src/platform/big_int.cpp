#include "platform/big_int.h"

#include <gmp.h>

#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/errors.h"

namespace Kyv {
namespace {

constexpr int MostSignificantFirst = 1;

// GMP answers a zero divisor with a signal.
void RequireDivisor(const BigInt& divisor) {
  if (divisor.IsZero()) throw std::domain_error("Division by zero.");
}

}  // namespace

struct BigInt::Number : std::remove_extent_t<mpz_t> {};

BigInt::Number* BigInt::Get() { return std::launder(reinterpret_cast<Number*>(storage_)); }

const BigInt::Number* BigInt::Get() const {
  return std::launder(reinterpret_cast<const Number*>(storage_));
}

BigInt::BigInt(long value) {
  static_assert(sizeof(Number) <= sizeof(storage_) && alignof(Number) <= alignof(void*));
  mpz_init(new (storage_) Number);
  if (value != 0) mpz_set_si(Get(), value);
}

BigInt::BigInt(const BigInt& other) { mpz_init_set(new (storage_) Number, other.Get()); }

BigInt::BigInt(BigInt&& other) noexcept : BigInt() { std::swap(*Get(), *other.Get()); }

BigInt& BigInt::operator=(BigInt other) noexcept {
  std::swap(*Get(), *other.Get());
  return *this;
}

BigInt::~BigInt() { mpz_clear(Get()); }

BigInt BigInt::FromBigEndian(ByteView bytes) {
  BigInt result;
  mpz_import(result.Get(), bytes.size(), MostSignificantFirst, 1, 0, 0, bytes.data());
  return result;
}

BigInt BigInt::FromHex(std::string_view digits) {
  BigInt result;
  if (mpz_set_str(result.Get(), std::string(digits).c_str(), 16) != 0 || result.Sign() < 0) {
    throw FormatError("Invalid hexadecimal number.");
  }
  return result;
}

Bytes BigInt::ToBigEndian() const {
  Bytes bytes((BitLength() + 7) / 8);
  if (!bytes.empty()) mpz_export(bytes.data(), nullptr, MostSignificantFirst, 1, 0, 0, Get());
  return bytes;
}

int BigInt::Sign() const { return mpz_sgn(Get()); }

std::size_t BigInt::BitLength() const { return IsZero() ? 0 : mpz_sizeinbase(Get(), 2); }

bool BigInt::Bit(std::size_t index) const { return mpz_tstbit(Get(), index) != 0; }

BigInt BigInt::ModPow(const BigInt& exponent, const BigInt& modulus) const {
  RequireDivisor(modulus);
  if (exponent.Sign() < 0) throw std::domain_error("Negative exponent.");
  BigInt result;
  mpz_powm(result.Get(), Get(), exponent.Get(), modulus.Get());
  return result;
}

BigInt operator+(BigInt a, const BigInt& b) {
  mpz_add(a.Get(), a.Get(), b.Get());
  return a;
}

BigInt operator-(BigInt a, const BigInt& b) {
  mpz_sub(a.Get(), a.Get(), b.Get());
  return a;
}

BigInt operator*(const BigInt& a, const BigInt& b) {
  BigInt product;
  mpz_mul(product.Get(), a.Get(), b.Get());
  return product;
}

BigInt operator*(long factor, BigInt a) {
  mpz_mul_si(a.Get(), a.Get(), factor);
  return a;
}

BigInt operator/(const BigInt& a, const BigInt& b) {
  RequireDivisor(b);
  BigInt quotient;
  mpz_tdiv_q(quotient.Get(), a.Get(), b.Get());
  return quotient;
}

BigInt operator%(BigInt a, const BigInt& b) {
  RequireDivisor(b);
  mpz_tdiv_r(a.Get(), a.Get(), b.Get());
  return a;
}

std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) {
  return mpz_cmp(a.Get(), b.Get()) <=> 0;
}

}  // namespace Kyv
