/*
 * Point arithmetic on the P-256 and P-384 curves. Multiply takes an affine point through Jacobian
 * doublings and mixed additions, and ToAffine brings the result back with a single modular
 * inversion. AddAffine stays in affine coordinates and pays for an inversion whenever it computes
 * a slope. Multiply and AddAffine take it for granted that their points are on the curve, so a
 * point from outside goes through IsOnCurve first.
 */
#include "networks/tls/ec_curve.h"

#include <utility>

namespace Assets::Scripts::Networks::TlsTrust {

// FIPS 186-4, appendix D.1.2.3.
const EcCurve& EcCurve::P256() {
  // Built on the first call, which the language makes safe between threads. The numbers are P, A,
  // B, Gx, Gy and N; A is written as P - 3, its reduced form.
  static const EcCurve curve("FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF",
                             "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFC",
                             "5AC635D8AA3A93E7B3EBBD55769886BC651D06B0CC53B0F63BCE3C3E27D2604B",
                             "6B17D1F2E12C4247F8BCE6E563A440F277037D812DEB33A0F4A13945D898C296",
                             "4FE342E2FE1A7F9B8EE7EB4A7C0F9E162BCE33576B315ECECBB6406837BF51F5",
                             "FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551",
                             32);
  return curve;
}

// FIPS 186-4, appendix D.1.2.4.
const EcCurve& EcCurve::P384() {
  // Adjacent literals join, so each pair of lines is one number of 96 hex digits, in the same
  // order as for P-256.
  static const EcCurve curve(
      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
      "FFFFFFFFFFFFFFFEFFFFFFFF0000000000000000FFFFFFFF",
      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
      "FFFFFFFFFFFFFFFEFFFFFFFF0000000000000000FFFFFFFC",
      "B3312FA7E23EE7E4988E056BE3F82D19181D9C6EFE814112"
      "0314088F5013875AC656398D8A2ED19D2A85C8EDD3EC2AEF",
      "AA87CA22BE8B05378EB1C71EF320AD746E1D3B628BA79B98"
      "59F741E082542A385502F25DBF55296C3A545E3872760AB7",
      "3617DE4A96262C6F5D9E98BF9292DC29F8F41DBD289A147C"
      "E9DA3113B5F0B8C00A60B1CE1D7E819D7A431D7C90EA0E5F",
      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
      "C7634D81F4372DDF581A0DB248B0A77AECEC196ACCC52973",
      48);
  return curve;
}

EcCurve::EcCurve(std::string_view pHex, std::string_view aHex, std::string_view bHex,
                 std::string_view gxHex, std::string_view gyHex, std::string_view nHex,
                 std::size_t coordBytes)
    : P(BigInt::FromHex(pHex)),
      A(BigInt::FromHex(aHex)),
      B(BigInt::FromHex(bHex)),
      Gx(BigInt::FromHex(gxHex)),
      Gy(BigInt::FromHex(gyHex)),
      N(BigInt::FromHex(nHex)),
      CoordBytes(coordBytes) {}

bool EcCurve::IsOnCurve(const BigInt& x, const BigInt& y) const {
  // The equation alone would also accept x + P in place of x, and so allow several encodings of
  // one point.
  if (x.Sign() < 0 || x >= P || y.Sign() < 0 || y >= P) return false;
  return Mod(y * y, P) == Mod(x * x * x + A * x + B, P);
}

EcPoint EcCurve::Multiply(const BigInt& px, const BigInt& py, const BigInt& k) const {
  if (k.Sign() <= 0) return EcPoint::Infinity();

  Jacobian sum;
  // Double-and-add from the highest bit. For k = 5, binary 101, the sum becomes 1, 2, 4 and then 5
  // times the point; the first doubling acts on infinity and leaves it so.
  for (std::size_t bit = k.BitLength(); bit-- > 0;) {
    sum = DoubleJacobian(sum);
    if (k.Bit(bit)) sum = AddMixedJacobian(sum, px, py);
  }
  return ToAffine(sum);
}

EcPoint EcCurve::AddAffine(const EcPoint& a, const EcPoint& b) const {
  if (a.IsInfinity) return b;
  if (b.IsInfinity) return a;
  // Opposite points cancel out. This also takes the doubling of a point with Y = 0, whose slope
  // would need the inverse of zero; from here on, equal X means equal points.
  if (a.X == b.X && Mod(a.Y + b.Y, P).IsZero()) return EcPoint::Infinity();

  // The slope of the tangent, or of the chord.
  const BigInt slope = a.X == b.X ? Mod((3 * a.X * a.X + A) * ModInverse(2 * a.Y, P), P)
                                  : Mod((b.Y - a.Y) * ModInverse(b.X - a.X, P), P);
  // The line meets the curve in a third point, and the sum is that point mirrored in the x axis,
  // hence a.X - x3 below.
  const BigInt x3 = Mod(slope * slope - a.X - b.X, P);
  return {x3, Mod(slope * (a.X - x3) - a.Y, P)};
}

// Holds for A = -3 only.
EcCurve::Jacobian EcCurve::DoubleJacobian(const Jacobian& point) const {
  const auto& [x1, y1, z1] = point;
  // A point with y = 0 has a vertical tangent, so its double is infinity, as is the double of
  // infinity.
  if (z1.IsZero() || y1.IsZero()) return {};

  const BigInt ZZ = Mod(z1 * z1, P);
  const BigInt YY = Mod(y1 * y1, P);
  const BigInt S = Mod(4 * (x1 * YY), P);
  // The slope needs 3·x² + A·z⁴, which for A = -3 factors into 3·(x - z²)·(x + z²). Another A
  // would break this line.
  const BigInt M = Mod(3 * ((x1 - ZZ) * (x1 + ZZ)), P);
  BigInt x3 = Mod(M * M - 2 * S, P);
  BigInt y3 = Mod(M * (S - x3) - 8 * (YY * YY), P);
  return {std::move(x3), std::move(y3), Mod(2 * (y1 * z1), P)};
}

EcCurve::Jacobian EcCurve::AddMixedJacobian(const Jacobian& point, const BigInt& x2,
                                            const BigInt& y2) const {
  const auto& [x1, y1, z1] = point;
  // Infinity plus a point is that point, and an affine point becomes Jacobian with z = 1.
  if (z1.IsZero()) return {x2, y2, 1};

  const BigInt ZZ = Mod(z1 * z1, P);
  // The second point has z = 1, so bringing both to a common scale takes only x2·z1² and y2·z1³. H
  // and R are their differences from x1 and y1.
  const BigInt H = Mod(x2 * ZZ - x1, P);
  const BigInt R = Mod(y2 * z1 * ZZ - y1, P);
  // With the same x, the points are equal or opposite.
  if (H.IsZero()) return R.IsZero() ? DoubleJacobian(point) : Jacobian();

  const BigInt HH = Mod(H * H, P);
  const BigInt HHH = Mod(H * HH, P);
  const BigInt V = Mod(x1 * HH, P);
  BigInt x3 = Mod(R * R - HHH - 2 * V, P);
  BigInt y3 = Mod(R * (V - x3) - y1 * HHH, P);
  // Neither z1 nor H is zero here and P is prime, so the new z is not zero and the sum cannot be
  // taken for infinity.
  return {std::move(x3), std::move(y3), Mod(z1 * H, P)};
}

EcPoint EcCurve::ToAffine(const Jacobian& point) const {
  if (point.z.IsZero()) return EcPoint::Infinity();

  // The inverse exists because z is reduced and not zero, and P is prime. Its square and cube undo
  // the scaling of x and y.
  const BigInt zi = ModInverse(point.z, P);
  const BigInt zi2 = Mod(zi * zi, P);
  const BigInt zi3 = Mod(zi2 * zi, P);
  return {Mod(point.x * zi2, P), Mod(point.y * zi3, P)};
}

}  // namespace Assets::Scripts::Networks::TlsTrust
