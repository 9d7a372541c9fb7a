// The RURU tables hold constants: every part is the double of the construction
// rule's value rounded to nine significant digits, not the rule's value itself.
// These are the figures of the stored constants, compared exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unsupported/Eigen/KroneckerProduct>

#include "OperatorTestSupport.h"
#include "math/OperatorTables.h"
#include "math/RuruIndex.h"
#include "math/RuruTables.h"
#include "ruru_tables/NineDigits.h"
#include "ruru_tables/RuleTables.h"
#include "ruru_tables/RuruRule.h"

using namespace optest;

namespace {

using Getter = const MatrixXcd& (*)();

const MatrixXcd* indexed(int spins, int group, int K) {
  const RuruIndex& index = spins == 1 ? RURU<2>() : spins == 2 ? RURU<4>() : RURU<8>();
  return index.at(group).at(K);
}

// Bit for bit, the sign of a zero included.
bool samePart(double stored, double expected) {
  return stored == expected && std::signbit(stored) == std::signbit(expected);
}

// The first `digits` significant digits of a positive value, as the tables quote
// figures ("1.0000000023..." is 1.0000000023 to eleven digits, cut off).
std::string leadingDigits(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.20f", value);
  std::string significant;
  for (const char* p = text; *p && int(significant.size()) < digits; ++p) {
    if (*p == '.') continue;
    if (significant.empty() && *p == '0') continue;
    significant += *p;
  }
  return significant;
}

// A figure rounded to `digits` significant digits, as "4.64e-10".
std::string figure(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  return text;
}

// trace(A B^dagger) summed the way the tables' figures are: each row over its
// columns in order, then the row sums in order.
cd overlapByRows(const MatrixXcd& a, const MatrixXcd& b) {
  cd total = 0.0;
  for (Eigen::Index r = 0; r < a.rows(); ++r) {
    cd row = 0.0;
    for (Eigen::Index c = 0; c < a.cols(); ++c) row += a(r, c) * std::conj(b(r, c));
    total += row;
  }
  return total;
}

int sign(double part) { return (part > 0) - (part < 0); }

double diagonalSum(const MatrixXcd& m) {
  double sum = 0.0;
  for (Eigen::Index r = 0; r < m.rows(); ++r) sum += m(r, r).real();
  return sum;
}

}  // namespace

TEST(RuruStoredValues, EveryTableIsTheRuleRoundedToNineDigits) {
  int checked[4] = {0, 0, 0, 0};
  int differingFromTheRule = 0;
  for (const ruru_rule::RuleTable& rule : ruru_rule::ruleTables()) {
    SCOPED_TRACE(rule.getter());
    const MatrixXcd* stored = indexed(rule.spins, rule.group, rule.K);
    ASSERT_NE(stored, nullptr);
    const MatrixXcd exact = rule.build();
    ASSERT_EQ(stored->rows(), exact.rows());
    ASSERT_EQ(stored->cols(), exact.cols());
    for (Eigen::Index e = 0; e < exact.size(); ++e) {
      const cd s = stored->data()[e], x = exact.data()[e];
      EXPECT_TRUE(samePart(s.real(), ruru_rule::storedValue(x.real()))) << "entry " << e << ": " << s;
      EXPECT_TRUE(samePart(s.imag(), ruru_rule::storedValue(x.imag()))) << "entry " << e << ": " << s;
      differingFromTheRule += (s.real() != x.real()) + (s.imag() != x.imag());
    }
    ++checked[rule.spins];
  }
  EXPECT_EQ(checked[1], 4);
  EXPECT_EQ(checked[2], 16);
  EXPECT_EQ(checked[3], 64);
  // The rule computed in double lands on other doubles wherever a value is irrational.
  EXPECT_EQ(differingFromTheRule, 680);
}

// How far the stored parts lie from the rule's values, set by set.
TEST(RuruStoredValues, StoredPartsLieWithinTheirRoundingOfTheExactValues) {
  struct Set {
    const char* name;
    bool (*holds)(const ruru_rule::RuleTable&);
    const char* largest;
  } sets[] = {
      {"one and two spins", [](const ruru_rule::RuleTable& t) { return t.spins < 3; }, "4.64e-10"},
      {"three-spin single spins",
       [](const ruru_rule::RuleTable& t) { return t.spins == 3 && t.group >= 1 && t.group <= 3; }, "4.07e-10"},
      {"three-spin pairs", [](const ruru_rule::RuleTable& t) { return t.spins == 3 && t.group >= 4 && t.group <= 6; },
       "4.64e-10"},
      {"tau1", [](const ruru_rule::RuleTable& t) { return t.spins == 3 && t.group == 7; }, "4.05e-10"},
      {"tau2", [](const ruru_rule::RuleTable& t) { return t.spins == 3 && t.group == 8; }, "4.64e-10"},
      {"tau3", [](const ruru_rule::RuleTable& t) { return t.spins == 3 && t.group == 9; }, "4.64e-10"},
      {"tau4", [](const ruru_rule::RuleTable& t) { return t.spins == 3 && t.group == 10; }, "4.05e-10"},
  };
  for (const Set& set : sets) {
    double largest = 0.0;
    for (const ruru_rule::RuleTable& rule : ruru_rule::ruleTables())
      if (set.holds(rule))
        largest = std::max(largest, (*indexed(rule.spins, rule.group, rule.K) - rule.build()).cwiseAbs().maxCoeff());
    EXPECT_EQ(figure(largest, 3), set.largest) << set.name;
  }
  // Every non-zero part of a three-spin single-spin table lies as far from 1/(2 sqrt 2).
  const MatrixXcd difference = ruru3_1_3() - ruru_rule::singleSpinTable(3, 1, 3);
  for (Eigen::Index e = 0; e < difference.size(); ++e) {
    if (ruru3_1_3().data()[e] == cd(0.0, 0.0)) continue;
    EXPECT_EQ(figure(std::abs(difference.data()[e]), 3), "4.07e-10");
  }
}

TEST(RuruStoredValues, RoundingGivesTheLiteralsOfTheTables) {
  struct Case {
    double exact;
    const char* literal;
  } cases[] = {
      {1 / std::sqrt(2.0), "0.707106781"},
      {1 / (2 * std::sqrt(2.0)), "0.353553391"},
      {1 / std::sqrt(3.0), "0.577350269"},
      {1 / (2 * std::sqrt(3.0)), "0.288675135"},
      {1 / std::sqrt(6.0), "0.40824829"},
      {-1 / (2 * std::sqrt(6.0)), "-0.204124145"},
      {1 / (4 * std::sqrt(6.0)), "0.102062073"},
      {1 / (4 * std::sqrt(2.0)), "0.176776695"},
      {1 / (2 * std::sqrt(30.0)), "0.0912870929"},
      {1 / std::sqrt(30.0), "0.182574186"},
      {3 / (2 * std::sqrt(30.0)), "0.273861279"},
      {2 / std::sqrt(30.0), "0.365148372"},
      {1 / (2 * std::sqrt(5.0)), "0.223606798"},
      {0.5, "0.5"},
      {-0.25, "-0.25"},
      {-0.0, "0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ruru_rule::nineDigitLiteral(c.exact), c.literal);
  EXPECT_THROW(ruru_rule::nineDigitLiteral(1e-17), std::invalid_argument);
}

TEST(RuruStoredValues, OneAndTwoSpinTablesHoldTheQuotedConstants) {
  EXPECT_EQ(ruru1_1_1()(0, 1), cd(0.0, -0.707106781));
  EXPECT_EQ(ruru1_1_1()(1, 0), cd(0.0, 0.707106781));
  // Not 1: the stored constants are unit only to nine digits.
  const double a = 0.707106781;
  EXPECT_EQ((ruru1_1_1() * ruru1_1_1().adjoint()).trace(), cd(2 * (a * a), 0.0));
  EXPECT_EQ(leadingDigits((ruru1_1_1() * ruru1_1_1().adjoint()).trace().real(), 12), "999999999472");

  EXPECT_EQ(ruru2_4_1()(0, 1), cd(0.353553391, 0.0));
  EXPECT_EQ(ruru2_4_1()(0, 2), cd(-0.353553391, 0.0));
  EXPECT_EQ(leadingDigits((ruru2_4_1() * ruru2_4_1().adjoint()).trace().real(), 11), "10000000023");

  const double d = ruru2_4_0()(0, 0).real(), c = ruru2_4_0()(1, 2).real();
  EXPECT_EQ(d, 0.288675135);
  EXPECT_EQ(ruru2_4_0()(1, 1).real(), -0.288675135);
  EXPECT_EQ(c, 0.577350269);
  EXPECT_EQ(ruru2_4_0()(2, 1).real(), 0.577350269);
  EXPECT_NE(c, 2 * d) << "the two constants are rounded each from its own exact value";

  EXPECT_EQ(ruru2_4_6()(0, 0).real(), 0.40824829);
  EXPECT_EQ(ruru2_4_6()(1, 2).real(), -0.40824829);
}

TEST(RuruStoredValues, ThreeSpinTablesOfGroupsZeroToSixHaveTheirFigures) {
  const Getter tables[] = {ruru3_0_0, ruru3_1_1, ruru3_1_2, ruru3_1_3, ruru3_2_1, ruru3_2_2, ruru3_2_3, ruru3_3_1,
                           ruru3_3_2, ruru3_3_3, ruru3_4_0, ruru3_4_1, ruru3_4_2, ruru3_4_3, ruru3_4_4, ruru3_4_5,
                           ruru3_4_6, ruru3_4_7, ruru3_4_8, ruru3_5_0, ruru3_5_1, ruru3_5_2, ruru3_5_3, ruru3_5_4,
                           ruru3_5_5, ruru3_5_6, ruru3_5_7, ruru3_5_8, ruru3_6_0, ruru3_6_1, ruru3_6_2, ruru3_6_3,
                           ruru3_6_4, ruru3_6_5, ruru3_6_6, ruru3_6_7, ruru3_6_8};
  // Diagonals summed in index order: zero, but for four +v then four -v.
  for (Getter t : tables) {
    if (t == ruru3_0_0) continue;
    EXPECT_EQ(diagonalSum(t()), t == ruru3_1_2 ? std::ldexp(1.0, -53) : 0.0);
  }

  int pairs = 0, exactlyZero = 0;
  double largest = 0.0;
  for (size_t x = 0; x < std::size(tables); ++x)
    for (size_t y = x + 1; y < std::size(tables); ++y) {
      const cd o = overlapByRows(tables[x](), tables[y]());
      ++pairs;
      exactlyZero += o == cd(0.0, 0.0);
      largest = std::max(largest, std::abs(o));
    }
  EXPECT_EQ(pairs, 666);
  EXPECT_EQ(exactlyZero, 653);
  EXPECT_LE(largest, std::ldexp(1.0, -54));

  // Single spins: every non-zero part is v; v^2 E8 is the square.
  const double v = 0.353553391;
  EXPECT_EQ(ruru3_1_1()(0, 4), cd(0.0, -v));
  EXPECT_EQ(ruru3_1_1()(4, 0), cd(0.0, v));
  EXPECT_EQ(ruru3_2_2() * ruru3_2_2(), MatrixXcd(v * v * E8()));
  EXPECT_EQ(figure(v * v, 11), "1.2500000029e-01");

  // Pairs: the K0 diagonal is exactly half the K0 flip-flop, and both are the nine-digit constants.
  EXPECT_EQ(ruru3_4_0()(0, 0).real(), 0.204124145);
  EXPECT_EQ(ruru3_4_0()(2, 4).real(), 0.408248290);
  EXPECT_EQ(2 * ruru3_4_0()(0, 0).real(), ruru3_4_0()(2, 4).real());
  EXPECT_EQ(ruru3_4_6()(0, 0).real(), 0.288675135);
  EXPECT_EQ((ruru3_4_1() * ruru3_4_1().adjoint()).trace(), cd(1.0, 0.0));
  EXPECT_EQ(figure(1 - (ruru3_4_0() * ruru3_4_0().adjoint()).trace().real(), 3), "2.27e-09");
  EXPECT_EQ(figure((ruru3_4_6() * ruru3_4_6().adjoint()).trace().real() - 1, 3), "2.81e-09");
}

// Each set of tables is rounded from its own exact values, so the three-spin pair
// tables are not the two-spin ones carried over.
TEST(RuruStoredValues, ThreeSpinPairTablesAreRoundedFromTheirOwnValues) {
  const Getter two[] = {ruru2_4_0, ruru2_4_1, ruru2_4_2, ruru2_4_3, ruru2_4_4,
                        ruru2_4_5, ruru2_4_6, ruru2_4_7, ruru2_4_8};
  const Getter pair12[] = {ruru3_4_0, ruru3_4_1, ruru3_4_2, ruru3_4_3, ruru3_4_4,
                           ruru3_4_5, ruru3_4_6, ruru3_4_7, ruru3_4_8};
  const Getter pair23[] = {ruru3_6_0, ruru3_6_1, ruru3_6_2, ruru3_6_3, ruru3_6_4,
                           ruru3_6_5, ruru3_6_6, ruru3_6_7, ruru3_6_8};
  double largest = 0.0;
  for (int K = 0; K < 9; ++K) {
    const MatrixXcd spectator3 = Eigen::kroneckerProduct(two[K](), E2()) / std::sqrt(2.0);
    const MatrixXcd spectator1 = Eigen::kroneckerProduct(E2(), two[K]()) / std::sqrt(2.0);
    for (const auto& [carried, stored] : {std::pair{&spectator3, pair12[K]}, std::pair{&spectator1, pair23[K]}})
      for (Eigen::Index e = 0; e < carried->size(); ++e) {
        const cd c = carried->data()[e], s = stored().data()[e];
        // The same places, signs and kinds of part.
        EXPECT_EQ(sign(c.real()), sign(s.real())) << "K" << K;
        EXPECT_EQ(sign(c.imag()), sign(s.imag())) << "K" << K;
        largest = std::max(largest, std::abs(c - s));
      }
  }
  EXPECT_EQ(figure(largest, 2), "7.3e-10");
  EXPECT_EQ(ruru_rule::nineDigitLiteral(ruru2_4_0()(0, 0).real() / std::sqrt(2.0)), "0.204124146");
  EXPECT_EQ(ruru_rule::nineDigitLiteral(ruru2_4_6()(0, 0).real() / std::sqrt(2.0)), "0.288675134");
}

TEST(RuruStoredValues, TauTablesHoldTheQuotedConstants) {
  EXPECT_EQ(ruru3_7_10()(0, 3), cd(0.0, -0.288675135));
  EXPECT_EQ(ruru3_7_2()(0, 0), cd(0.273861279, 0.0));
  EXPECT_EQ(ruru3_7_2()(1, 2), cd(0.182574186, 0.0));
  EXPECT_EQ(ruru3_7_9()(0, 7), cd(0.0, -0.707106781));
  EXPECT_EQ(ruru3_7_15()(7, 0), cd(0.707106781, 0.0));
  EXPECT_EQ(ruru3_8_2()(2, 4), cd(-0.40824829, 0.0));
  EXPECT_EQ(ruru3_8_6()(1, 2), cd(0.0, -0.353553391));
  EXPECT_EQ(ruru3_9_2()(1, 2), cd(0.353553391, 0.0));
  EXPECT_EQ(ruru3_9_6()(1, 2), cd(0.0, 0.204124145));
  EXPECT_EQ(ruru3_10_0()(1, 2), cd(0.0, 0.288675135));
  // The smallest magnitudes of tau1 to tau3.
  EXPECT_EQ(ruru3_7_1()(0, 1), cd(0.0, -0.0912870929));
  EXPECT_EQ(ruru3_8_1()(0, 2), cd(0.0, -0.102062073));
  EXPECT_EQ(ruru3_9_1()(0, 2), cd(0.0, 0.176776695));
}
