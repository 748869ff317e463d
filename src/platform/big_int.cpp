/*
 * Gives GMP's integers value semantics and reuses their storage within each thread. An operation
 * takes a number from `Scratch` or from an operand passed by value, lets GMP write the result into
 * it, and returns it. When a value dies, `Recycler` hands its number to the spares of the thread
 * that is running, whichever thread made it. A scratch number still holds an old value, so it must
 * be written before it is read.
 */
#include "platform/big_int.h"

#include <gmp.h>

#include <array>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/errors.h"

namespace Kyv {
namespace {

constexpr int MostSignificantFirst = 1;

// GMP answers a zero divisor with a signal.
void RequireDivisor(const BigInt& divisor) {
  if (divisor.IsZero()) throw std::domain_error("Division by zero.");
}

}  // namespace

// `mpz_t` is an array of one struct. Deriving from that struct lets a `Number*` go straight to
// GMP's functions. Copying is barred because two copies would clear the same memory.
struct BigInt::Number : std::remove_extent_t<mpz_t> {
  Number() { mpz_init(this); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
  ~Number() { mpz_clear(this); }
};

// A thread's used numbers, each with the room it has grown to. Curve arithmetic makes and drops
// thousands of values a signature, and this way it allocates for none of them.
class BigInt::Spares {
 public:
  // Null once the thread is ending, when numbers in statics are still to be destroyed.
  static Spares* OfThisThread() {
    // The flag has no destructor, so it can still be read after `spares` is destroyed.
    if (gone) return nullptr;
    thread_local Spares spares;
    return &spares;
  }

  // Runs before the members are destroyed. Their plain `unique_ptr`s then delete the numbers
  // instead of recycling them.
  ~Spares() { gone = true; }

  Number* Take() { return count_ > 0 ? numbers_[--count_].release() : nullptr; }

  // Takes ownership only if it returns true; with 32 numbers kept, the caller must delete this
  // one.
  bool Keep(Number* number) {
    if (count_ == numbers_.size()) return false;
    numbers_[count_++].reset(number);
    return true;
  }

 private:
  static inline thread_local bool gone = false;

  std::array<std::unique_ptr<Number>, 32> numbers_;
  std::size_t count_ = 0;
};

void BigInt::Recycler::operator()(Number* number) const {
  Spares* const spares = Spares::OfThisThread();
  if (!spares || !spares->Keep(number)) delete number;
}

BigInt BigInt::Scratch() {
  Spares* const spares = Spares::OfThisThread();
  Number* const spare = spares ? spares->Take() : nullptr;
  return BigInt(Storage(spare ? spare : new Number));
}

BigInt::BigInt(long value) : BigInt(Scratch()) { mpz_set_si(Get(), value); }

BigInt::BigInt(const BigInt& other) : BigInt(Scratch()) { mpz_set(Get(), other.Get()); }

BigInt BigInt::FromBigEndian(ByteView bytes) {
  BigInt result = Scratch();
  // The words are single bytes, so the byte order within a word is irrelevant. An empty view gives
  // zero.
  mpz_import(result.Get(), bytes.size(), MostSignificantFirst, 1, 0, 0, bytes.data());
  return result;
}

BigInt BigInt::FromHex(std::string_view digits) {
  BigInt result = Scratch();
  // The copy supplies the terminating null that a view may lack. GMP accepts a minus sign, so
  // "-1F" parses and is refused by its sign.
  if (mpz_set_str(result.Get(), std::string(digits).c_str(), 16) != 0 || result.Sign() < 0) {
    throw FormatError("Invalid hexadecimal number.");
  }
  return result;
}

Bytes BigInt::ToBigEndian() const {
  // Rounds up to whole bytes: 256 has 9 bits, and (9 + 7) / 8 gives 2.
  Bytes bytes((BitLength() + 7) / 8);
  if (!bytes.empty()) mpz_export(bytes.data(), nullptr, MostSignificantFirst, 1, 0, 0, Get());
  return bytes;
}

int BigInt::Sign() const { return mpz_sgn(Get()); }

// GMP reports one digit for zero, hence the special case.
std::size_t BigInt::BitLength() const { return IsZero() ? 0 : mpz_sizeinbase(Get(), 2); }

bool BigInt::Bit(std::size_t index) const { return mpz_tstbit(Get(), index) != 0; }

BigInt BigInt::ModPow(const BigInt& exponent, const BigInt& modulus) const {
  RequireDivisor(modulus);
  // GMP would look for an inverse here, and treat a missing one as a division by zero.
  if (exponent.Sign() < 0) throw std::domain_error("Negative exponent.");
  BigInt result = Scratch();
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
  BigInt product = BigInt::Scratch();
  mpz_mul(product.Get(), a.Get(), b.Get());
  return product;
}

BigInt operator*(long factor, BigInt a) {
  mpz_mul_si(a.Get(), a.Get(), factor);
  return a;
}

BigInt operator/(const BigInt& a, const BigInt& b) {
  RequireDivisor(b);
  BigInt quotient = BigInt::Scratch();
  mpz_tdiv_q(quotient.Get(), a.Get(), b.Get());
  return quotient;
}

BigInt operator%(const BigInt& a, const BigInt& b) {
  RequireDivisor(b);
  BigInt remainder = BigInt::Scratch();
  // -7 % 3 gives -1, not 2, so a caller that needs a residue from 0 up must adjust it.
  mpz_tdiv_r(remainder.Get(), a.Get(), b.Get());
  return remainder;
}

std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) {
  // GMP promises only the sign of its answer, not -1 or 1.
  return mpz_cmp(a.Get(), b.Get()) <=> 0;
}

}  // namespace Kyv
