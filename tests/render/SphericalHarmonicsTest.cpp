#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "render/SphericalHarmonics.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> valuesAt(float x, float y, float z) {
  float v[kSphHarmonics];
  evalSphHarmonics(x, y, z, sphFactors(), v);
  return std::vector<float>(v, v + kSphHarmonics);
}

// Closed forms in θ and φ, in double precision, for comparison with the evaluator.
double closedForm(int lm, double t, double p) {
  const double st = std::sin(t), ct = std::cos(t);
  const double K00 = 1 / (2 * std::sqrt(kPi)), K1 = std::sqrt(3 / (4 * kPi)), K20 = 0.25 * std::sqrt(5 / kPi),
               K2 = 0.5 * std::sqrt(15 / kPi), K30 = 0.25 * std::sqrt(7 / kPi), K31 = 0.25 * std::sqrt(21 / (2 * kPi)),
               K32 = 0.25 * std::sqrt(105 / kPi), K33 = 0.25 * std::sqrt(35 / (2 * kPi));
  switch (lm) {
    case 0:
      return K00;
    case 1:
      return K1 * st * std::sin(p);
    case 2:
      return K1 * ct;
    case 3:
      return K1 * st * std::cos(p);
    case 4:
      return 0.5 * K2 * st * st * std::sin(2 * p);
    case 5:
      return K2 * st * ct * std::sin(p);
    case 6:
      return K20 * (3 * ct * ct - 1);
    case 7:
      return K2 * st * ct * std::cos(p);
    case 8:
      return 0.5 * K2 * st * st * std::cos(2 * p);
    case 9:
      return K33 * st * st * st * std::sin(3 * p);
    case 10:
      return K32 * st * st * ct * std::sin(2 * p);
    case 11:
      return K31 * st * (5 * ct * ct - 1) * std::sin(p);
    case 12:
      return K30 * (5 * ct * ct * ct - 3 * ct);
    case 13:
      return K31 * st * (5 * ct * ct - 1) * std::cos(p);
    case 14:
      return K32 * st * st * ct * std::cos(2 * p);
    default:
      return K33 * st * st * st * std::cos(3 * p);
  }
}

// Gauss-Legendre nodes and weights on [-1, 1] by Newton's method.
void gaussLegendre(int n, std::vector<double>& nodes, std::vector<double>& weights) {
  nodes.resize(static_cast<size_t>(n));
  weights.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double x = std::cos(kPi * (i + 0.75) / (n + 0.5));
    double dp = 0;
    for (int iter = 0; iter < 100; ++iter) {
      double p0 = 1, p1 = x;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1);
      const double dx = p1 / dp;
      x -= dx;
      if (std::fabs(dx) < 1e-15) break;
    }
    nodes[static_cast<size_t>(i)] = x;
    weights[static_cast<size_t>(i)] = 2 / ((1 - x * x) * dp * dp);
  }
}

TEST(SphericalHarmonicsTest, IndexAndNames) {
  const int cases[][3] = {{0, 0, 0}, {1, -1, 1}, {1, 1, 3}, {2, 0, 6}, {3, -3, 9}, {3, 3, 15}, {4, 0, 20}};
  for (auto const& c : cases) EXPECT_EQ(LMtoIndex(c[0], c[1]), c[2]) << c[0] << "," << c[1];
  const char* names[] = {"S00",  "S11m", "S10",  "S11p", "S22m", "S21m", "S20",  "S21p",
                         "S22p", "S33m", "S32m", "S31m", "S30",  "S31p", "S32p", "S33p"};
  for (int lm = 0; lm < kSphHarmonics; ++lm) EXPECT_EQ(sphTermNames[static_cast<size_t>(lm)], names[lm]);
}

TEST(SphericalHarmonicsTest, FactorsAreTheSinglePrecisionValues) {
  const SphFactors k = sphFactors();
  // K00 is one unit in the last place below the correctly rounded 1/(2·sqrt(pi)).
  EXPECT_EQ(k.K00, 0.282094777f);
  EXPECT_NE(k.K00, static_cast<float>(1 / (2 * std::sqrt(kPi))));
  EXPECT_EQ(k.K1, 0.488602519f);
  EXPECT_EQ(k.K20, 0.31539157f);
  EXPECT_EQ(k.K2, 1.09254849f);
  EXPECT_EQ(k.K30, 0.373176336f);
  EXPECT_EQ(k.K31, 0.457045794f);
  EXPECT_EQ(k.K32, 1.44530571f);
  EXPECT_EQ(k.K33, 0.590043604f);
}

TEST(SphericalHarmonicsTest, ValuesOnTheAxes) {
  const SphFactors k = sphFactors();
  struct Case {
    float x, y, z;
    std::vector<std::pair<int, float>> nonzero;
  };
  const Case cases[] = {
      {0, 0, 1, {{0, k.K00}, {2, k.K1}, {6, 2 * k.K20}, {12, 2 * k.K30}}},
      {1, 0, 0, {{0, k.K00}, {3, k.K1}, {6, -k.K20}, {8, k.K2 / 2}, {13, -k.K31}, {15, k.K33}}},
      {0, 1, 0, {{0, k.K00}, {1, k.K1}, {6, -k.K20}, {8, -k.K2 / 2}, {9, -k.K33}, {11, -k.K31}}},
  };
  for (auto const& c : cases) {
    std::vector<float> expected(kSphHarmonics, 0.0f);
    for (auto const& [lm, value] : c.nonzero) expected[static_cast<size_t>(lm)] = value;
    const std::vector<float> got = valuesAt(c.x, c.y, c.z);
    for (int lm = 0; lm < kSphHarmonics; ++lm)
      EXPECT_FLOAT_EQ(got[static_cast<size_t>(lm)], expected[static_cast<size_t>(lm)])
          << sphTermNames[static_cast<size_t>(lm)] << " at " << c.x << "," << c.y << "," << c.z;
  }
}

TEST(SphericalHarmonicsTest, MatchesTheClosedFormsInThetaAndPhi) {
  for (double t = 0.05; t < kPi; t += 0.37)
    for (double p = 0.0; p < 2 * kPi; p += 0.41) {
      const std::vector<float> got =
          valuesAt(static_cast<float>(std::sin(t) * std::cos(p)), static_cast<float>(std::sin(t) * std::sin(p)),
                   static_cast<float>(std::cos(t)));
      for (int lm = 0; lm < kSphHarmonics; ++lm)
        EXPECT_NEAR(got[static_cast<size_t>(lm)], closedForm(lm, t, p), 2e-6) << lm << " θ=" << t << " φ=" << p;
    }
}

TEST(SphericalHarmonicsTest, AreOrthonormalOverTheSphere) {
  // Products have degree at most 6 in x, y, z: 8 Gauss nodes in cos θ and 16 equal
  // steps in φ integrate them exactly.
  std::vector<double> nodes, weights;
  gaussLegendre(8, nodes, weights);
  const int steps = 16;
  double gram[kSphHarmonics][kSphHarmonics] = {};
  for (size_t i = 0; i < nodes.size(); ++i) {
    const double z = nodes[i], s = std::sqrt(1 - z * z);
    for (int j = 0; j < steps; ++j) {
      const double phi = 2 * kPi * j / steps;
      const std::vector<float> v =
          valuesAt(static_cast<float>(s * std::cos(phi)), static_cast<float>(s * std::sin(phi)), static_cast<float>(z));
      const double w = weights[i] * 2 * kPi / steps;
      for (int a = 0; a < kSphHarmonics; ++a)
        for (int b = 0; b < kSphHarmonics; ++b) gram[a][b] += w * v[static_cast<size_t>(a)] * v[static_cast<size_t>(b)];
    }
  }
  for (int a = 0; a < kSphHarmonics; ++a)
    for (int b = 0; b < kSphHarmonics; ++b) EXPECT_NEAR(gram[a][b], a == b ? 1.0 : 0.0, 2e-6) << a << "," << b;
}

TEST(SphericalHarmonicsTest, RankListsSelectTermsInListOrder) {
  struct Case {
    std::list<int> ranks;
    std::vector<int> terms;
  };
  const Case cases[] = {
      {{}, {}},
      {{3}, {9, 10, 11, 12, 13, 14, 15}},
      {{0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {{1, 0}, {1, 2, 3, 0}},
      {{3, 1}, {9, 10, 11, 12, 13, 14, 15, 1, 2, 3}},
      {{-1, 1}, {1, 2, 3}},
  };
  for (auto const& c : cases) EXPECT_EQ(selectSphTerms(c.ranks, "test"), c.terms);
}

TEST(SphericalHarmonicsTest, RankAboveThreeOrTooManyTermsIsRefused) {
  EXPECT_THROW(selectSphTerms({1, 4}, "DropVertex"), std::invalid_argument);
  EXPECT_THROW(selectSphTerms({3, 3, 3}, "DropVertex"), std::invalid_argument);
  try {
    selectSphTerms({5}, "DropShader");
    FAIL() << "rank 5 accepted";
  } catch (std::invalid_argument const& e) {
    EXPECT_NE(std::string(e.what()).find("DropShader"), std::string::npos) << e.what();
  }
}

TEST(SphericalHarmonicsTest, UnselectedSlotsHoldNoPosition) {
  const TermSlots slots(selectSphTerms({1, 3}, "test"));
  EXPECT_EQ(slots.positionOf(1), 0);
  EXPECT_EQ(slots.positionOf(9), 3);
  EXPECT_EQ(slots.positionOf(15), 9);
  for (const int lm : {0, 4, 5, 6, 7, 8}) EXPECT_FALSE(slots.selected(lm)) << lm;
}

}  // namespace
