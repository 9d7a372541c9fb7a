// The complex parser: precedence, operators, literals, ranges, indexing,
// assignment and their error messages.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "math/EigenLab.h"
#include "math/EigenLabTestSupport.h"

namespace {

using Matrix = Eigen::MatrixXcd;
using Parser = EigenLab::Parser<Matrix>;
using cd = std::complex<double>;
using eigenlab_test::rowMajor;

using eigenlab_test::mat;

struct ValueCase {
  const char* text;
  Matrix expected;
};

struct ErrorCase {
  const char* text;
  const char* message;
};

class EigenLabParserTest : public ::testing::Test {
 protected:
  EigenLabParserTest() {
    parser.var("i").setLocal(cd(0, 1));
    parser.var("A").setLocal(mat(2, 2, {1, 2, 3, 4}));
    parser.var("B").setLocal(mat(2, 2, {5, 6, 7, 8}));
    parser.var("C").setLocal(Matrix::Identity(3, 3));
    parser.var("P").setLocal(mat(2, 3, {1, 2, 3, 4, 5, 6}));
    parser.var("Q").setLocal(mat(3, 2, {1, 0, 0, 1, 1, 1}));
    parser.var("v").setLocal(mat(3, 1, {10, 20, 30}));
    parser.var("r").setLocal(mat(1, 3, {1, 2, 3}));
    parser.var("w").setLocal(mat(2, 1, {7, 8}));
    parser.var("s").setLocal(cd(2, 0));
    parser.var("k").setLocal(cd(-1, 0));
    Matrix m(4, 4);
    for (int k = 0; k < 16; ++k) m(k / 4, k % 4) = cd(k, 0);
    parser.var("M").setLocal(m);
  }

  Matrix eval(const std::string& text) { return parser.eval(text).matrix(); }
  std::string errorOf(const std::string& text) { return eigenlab_test::errorOf(parser, text); }

  void expectValues(const std::vector<ValueCase>& cases) {
    for (const ValueCase& c : cases) {
      Matrix actual;
      try {
        actual = eval(c.text);
      } catch (const std::exception& e) {
        ADD_FAILURE() << c.text << " threw " << e.what();
        continue;
      }
      ASSERT_EQ(actual.rows(), c.expected.rows()) << c.text;
      ASSERT_EQ(actual.cols(), c.expected.cols()) << c.text;
      EXPECT_TRUE(actual.isApprox(c.expected, 1e-12) || (actual - c.expected).norm() < 1e-12) << c.text << "\n"
                                                                                              << actual;
    }
  }

  void expectErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.text;
  }

  Parser parser;
};

TEST_F(EigenLabParserTest, PrecedenceAndGrouping) {
  expectValues({
      {"1+2*3", mat(1, 1, {7})},
      {"(1+2)*3", mat(1, 1, {9})},
      {"2*3^2", mat(1, 1, {18})},
      {"-2^2", mat(1, 1, {4})},
      {"-(2^2)", mat(1, 1, {-4})},
      {"2^3^2", mat(1, 1, {64})},
      {"2^(3^2)", mat(1, 1, {512})},
      {"12/2*3", mat(1, 1, {18})},
      {"10-4-3", mat(1, 1, {3})},
      {"10-(4-3)", mat(1, 1, {9})},
      {"-1-2", mat(1, 1, {-3})},
      {"2*-3", mat(1, 1, {-6})},
      {"1--3", mat(1, 1, {4})},
      {"2^-1", mat(1, 1, {0.5})},
      {"s - -s", mat(1, 1, {4})},
      {"1+.5", mat(1, 1, {1.5})},
      {"2.*3", mat(1, 1, {6})},
      {"2. *3", mat(1, 1, {6})},
  });
}

TEST_F(EigenLabParserTest, NumbersAndWhiteSpace) {
  parser.eval("x = 1");
  expectValues({
      {"1e-3", mat(1, 1, {0.001})},
      {"1E+3", mat(1, 1, {1000})},
      {".5e-2", mat(1, 1, {0.005})},
      {"2.5E+12", mat(1, 1, {2.5e12})},
      {" \t7\r\n", mat(1, 1, {7})},
      {"1\t+\n2", mat(1, 1, {3})},
      {"2*i", mat(1, 1, {cd(0, 2)})},
      {"i*i", mat(1, 1, {-1})},
      {"x-1e-3", mat(1, 1, {0.999})},
      {"((((2))))", mat(1, 1, {2})},
  });
  expectErrors({
      {"2i", "Unknown variable '2i'."},
      {"1e -3", "Attempted operation '1e-3' on uninitialized variable '1e'."},
      {"1e-3i", "Unknown variable '1e-3i'."},
      {"2e-x", "Attempted operation '2e-x' on uninitialized variable '2e'."},
      {"1.2.3", "Unknown variable '1.2.3'."},
      {"a b + 1", "Attempted operation 'a b+1' on uninitialized variable 'a b'."},
      {"1,2", "Unknown variable '1,2'."},
  });
}

TEST_F(EigenLabParserTest, ExactComplexPowers) {
  // Powers are exp(b*log a), never repeated multiplication.
  EXPECT_EQ(eval("3^2")(0, 0), cd(9.000000000000002, 0));
  EXPECT_EQ(eval("4^2")(0, 0), cd(15.999999999999998, 0));
  EXPECT_EQ(eval("2^3")(0, 0), cd(7.999999999999998, 0));
  EXPECT_EQ(eval("2^2")(0, 0), cd(4, 0));
  EXPECT_EQ(eval("2^3^2")(0, 0), cd(63.99999999999998, 0));
  EXPECT_EQ(eval("-2^2")(0, 0), cd(4, -9.797174393178826e-16));
  EXPECT_EQ(eval("2^-1")(0, 0), cd(0.5, 0));
  EXPECT_EQ(eval("-2^-2")(0, 0), cd(0.25, 6.123233995736766e-17));
  EXPECT_EQ(eval("[1,2,3]^2"), mat(1, 3, {1, 4, 9.000000000000002}));

  // A negated variable has -0 as imaginary part, a negated number +0.
  parser.eval("x = 2");
  const cd fromVariable = eval("-x^0.5")(0, 0);
  const cd fromNumber = eval("-2^0.5")(0, 0);
  EXPECT_NEAR(fromVariable.imag(), -1.414213562373095, 1e-15);
  EXPECT_NEAR(fromNumber.imag(), 1.414213562373095, 1e-15);
  EXPECT_NEAR(fromNumber.real(), 8.66e-17, 1e-18);

  // Zero bases follow the complex arithmetic, no error.
  EXPECT_EQ(eval("0^2")(0, 0), cd(0, 0));
  EXPECT_EQ(eval("0^0.5")(0, 0), cd(0, 0));
  const cd zeroToZero = eval("0^0")(0, 0);
  EXPECT_TRUE(std::isnan(zeroToZero.real()) && std::isnan(zeroToZero.imag()));
  const cd reciprocal = eval("0^-1")(0, 0);
  EXPECT_EQ(reciprocal.real(), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(reciprocal.imag()));

  const Matrix identityPower = eval("eye(2)^0");
  EXPECT_EQ(identityPower(0, 0), cd(1, 0));
  EXPECT_TRUE(std::isnan(identityPower(0, 1).real()) && std::isnan(identityPower(0, 1).imag()));
  const Matrix inverse = eval("eye(2)^-1");
  EXPECT_EQ(inverse(1, 1), cd(1, 0));
  EXPECT_EQ(inverse(1, 0).real(), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(inverse(1, 0).imag()));
}

TEST_F(EigenLabParserTest, OperatorShapeRules) {
  expectValues({
      {"A*B", mat(2, 2, {19, 22, 43, 50})},
      {"A.*B", mat(2, 2, {5, 12, 21, 32})},
      {"B./A", mat(2, 2, {5, 3, 7.0 / 3, 2})},
      {"A^2", mat(2, 2, {1, 4, 9, 16})},
      {"A.^2", mat(2, 2, {1, 4, 9, 16})},
      {"2^A", mat(2, 2, {2, 4, 8, 16})},
      {"A.^A", mat(2, 2, {1, 4, 27, 256})},
      {"A*s", mat(2, 2, {2, 4, 6, 8})},
      {"s*A", mat(2, 2, {2, 4, 6, 8})},
      {"A.*s", mat(2, 2, {2, 4, 6, 8})},
      {"A/s", mat(2, 2, {0.5, 1, 1.5, 2})},
      {"s/A", mat(2, 2, {2, 1, 2.0 / 3, 0.5})},
      {"s./A", mat(2, 2, {2, 1, 2.0 / 3, 0.5})},
      {"A.+s", mat(2, 2, {3, 4, 5, 6})},
      {"s.-A", mat(2, 2, {1, 0, -1, -2})},
      {"A.-1", mat(2, 2, {0, 1, 2, 3})},
      {"A+B", mat(2, 2, {6, 8, 10, 12})},
      {"A-B", mat(2, 2, {-4, -4, -4, -4})},
      {"s+s", mat(1, 1, {4})},
      {"s.+s", mat(1, 1, {4})},
      {"P*Q", mat(2, 2, {4, 5, 10, 11})},
      {"r*v", mat(1, 1, {140})},
      {"v*r", mat(3, 3, {10, 20, 30, 20, 40, 60, 30, 60, 90})},
      {"A*B*A", mat(2, 2, {85, 126, 193, 286})},
      {"A/s*B", mat(2, 2, {9.5, 11, 21.5, 25})},
      {"-A", mat(2, 2, {-1, -2, -3, -4})},
      {"-(A)", mat(2, 2, {-1, -2, -3, -4})},
      {"(A)*2", mat(2, 2, {2, 4, 6, 8})},
      {"M(2:1,:)^2", Matrix(0, 4)},
      {"M(:,2:1)*M(2:1,:)", Matrix::Zero(4, 4)},
  });
  EXPECT_EQ(eval("A"), mat(2, 2, {1, 2, 3, 4}));  // operands are only read
  const cd quotient = eval("1/0")(0, 0);
  EXPECT_FALSE(std::isfinite(quotient.real()) && std::isfinite(quotient.imag()));
}

TEST_F(EigenLabParserTest, OperatorErrors) {
  expectErrors({
      {"A^A", "Invalid operand dimensions for operation 'A^A'."},
      {"A^2*C", "Invalid operand dimensions for operation 'A*C'."},
      {"r.^v", "Invalid operand dimensions for operation 'r.^v'."},
      {"A/B", "Invalid operand dimensions for operation 'A/B'."},
      {"A+s", "Invalid operand dimensions for operation 'A+s'."},
      {"s-A", "Invalid operand dimensions for operation 's-A'."},
      {"A+w", "Invalid operand dimensions for operation 'A+w'."},
      {"P*Q*C", "Invalid operand dimensions for operation 'P*C'."},
      {"r.*v", "Invalid operand dimensions for operation 'r.*v'."},
      {"A.*P", "Invalid operand dimensions for operation 'A.*P'."},
      {"-y", "Attempted operation '-y' on uninitialized variable 'y'."},
      {"y^2", "Attempted operation 'y^2' on uninitialized variable 'y'."},
      {"2^y", "Attempted operation '2^y' on uninitialized variable 'y'."},
      {"y^z", "Attempted operation 'y^z' on uninitialized variable 'y'."},
      {"y*2", "Attempted operation 'y*2' on uninitialized variable 'y'."},
      {"2*y", "Attempted operation '2*y' on uninitialized variable 'y'."},
      {"y+z", "Attempted operation 'y+z' on uninitialized variable 'y'."},
      {"A*+2", "Invalid operands 'A*+'."},
      {"y*+2", "Invalid operands 'y*+'."},
      {"A+*2", "Invalid operands '+*2'."},
      {"--A", "Failed to reduce expression '--A' to a single value."},
      {"+A", "Failed to reduce expression '+A' to a single value."},
      {"2^^3", "Failed to reduce expression '2^^3' to a single value."},
      {"A abs", "Unknown variable 'A abs'."},
  });
}

TEST_F(EigenLabParserTest, MatrixLiterals) {
  expectValues({
      {"[1,2;3,4]", mat(2, 2, {1, 2, 3, 4})},
      {"[1;2;3]", mat(3, 1, {1, 2, 3})},
      {"[[1,2];[3,4]]", mat(2, 2, {1, 2, 3, 4})},
      {"[[1,2],[3,4] ]", mat(1, 4, {1, 2, 3, 4})},
      {"[1:3;4:6]", mat(2, 3, {1, 2, 3, 4, 5, 6})},
      {"[4,1:3]", mat(1, 4, {4, 1, 2, 3})},
      {"[1:-1:-2]", mat(1, 4, {1, 0, -1, -2})},
      {"[P,w]", mat(2, 4, {1, 2, 3, 7, 4, 5, 6, 8})},
      {"[P;r]", mat(3, 3, {1, 2, 3, 4, 5, 6, 1, 2, 3})},
      {"[A, [5;6]]", mat(2, 3, {1, 2, 5, 3, 4, 6})},
      {"[A; 5,6]", mat(3, 2, {1, 2, 3, 4, 5, 6})},
      {"[1+1, sum([1,2]), (3)]", mat(1, 3, {2, 3, 3})},
      {"[-1, 2*i]", mat(1, 2, {-1, cd(0, 2)})},
      {"[0:2:6, 9]", mat(1, 5, {0, 2, 4, 6, 9})},
      {"[4:0:4]", mat(1, 1, {4})},
      {"[3:3]", mat(1, 1, {3})},
      {"[1\n,2]", mat(1, 2, {1, 2})},
  });
  expectErrors({
      {"[P,r]",
       "Invalid matrix definition '[P,r]'. Successive column entries 'P' and 'r' do not have the same number of rows."},
      {"[1,[2;3]]",
       "Invalid matrix definition '[1,[2;3]]'. Successive column entries '1' and '[2;3]' do not have the same number "
       "of rows."},
      {"[P;w]",
       "Invalid matrix definition '[P;w]'. Successive row entries 'P' and 'w' do not have the same number of columns."},
      {"[1,2;3]",
       "Invalid matrix definition '[1,2;3]'. Successive row entries '1,2' and '3' do not have the same number of "
       "columns."},
      {"[1:3; 7]",
       "Invalid matrix definition '[1:3; 7]'. Successive row entries '1:3' and ' 7' do not have the same number of "
       "columns."},
      {"[[1,2],[3,4]]", "Unexpected closing ']'."},
      {"[A(0:1,0)]", "Missing closing bracket for '(0'."},
      {"[]", "Failed to reduce expression '' to a single value."},
      {"[ ]", "Failed to reduce expression ' ' to a single value."},
      {"[1,]", "Failed to reduce expression '' to a single value."},
      {"[5:1]", "Invalid matrix definition '[5:1]'. Invalid range '5:1'."},
      {"[1:2:3:4]", "Invalid matrix definition '[1:2:3:4]'. Invalid range '1:2:3:4'."},
      {"[1:0:5]", "Invalid matrix definition '[1:0:5]'. Invalid range '1:0:5'."},
      {"[1:-1:5]", "Invalid matrix definition '[1:-1:5]'. Invalid range '1:-1:5'."},
      {"[r:5]", "Invalid matrix definition '[r:5]'. Invalid range 'r:5'."},
      {"[1:8388609]",
       "Invalid matrix size requested '8388609.000000', set EIGENLAB_MAXMATRIX to allow larger matrices."},
  });
}

TEST_F(EigenLabParserTest, NumericRanges) {
  expectValues({
      {"0:0.5:2", mat(1, 5, {0, 0.5, 1, 1.5, 2})},
      {"0.5:2", mat(1, 2, {0.5, 1.5})},
      {"0:2.5", mat(1, 3, {0, 1, 2})},
      {"1 : 3", mat(1, 3, {1, 2, 3})},
      {"1:1", mat(1, 1, {1})},
      {"2:0:2", mat(1, 1, {2})},
      {"5:k:3", mat(1, 3, {5, 4, 3})},
      {"1:s", mat(1, 2, {1, 2})},
      {"1:2:3:3", mat(1, 2, {1, 3})},
      {"0:0.3:1", mat(1, 4, {0, 0.3, 0.6, 3 * 0.3})},
      {"i:3", mat(1, 4, {0, 1, 2, 3})},  // bounds use their real part only
      {"[2+3*i:4]", mat(1, 3, {2, 3, 4})},
  });
  EXPECT_EQ(eval("0:0.3:1")(0, 3), cd(3 * 0.3, 0));
  expectErrors({
      {"0:0:1", "Invalid numeric range '0:0:1'."},
      {"1:k:5", "Invalid numeric range '1:k:5'."},
      {"5:-2:0", "Failed to reduce expression '' to a single value."},  // a range token ends at "-"
      {"5:1", "Invalid numeric range '5:1'. Must not reverse."},
      {"r:5", "Invalid numeric range 'r:5'."},
      {"1:2:3:4", "Invalid numeric range '1:2:3:4'."},
      {"(1):3", "Invalid operation '1:3'."},
      {"1:8388609", "Invalid matrix size requested '8388609.000000', set EIGENLAB_MAXMATRIX to allow larger matrices."},
      {"1:1:8388609", "Invalid matrix size requested '8388609', set EIGENLAB_MAXMATRIX to allow larger matrices."},
      {"8388609:k:1",
       "Invalid matrix size requested '8388609.000000', set EIGENLAB_MAXMATRIX to allow larger matrices."},
  });
}

TEST_F(EigenLabParserTest, RangesWithBoundsThatAreNotNumbers) {
  parser.var("nan").setLocal(cd(std::numeric_limits<double>::quiet_NaN(), 0));
  parser.var("inf").setLocal(cd(std::numeric_limits<double>::infinity(), 0));
  expectErrors({
      {"nan:1", "Invalid numeric range 'nan:1'."},
      {"1:nan", "Invalid numeric range '1:nan'."},
      {"inf:inf", "Invalid numeric range 'inf:inf'."},
      {"0:nan:1", "Invalid numeric range '0:nan:1'."},
      {"0:1:nan", "Invalid numeric range '0:1:nan'."},
      {"[nan:1]", "Invalid matrix definition '[nan:1]'. Invalid range 'nan:1'."},
      {"0:inf", "Invalid matrix size requested 'inf', set EIGENLAB_MAXMATRIX to allow larger matrices."},
      {"0:1:inf", "Invalid matrix size requested 'inf', set EIGENLAB_MAXMATRIX to allow larger matrices."},
  });
}

TEST_F(EigenLabParserTest, SubMatrixSelection) {
  expectValues({
      {"M(:,:)", eval("M")},
      {"M(:,0)", mat(4, 1, {0, 4, 8, 12})},
      {"M(end,end)", mat(1, 1, {15})},
      {"M(end-1:end,0)", mat(2, 1, {8, 12})},
      {"M( : ,1)", mat(4, 1, {1, 5, 9, 13})},
      {"M(1:2,2:3)", mat(2, 2, {6, 7, 10, 11})},
      {"M(2:1,:)", Matrix(0, 4)},
      {"M(0:1:1,0)", mat(2, 1, {0, 4})},
      {"M(1.9,0)", mat(1, 1, {4})},
      {"M([1],2-1)", mat(1, 1, {5})},
      {"M(j=1:j+1,0)", mat(2, 1, {4, 8})},
      {"v(1)", mat(1, 1, {20})},
      {"r(1)", mat(1, 1, {2})},
      {"r(1:end)", mat(1, 2, {2, 3})},
      {"s(0)", mat(1, 1, {2})},
      {"s(end)", mat(1, 1, {2})},
      {"M (0,1)", mat(1, 1, {1})},
      {"2(0)", mat(1, 1, {2})},
      {"(1)(0)", mat(1, 1, {1})},
      {"(A+B)(0,1)", mat(1, 1, {8})},
      {"[10,20,30](1)", mat(1, 1, {20})},
      {"sum(A,0)(1)", mat(1, 1, {6})},
      {"-A(0,0)", mat(1, 1, {-1})},
      {"A(1,1)^2", mat(1, 1, {16})},
      {"A(0,0) + 5", mat(1, 1, {6})},
  });
  EXPECT_FALSE(parser.isVariable("j"));  // index texts run on a parser of their own
}

TEST_F(EigenLabParserTest, SubMatrixSelectionErrors) {
  expectErrors({
      {"M(1)", "Missing row or column indices for '(M(1)'."},
      {"M(:)", "Missing row or column indices for '(M(:)'."},
      {"M(0,:)(1)", "Missing row or column indices for '(M(1)'."},
      {"M(0,1,2)", "Invalid index expression 'M(0,1,2)'."},
      {"M(,0)", "Empty index range."},
      {"M(0,)", "Empty index range."},
      {"v()", "Empty index range."},
      {"M(3:1,:)", "Invalid submatrix bounds 'M'."},
      {"M(-1,0)", "Invalid submatrix bounds 'M'."},
      {"M(0,-1)", "Invalid submatrix bounds 'M'."},
      {"v(-1)", "Invalid submatrix bounds 'v'."},
      {"v(-2:-1)", "Invalid submatrix bounds 'v'."},
      {"M(0,4)", "Invalid submatrix bounds 'M'."},
      {"v(2147483647)", "Invalid submatrix bounds 'v'."},
      {"v(2147483647:2147483647)", "Invalid submatrix bounds 'v'."},
      {"v(-2147483648:2147483647)", "Invalid submatrix bounds 'v'."},
      {"M(1:,0)", "Missing indices for '1:'."},
      {"M( :0,0)", "Missing indices for ':0'."},
      {"M(0, :)", "Missing indices for ' :'."},
      {"M(0:1:2,0)", "Invalid indices '0:1:2'."},
      {"M(0:[1,2],0)", "Invalid indices '0:[1,2]'."},
      {"M([1,2],0)", "Invalid index '[1,2]'."},
      {"M(end-end,0)", "Attempted operation '3-end' on uninitialized variable 'end'."},
      {"M(blend,0)", "Unknown variable 'bl3'."},
      {"M(s,0)", "Unknown variable 's'."},
      {"M(0, : )", "Failed to reduce expression ' ' to a single value."},
      {"2(1)", "Invalid submatrix bounds '2'."},
      {"(1+2)(3+4)", "Invalid submatrix bounds '1+2'."},
      {"f(1)", "Unknown variable 'f'."},
      {"A[1]", "Invalid operation 'A['."},
      {"A(0,0)B", "Invalid operation 'AB'."},
      {"(1)2", "Invalid operation '12'."},
  });
}

TEST_F(EigenLabParserTest, BracketErrors) {
  expectErrors({
      {"(1+2", "Missing closing bracket for '(1+2'."},
      {"sin(x", "Missing closing bracket for '(x'."},
      {"[1,2", "Missing closing bracket for '[1,2'."},
      {"sin(", "Missing closing bracket for '('."},
      {"([)])", "Missing closing bracket for '['."},
      {"1)", "Unexpected closing ')'."},
      {"]", "Unexpected closing ']'."},
      {"(1])", "Unexpected closing ']'."},
  });
}

TEST_F(EigenLabParserTest, AssignmentCreatesReplacesAndWritesBlocks) {
  EXPECT_EQ(eval("x = 3"), mat(1, 1, {3}));
  EXPECT_TRUE(parser.var("x").isLocal());
  EXPECT_EQ(eval("a = b = 2"), mat(1, 1, {2}));
  EXPECT_EQ(eval("b"), mat(1, 1, {2}));

  const double* storage = reinterpret_cast<const double*>(parser.var("A").matrix().data());
  eval("A = [5,6;7,8]");  // same shape: written into the existing storage
  EXPECT_EQ(reinterpret_cast<const double*>(parser.var("A").matrix().data()), storage);
  EXPECT_EQ(eval("A"), mat(2, 2, {5, 6, 7, 8}));
  eval("A = [1,2,3]");
  EXPECT_EQ(eval("A"), mat(1, 3, {1, 2, 3}));

  EXPECT_EQ(eval("B(0,0) = 9"), mat(1, 1, {9}));  // the value of a block assignment is the block
  EXPECT_EQ(eval("B"), mat(2, 2, {9, 6, 7, 8}));
  EXPECT_EQ(eval("c = B(1,:) = [0,1]"), mat(1, 2, {0, 1}));
  EXPECT_EQ(eval("B"), mat(2, 2, {9, 6, 0, 1}));
  EXPECT_EQ(eval("M(1:2,1:2) = -[1,2;3,4]"), mat(2, 2, {-1, -2, -3, -4}));
  EXPECT_EQ(eval("M(1:2,0:3)"), mat(2, 4, {4, -1, -2, 7, 8, -3, -4, 11}));
  EXPECT_EQ(eval("y = (z = 4) + z"), mat(1, 1, {8}));
  EXPECT_EQ(eval("sum([t = 1, t + 1])"), mat(1, 1, {3}));
}

TEST_F(EigenLabParserTest, AssignmentErrorsAndWhatStaysDone) {
  expectErrors({
      {"n = 1 = 2", "Attempted assignment to non-lvalue '1' from '2'."},
      {"3 = y", "Attempted operation '3=y' on uninitialized variable 'y'."},
      {"q = abs", "Attempted invalid assignment 'q=abs'."},
      {"abs = 3", "Attempted invalid assignment 'abs=3'."},
      {"q = = 3", "Attempted invalid assignment '==3'."},
      {"(s) = 3", "Attempted assignment to non-lvalue 's' from '3'."},
      {"A(0,0) = r", "Attempted assigment of sub-matrix 'A' from wrong sized source 'r'."},
      {"A(0:1,0) = 5", "Attempted assigment of sub-matrix 'A' from wrong sized source '5'."},
      {"A(2,2) = 5", "Invalid submatrix bounds 'A'."},
      {"v(-1) = 5", "Invalid submatrix bounds 'v'."},
      {"z(1,1) = 7", "Unknown variable 'z'."},
      {"= 5", "Failed to reduce expression '= 5' to a single value."},
  });
  EXPECT_FALSE(parser.isVariable("n"));
  EXPECT_FALSE(parser.isVariable("q"));
  EXPECT_FALSE(parser.isVariable("z"));
  EXPECT_EQ(eval("v"), mat(3, 1, {10, 20, 30}));

  EXPECT_EQ(errorOf("3 = a = 5"), "Attempted assignment to non-lvalue '3' from 'a'.");
  EXPECT_EQ(eval("a"), mat(1, 1, {5}));
  EXPECT_EQ(errorOf("(x=3)+)"), "Unexpected closing ')'.");
  EXPECT_EQ(eval("x"), mat(1, 1, {3}));
  EXPECT_EQ(errorOf("d = s = "), "Failed to reduce expression 'd = s = ' to a single value.");
  EXPECT_EQ(eval("d"), mat(1, 1, {2}));
}

TEST_F(EigenLabParserTest, LoneOperatorsAndFunctionNamesHaveNoValue) {
  expectErrors({
      {"", "Failed to reduce expression '' to a single value."},
      {"   ", "Failed to reduce expression '   ' to a single value."},
      {"x", "Unknown variable 'x'."},
      {"+", "Failed to reduce expression '+' to a single value."},
      {"=", "Failed to reduce expression '=' to a single value."},
      {" - ", "Failed to reduce expression ' - ' to a single value."},
      {"abs", "Failed to reduce expression 'abs' to a single value."},
      {"sin[1,2]", "Failed to reduce expression 'sin[1,2]' to a single value."},
  });
}

TEST_F(EigenLabParserTest, VariablesHideFunctionsOfTheSameName) {
  parser.var("sum").setLocal(mat(1, 3, {4, 5, 6}));
  EXPECT_EQ(eval("sum(1)"), mat(1, 1, {5}));
  EXPECT_EQ(eval("sin (0)"), mat(1, 1, {0}));
}

TEST_F(EigenLabParserTest, DeepNestingIsRefusedNotFatal) {
  const int depth = 20000;
  const std::vector<std::pair<std::string, std::string>> nests = {
      {std::string(depth, '(') + "1" + std::string(depth, ')'), "("},
      {std::string(depth, '[') + "1" + std::string(depth, ']'), "["},
      {[] {
         std::string text;
         for (int k = 0; k < 5000; ++k) text += "abs(";
         return text + "1" + std::string(5000, ')');
       }(),
       "abs("},
      {[] {
         std::string text;
         for (int k = 0; k < 5000; ++k) text += "0(";
         return text + "0" + std::string(5000, ')');
       }(),
       "0("},
  };
  for (const auto& [text, lead] : nests) {
    const std::string message = errorOf(text);
    EXPECT_EQ(message.rfind("Expression nested too deeply '", 0), 0u) << lead << ": " << message.substr(0, 80);
  }
  // Ordinary nesting stays well inside the bound.
  EXPECT_EQ(eval(std::string(100, '(') + "1" + std::string(100, ')')), mat(1, 1, {1}));
  EXPECT_EQ(eval("2(0(0(0(0))))"), mat(1, 1, {2}));
}

}  // namespace
