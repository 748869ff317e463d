#pragma once

#include <cstddef>
#include <string_view>

#include "networks/tls/big_numbers.h"

namespace Assets::Scripts::Networks::TlsTrust {

/// An affine point.
struct EcPoint {
  static EcPoint Infinity() { return {0, 0, true}; }
  bool operator==(const EcPoint&) const = default;

  BigInt X;
  BigInt Y;
  bool IsInfinity = false;
};

/// A curve y² = x³ + A·x + B over the field of P, with A = -3 and a base point of order N. The
/// arithmetic is variable-time: it only ever sees public keys and signatures.
class EcCurve final {
 public:
  static const EcCurve& P256();
  static const EcCurve& P384();

  /// False as well for a coordinate outside [0, P).
  bool IsOnCurve(const BigInt& x, const BigInt& y) const;
  /// `k` times a point of the curve; infinity for k ≤ 0.
  EcPoint Multiply(const BigInt& px, const BigInt& py, const BigInt& k) const;
  /// For points of the curve with reduced coordinates.
  EcPoint AddAffine(const EcPoint& a, const EcPoint& b) const;

  const BigInt P;
  const BigInt A;
  const BigInt B;
  const BigInt Gx;
  const BigInt Gy;
  const BigInt N;
  /// The size of an encoded coordinate. N has exactly that many bytes' worth of bits.
  const std::size_t CoordBytes;

 private:
  // Stands for (x / z², y / z³), and for infinity when z is zero. It spares every step of a
  // multiplication but the last its modular inversion.
  struct Jacobian {
    BigInt x = 0;
    BigInt y = 1;
    BigInt z = 0;
  };

  EcCurve(std::string_view pHex, std::string_view aHex, std::string_view bHex,
          std::string_view gxHex, std::string_view gyHex, std::string_view nHex,
          std::size_t coordBytes);

  Jacobian DoubleJacobian(const Jacobian& point) const;
  Jacobian AddMixedJacobian(const Jacobian& point, const BigInt& x2, const BigInt& y2) const;
  EcPoint ToAffine(const Jacobian& point) const;
};

}  // namespace Assets::Scripts::Networks::TlsTrust
