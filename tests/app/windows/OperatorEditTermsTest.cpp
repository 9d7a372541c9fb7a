#include <gtest/gtest.h>

#include "app/windows/OperatorEditTestSupport.h"
#include "app/windows/OperatorEditWindowTerms.h"

using namespace opedit;
using opedittest::C;
using opedittest::ProductOperator;

TEST(OperatorEditTerms, DecomposesIntoProductOperatorsInBasisOrder) {
  const Eigen::MatrixXcd rho =
      0.5 * ProductOperator("zx") + C(0, -2) * ProductOperator("xe") + 0.25 * ProductOperator("ee");
  const std::vector<OperatorElement> terms = decomposeOperator(rho, 2);
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms[0].name, "ee");
  EXPECT_NEAR(std::abs(terms[0].value - 0.25), 0, 1e-12);
  EXPECT_EQ(terms[1].name, "xe");
  EXPECT_NEAR(std::abs(terms[1].value - C(0, -2)), 0, 1e-12);
  EXPECT_EQ(terms[2].name, "zx");
  EXPECT_NEAR(std::abs(terms[2].value - 0.5), 0, 1e-12);
}

TEST(OperatorEditTerms, KeepsCoefficientsFromHalfAThousandth) {
  const Eigen::MatrixXcd rho = 0.0004 * ProductOperator("x") + 0.0005 * ProductOperator("y");
  const std::vector<OperatorElement> terms = decomposeOperator(rho, 1);
  ASSERT_EQ(terms.size(), 1u);
  EXPECT_EQ(terms[0].name, "y");
}

TEST(OperatorEditTerms, ZeroBecomesOneIdentityTermOfValueZero) {
  const std::vector<OperatorElement> terms = decomposeOperator(Eigen::MatrixXcd::Zero(8, 8), 3);
  ASSERT_EQ(terms.size(), 1u);
  EXPECT_EQ(terms[0].name, "eee");
  EXPECT_EQ(terms[0].value, C(0));
  EXPECT_EQ(termsExpression(terms), "0*Id");
}

TEST(OperatorEditTerms, ExpressionTextOfTerms) {
  struct Case {
    std::vector<OperatorElement> terms;
    const char* expected;
  };
  const Case cases[] = {
      {{{"x", 1.0}}, "I1x"},
      {{{"x", 0.5}}, "0.5*I1x"},
      {{{"x", -0.5}}, "-0.5*I1x"},
      {{{"y", C(0, 1)}}, "i*I1y"},
      {{{"y", C(0, -1)}}, "(-1*i)*I1y"},
      {{{"x", C(0.5, 0.5)}}, "(0.5 + 0.5*i)*I1x"},
      {{{"xz", 1.0}}, "2*I1xI2z"},
      {{{"xez", 1.0}}, "2*I1xI3z"},
      {{{"eee", 1.0}}, "0.5*Id"},
      {{{"x", 1.0}, {"y", C(0, 1)}}, "I1x + i*I1y"},
      {{{"ze", 0.5}, {"xyz", 1.0}}, "0.5*I1z + 4*I1xI2yI3z"},
  };
  for (const Case& c : cases) EXPECT_EQ(termsExpression(c.terms), c.expected);
}

TEST(OperatorEditTerms, RowLayoutOfTheSelectedTerm) {
  EXPECT_EQ(termRowLayout({"xz", 0.5}, 0, true),
            "TBLayout: axis: x, id: Layoutxz\n"
            "\tspacing 1\n"
            "\tTBTextField: text: x, skin: Square90\n"
            "\tTBTextField: text: z, skin: Square90\n"
            "\tTBSeparator\n"
            "\tTBTextField: text: '0.5', skin:Rect3x255, id:OEWreal0, group-id:ValueTableReal, state: selected\n"
            "\t\tlp: width: 77\n"
            "\tTBTextField: text: '0', skin:Rect3x200W, id:OEWimag0, group-id:ValueTableImag, state: selected\n"
            "\t\tlp: width: 76\n");
}

TEST(OperatorEditTerms, ValueCellsRoundToFourPlaces) {
  const std::string row = termRowLayout({"e", C(0.123456, 0.00004)}, 3, false);
  EXPECT_NE(row.find("text: e, skin: Square200W"), std::string::npos);
  EXPECT_NE(row.find("text: '0.1235', skin:Rect3x255, id:OEWreal3, group-id:ValueTableReal\n"), std::string::npos);
  EXPECT_NE(row.find("text: '0', skin:Rect3x200W, id:OEWimag3, group-id:ValueTableImag\n"), std::string::npos);
}
