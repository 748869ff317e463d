/*
 * Checks modular arithmetic on small numbers, then runs the curve tests on P-256 and P-384,
 * largely by reaching one point in two ways.
 */
#include "networks/tls/ec_curve.h"

#include <gtest/gtest.h>

namespace Kyv::Testing {
namespace {

using namespace Assets::Scripts::Networks::TlsTrust;

TEST(BigNumbers, ModularResultsAreNeverNegative) {
  EXPECT_EQ(Mod(-1, 7), 6);
  EXPECT_EQ(Mod(-14, 7), 0);
  EXPECT_EQ(ModInverse(3, 7), 5);
  // -3 is 4 modulo 7, and 4 times 2 is 8, which leaves 1.
  EXPECT_EQ(ModInverse(-3, 7), 2);
  EXPECT_EQ(ModInverse(0, 7), 0);
  // 6 and 9 share the factor 3, so there is no inverse, and zero says so.
  EXPECT_EQ(ModInverse(6, 9), 0);
}

class Curve : public testing::TestWithParam<int> {
 protected:
  EcPoint Times(const BigInt& k) const { return curve.Multiply(curve.Gx, curve.Gy, k); }

  const EcCurve& curve = GetParam() == 256 ? EcCurve::P256() : EcCurve::P384();
  const EcPoint g{curve.Gx, curve.Gy};
  const EcPoint minusG{curve.Gx, curve.P - curve.Gy};
};

TEST_P(Curve, APointMustBeOnItWithReducedCoordinates) {
  EXPECT_TRUE(curve.IsOnCurve(g.X, g.Y));
  EXPECT_FALSE(curve.IsOnCurve(g.X, g.Y + 1));
  // The same residue, but outside the range from 0 to P - 1.
  EXPECT_FALSE(curve.IsOnCurve(g.X + curve.P, g.Y));
  EXPECT_FALSE(curve.IsOnCurve(g.X, g.Y - curve.P));
}

TEST_P(Curve, MultiplyingAgreesWithAddingOneByOne) {
  EcPoint sum = EcPoint::Infinity();
  // Going past 128 covers scalars of up to eight bits.
  for (long k = 0; k <= 130; ++k) {
    ASSERT_EQ(Times(k), sum) << k;
    sum = curve.AddAffine(sum, g);
  }
}

TEST_P(Curve, TheGroupClosesAtItsOrder) {
  // A negative scalar gives infinity, not the negated point.
  EXPECT_EQ(Times(-1), EcPoint::Infinity());
  EXPECT_EQ(Times(curve.N - 1), minusG);
  EXPECT_EQ(Times(curve.N), EcPoint::Infinity());
  EXPECT_EQ(Times(curve.N + 1), g);
  // Its last step adds the base point to itself.
  EXPECT_EQ(Times(curve.N + 2), Times(2));
  EXPECT_EQ(curve.AddAffine(g, minusG), EcPoint::Infinity());
  EXPECT_EQ(curve.AddAffine(g, EcPoint::Infinity()), g);
}

INSTANTIATE_TEST_SUITE_P(Nist, Curve, testing::Values(256, 384));

}  // namespace
}  // namespace Kyv::Testing
