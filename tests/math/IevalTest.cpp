// Ieval end to end: notation evaluated with the named constants, for one, two
// and three spins.
#include "math/Ieval.h"

#include <gtest/gtest.h>

#include "OperatorTestSupport.h"
#include "math/BasisNames.h"
#include "math/Expectation.h"
#include "math/OpGlobals.h"
#include "math/RuruTables.h"

using namespace optest;
using ConstantParser = EigenLab::Parser<MatrixXcd>;

namespace {

const MatrixXcd& axis(char letter) {
  switch (letter) {
    case 'x':
      return Ix();
    case 'y':
      return Iy();
    case 'z':
      return Iz();
    case 'p':
      return Ip();
    case 'm':
      return Im();
    case 'a':
      return Ia();
    default:
      return Ib();
  }
}

MatrixXcd eval(const std::string& text, int spins, bool shorten = false) {
  return Ieval(text, spins, shorten, op_globals());
}

double distance(const MatrixXcd& a, const MatrixXcd& b) {
  if (a.rows() != b.rows() || a.cols() != b.cols()) return 1e300;
  return (a - b).cwiseAbs().maxCoeff();
}

}  // namespace

TEST(Ieval, NumberedTermsAreSpinOperatorsOfTheSystem) {
  for (int n = 1; n <= 3; ++n)
    for (int spin = 1; spin <= n; ++spin)
      for (char letter : std::string("xyzpmab")) {
        const std::string term = "I" + std::to_string(spin) + letter;
        EXPECT_LT(distance(eval(term, n), spinOperator(n, spin, axis(letter))), 1e-15) << term << " n=" << n;
      }
}

TEST(Ieval, ProductOperatorsAndSums) {
  const MatrixXcd I1x = spinOperator(3, 1, Ix()), I2z = spinOperator(3, 2, Iz()), I3z = spinOperator(3, 3, Iz());
  EXPECT_LT(distance(eval("2*I1xI2z + I3z", 3), 2.0 * I1x * I2z + I3z), 1e-15);
  EXPECT_LT(distance(eval("2I1xI3z", 3), 2.0 * I1x * I3z), 1e-15);
  EXPECT_LT(distance(eval("4I1xI2zI3z", 3), 4.0 * I1x * I2z * I3z), 1e-15);
  EXPECT_LT(distance(eval("I1x*I2z", 2), eval("I1xI2z", 2)), 1e-15);
  EXPECT_LT(distance(eval("I1x + i*I1y", 1), Ip()), 1e-15);
  EXPECT_EQ(eval("Id", 2), E4());
  EXPECT_EQ(eval("Id", 3), E8());
  // The initial-state flag shortens three-letter terms to the spin count.
  EXPECT_LT(distance(eval("Ixyz", 1, true), Ix()), 1e-15);
  EXPECT_LT(distance(eval("Ixyz + I2z", 2, true),
                     spinOperator(2, 1, Ix()) * spinOperator(2, 2, Iy()) + spinOperator(2, 2, Iz())),
            1e-15);
}

TEST(Ieval, LetterStringsArePlainKroneckerProducts) {
  EXPECT_LT(distance(eval("Ixe", 0), 0.5 * spinOperator(2, 1, Ix())), 1e-15);
  EXPECT_LT(distance(eval("I1xI2e", 2), eval("Ixe", 0)), 1e-15);
  EXPECT_LT(distance(eval("I1x", 2), spinOperator(2, 1, Ix())), 1e-15);
  MatrixXcd ipa = MatrixXcd::Zero(4, 4);
  ipa(0, 2) = 1.0;
  EXPECT_EQ(eval("Ipa", 0), ipa);
  EXPECT_LT(distance(eval("3Ixz", 0), 3.0 * spinOperator(2, 1, Ix()) * spinOperator(2, 2, Iz())), 1e-15);
}

TEST(Ieval, BraKetProductsAreMatrixUnitsAndInnerProducts) {
  MatrixXcd unit = MatrixXcd::Zero(4, 4);
  unit(1, 2) = 1.0;
  EXPECT_EQ(eval("|01><10|", 0), unit);
  EXPECT_EQ(eval("|01><10|", 3), unit);
  EXPECT_EQ(eval("<0|1>", 0), MatrixXcd::Zero(1, 1));
  EXPECT_EQ(eval("<01|01>", 0), MatrixXcd::Ones(1, 1));
  EXPECT_EQ(eval("<01||10>", 0), eval("<01|10>", 0));
}

TEST(Ieval, EveryBasisNameEvaluatesToItsElement) {
  using NameList = const char* const* (*)(int);
  for (int n = 1; n <= 3; ++n)
    for (NameList list : {Istrlist, Mstrlist, Nstrlist, Pstrlist, RuruStrlist, QcompStrlist}) {
      std::vector<MatrixXcd> elements;
      for (const char* const* name = list(n); *name; ++name) {
        elements.push_back(eval(*name, 0));
        ASSERT_EQ(elements.back().rows(), 1 << n) << *name;
        ASSERT_EQ(elements.back().cols(), 1 << n) << *name;
      }
      // The RURU tables are orthogonal to the nine digits of their stored constants.
      const double bound = list == RuruStrlist ? 3e-9 : 1e-15;
      for (size_t a = 0; a < elements.size(); ++a)
        for (size_t b = 0; b < a; ++b)
          EXPECT_LT(std::abs(expectation(elements[a], elements[b])), bound) << list(n)[a] << " / " << list(n)[b];
    }
  EXPECT_EQ(eval("__{1,2}_20", 0), ruru3_4_6());
  EXPECT_EQ(eval("\\tau4", 0), ruru3_10_0());
  EXPECT_EQ(eval("\\tau1_32m", 0), ruru3_7_10());
}

TEST(Ieval, AssignmentsStayInTheParserTheyAreEvaluatedIn) {
  ConstantParser simulation = op_globals();
  Ieval("v1 = 1", 0, false, simulation);
  Ieval("a = I1x", 2, false, simulation);
  EXPECT_LT(distance(Ieval("a", 2, false, simulation), spinOperator(2, 1, Ix())), 1e-15);
  EXPECT_FALSE(op_globals().isVariable("a"));
  // The const overload evaluates in a private copy.
  Ieval("b = 2", 0, false, op_globals());
  EXPECT_FALSE(op_globals().isVariable("b"));
  EXPECT_THROW(Ieval("Ix = Iy", 0, false, simulation), std::runtime_error);
  EXPECT_EQ(Ix()(0, 1), cd(0.5, 0.0));
}

TEST(Ieval, NotationErrorsComeBeforeAnyEvaluation) {
  ConstantParser simulation = op_globals();
  try {
    Ieval("c = I3x", 2, false, simulation);
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid term I3x in a 2 spin system");
  }
  EXPECT_FALSE(simulation.isVariable("c"));
  EXPECT_THROW(Ieval("I2xI1z", 2, false, simulation), std::out_of_range);
  EXPECT_THROW(Ieval("I1z", 0, false, simulation), std::runtime_error);  // left to the parser
  EXPECT_THROW(Ieval("undefinedName", 0, false, simulation), std::runtime_error);
}
