// The complex parser's function table and matrix constructors.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include <gtest/gtest.h>
#include <unsupported/Eigen/MatrixFunctions>

#include "math/EigenLab.h"
#include "math/EigenLabTestSupport.h"

namespace {

using Matrix = Eigen::MatrixXcd;
using Parser = EigenLab::Parser<Matrix>;
using cd = std::complex<double>;
using eigenlab_test::rowMajor;

using eigenlab_test::mat;

class EigenLabFunctionsTest : public ::testing::Test {
 protected:
  EigenLabFunctionsTest() {
    parser.var("i").setLocal(cd(0, 1));
    parser.var("pi").setLocal(cd(std::numbers::pi, 0));
    parser.var("A").setLocal(mat(2, 2, {1, 2, 3, 4}));
    parser.var("P").setLocal(mat(2, 3, {1, 2, 3, 4, 5, 6}));
    parser.var("E").setLocal(Matrix(2, 0));
    parser.var("n").setLocal(cd(0, 0));
  }

  Matrix eval(const std::string& text) { return parser.eval(text).matrix(); }
  std::string errorOf(const std::string& text) { return eigenlab_test::errorOf(parser, text); }

  void expectValues(const std::vector<std::pair<const char*, Matrix>>& cases) {
    for (const auto& [text, expected] : cases) {
      Matrix actual;
      try {
        actual = eval(text);
      } catch (const std::exception& e) {
        ADD_FAILURE() << text << " threw " << e.what();
        continue;
      }
      ASSERT_EQ(actual.rows(), expected.rows()) << text;
      ASSERT_EQ(actual.cols(), expected.cols()) << text;
      EXPECT_LT((actual - expected).norm(), 1e-12) << text << "\n" << actual;
    }
  }
  void expectErrors(const std::vector<std::pair<const char*, const char*>>& cases) {
    for (const auto& [text, message] : cases) EXPECT_EQ(errorOf(text), message) << text;
  }

  Parser parser;
};

TEST_F(EigenLabFunctionsTest, ElementWiseFunctions) {
  expectValues({
      {"abs(-3)", mat(1, 1, {3})},
      {"abs(3+4*i)", mat(1, 1, {5})},
      {"abs([-1,2*i])", mat(1, 2, {1, 2})},
      {"sqrt(4)", mat(1, 1, {2})},
      {"sqrt(-4)", mat(1, 1, {cd(0, 2)})},
      {"exp(0)", mat(1, 1, {1})},
      {"exp(i*pi)", mat(1, 1, {-1})},
      {"log(1)", mat(1, 1, {0})},
      {"log(-1)", mat(1, 1, {cd(0, std::numbers::pi)})},
      {"log10(100)", mat(1, 1, {2})},
      {"sin(0)", mat(1, 1, {0})},
      {"cos(0)", mat(1, 1, {1})},
      {"tan(0)", mat(1, 1, {0})},
      {"asin(1)", mat(1, 1, {std::numbers::pi / 2})},
      {"acos(1)", mat(1, 1, {0})},
      {"exp(A)", mat(2, 2, {std::exp(1.0), std::exp(2.0), std::exp(3.0), std::exp(4.0)})},
      {"sin (0)", mat(1, 1, {0})},
  });
}

TEST_F(EigenLabFunctionsTest, Reductions) {
  expectValues({
      {"trace(A)", mat(1, 1, {5})},      {"trace(P)", mat(1, 1, {6})},         {"norm([3,4])", mat(1, 1, {5})},
      {"norm([3*i,4])", mat(1, 1, {5})}, {"mean(A)", mat(1, 1, {2.5})},        {"sum(A)", mat(1, 1, {10})},
      {"prod(A)", mat(1, 1, {24})},      {"sum(A,0)", mat(1, 2, {4, 6})},      {"sum(A,1)", mat(2, 1, {3, 7})},
      {"mean(A,0)", mat(1, 2, {2, 3})},  {"mean(A,1)", mat(2, 1, {1.5, 3.5})}, {"prod(A,0)", mat(1, 2, {3, 8})},
      {"prod(A,1)", mat(2, 1, {2, 12})}, {"size([1,2,3],0)", mat(1, 1, {1})},  {"size([1,2,3],1)", mat(1, 1, {3})},
      {"size(P,1+5*i)", mat(1, 1, {3})},  // the dimension's imaginary part is ignored
      {"size(P,-0)", mat(1, 1, {2})},    {"trace(E)", mat(1, 1, {0})},         {"sum(E)", mat(1, 1, {0})},
      {"norm(E)", mat(1, 1, {0})},       {"prod(E)", mat(1, 1, {1})},          {"sum(E,1)", mat(2, 1, {0, 0})},
      {"prod(E,1)", mat(2, 1, {1, 1})},  {"sum(E,0)", Matrix(1, 0)},           {"mean(E,0)", Matrix(1, 0)},
  });
}

TEST_F(EigenLabFunctionsTest, ShapesAndProducts) {
  expectValues({
      {"transpose(P)", mat(3, 2, {1, 4, 2, 5, 3, 6})},
      {"conjugate(2+3*i)", mat(1, 1, {cd(2, -3)})},
      {"adjoint([1,i;2,3])", mat(2, 2, {1, 2, cd(0, -1), 3})},
      {"normalize([3,4])", mat(1, 2, {0.6, 0.8})},
      {"normalize(zeros(2))", mat(2, 2, {0, 0, 0, 0})},
      {"normalize(E)", Matrix(2, 0)},
      {"kron(A,[1;1])", mat(4, 2, {1, 2, 1, 2, 3, 4, 3, 4})},
      {"kron(1,A)", mat(2, 2, {1, 2, 3, 4})},
      {"kron(A, A)(3,3)", mat(1, 1, {16})},
      {"kron(E,A)", Matrix(4, 0)},
  });
  EXPECT_EQ(eval("kron(A,[1,2,3;4,5,6])").rows(), 4);
  EXPECT_EQ(eval("kron([1,2;3,4],[1;2;3])").cols(), 2);
}

TEST_F(EigenLabFunctionsTest, MatrixExponentialAndLogarithm) {
  const Matrix rotation = mat(2, 2, {0, -1, 1, 0});
  parser.var("R").setLocal(rotation);
  expectValues({
      {"expm(zeros(2))", Matrix::Identity(2, 2)},
      {"expm([0,1;0,0])", mat(2, 2, {1, 1, 0, 1})},
      {"expm(R)", Matrix(rotation.exp())},
      {"logm(eye(3))", Matrix::Zero(3, 3)},
      {"logm(expm([0.1,0.2;0,0.3]))", mat(2, 2, {0.1, 0.2, 0, 0.3})},
      {"logm([2,1,0;0,2,1;0,0,2])", Matrix(mat(3, 3, {2, 1, 0, 0, 2, 1, 0, 0, 2}).log())},
      {"expm(E(2:1,:))", Matrix(0, 0)},
  });
  // exp is element by element, expm the matrix exponential.
  EXPECT_GT((eval("exp(R)") - eval("expm(R)")).norm(), 0.1);
  EXPECT_EQ(errorOf("expm(P)"), "Expected square matrix for function 'expm()'.");
  EXPECT_EQ(errorOf("logm(P)"), "Expected square matrix for function 'logm()'.");
}

TEST_F(EigenLabFunctionsTest, LogarithmOfMatricesWithoutOneIsRefused) {
  parser.var("inf").setLocal(cd(std::numeric_limits<double>::infinity(), 0));
  parser.var("nan").setLocal(cd(std::numeric_limits<double>::quiet_NaN(), 0));
  for (const char* text : {"logm(zeros(3))", "logm([0,1;0,0])", "logm([0,1,0;0,0,1;0,0,0])", "logm([1,0;0,0])",
                           "logm(0)", "logm(E(2:1,:))", "logm([1,inf;0,1])", "logm([nan,0;0,1])"})
    EXPECT_EQ(errorOf(text), "Expected non-singular finite matrix for function 'logm()'.") << text;
}

TEST_F(EigenLabFunctionsTest, CallErrors) {
  expectErrors({
      {"size(A)", "Invalid function 'size(A)'."},
      {"kron(A)", "Invalid function 'kron(A)'."},
      {"abs(A,A)", "Invalid function 'abs(A,A)'."},
      {"trace(A, 0)", "Invalid function 'trace(A, 0)'."},
      {"kron(A,A,A)", "Invalid function/arguments for 'kron(A,A,A)'."},
      {"kron(y,A,A)", "Invalid function/arguments for 'kron(y,A,A)'."},
      {"rand()", "Failed to reduce expression '' to a single value."},
      {"kron(y, A)", "Unknown variable 'y'."},
      {"sum(A,2)", "Invalid dimension argument for function 'sum(A,2)'."},
      {"sum(A,0.5)", "Invalid dimension argument for function 'sum(A,0.5)'."},
      {"mean(A,-1)", "Invalid dimension argument for function 'mean(A,-1)'."},
      {"prod(A,[0,1])", "Invalid dimension argument for function 'prod(A,[0,1])'."},
      {"size(A,1.0000001)", "Invalid dimension argument for function 'size(A,1.0000001)'."},
      {"size(A,1e10)", "Invalid dimension argument for function 'size(A,1e10)'."},
  });
  // Arguments run before the name is checked; their assignments stay.
  EXPECT_EQ(errorOf("sum(t = [1,2], 3)"), "Invalid dimension argument for function 'sum(t = [1,2], 3)'.");
  EXPECT_TRUE(parser.isVariable("t"));
  EXPECT_EQ(errorOf("abs(u = 1, 2)"), "Invalid function 'abs(u = 1, 2)'.");
  EXPECT_TRUE(parser.isVariable("u"));
}

TEST_F(EigenLabFunctionsTest, MeanOfNothingIsRefused) {
  expectErrors({
      {"mean(E)", "Empty matrix for function 'mean(E)'."},
      {"mean(E,1)", "Empty matrix for function 'mean(E,1)'."},
      {"mean(transpose(E),0)", "Empty matrix for function 'mean(transpose(E),0)'."},
  });
}

TEST_F(EigenLabFunctionsTest, Constructors) {
  expectValues({
      {"zeros(3)", Matrix::Zero(3, 3)},
      {"zeros(2,3)", Matrix::Zero(2, 3)},
      {"ones(1)", mat(1, 1, {1})},
      {"ones(2,1)", mat(2, 1, {1, 1})},
      {"eye(2,3)", mat(2, 3, {1, 0, 0, 0, 1, 0})},
      {"eye(3,2)", mat(3, 2, {1, 0, 0, 1, 0, 0})},
      {"zeros(2+5*i)", Matrix::Zero(2, 2)},
  });
  EXPECT_EQ(eval("zeros(4096,2048)").size(), 8388608);  // exactly the limit
}

TEST_F(EigenLabFunctionsTest, ConstructorErrors) {
  const std::string tooLarge = "' set EIGENLAB_MAXMATRIX to allow larger matrices.";
  expectErrors({
      {"zeros(0)", "Invalid dimension argument for function 'zeros(0)'."},
      {"zeros(-1)", "Invalid dimension argument for function 'zeros(-1)'."},
      {"zeros(2.5)", "Invalid dimension argument for function 'zeros(2.5)'."},
      {"zeros(A)", "Invalid dimension argument for function 'zeros(A)'."},
      {"zeros(n)", "Invalid dimension argument for function 'zeros(n)'."},
      {"zeros(-3000)", "Invalid dimension argument for function 'zeros(-3000)'."},
      {"ones(2896.5)", "Invalid dimension argument for function 'ones(2896.5)'."},
      {"zeros(2897.5)", "Invalid dimension argument for function 'zeros(2897.5)'."},
      {"rand(0)", "Invalid dimension argument for function 'rand(0)'."},
      {"rand(2147483648)", "Invalid dimension argument for function 'rand(2147483648)'."},
      {"zeros(4097,2048)", "Invalid dimension arguments for function 'zeros(4097,2048)'."},
      {"zeros(0,5)", "Invalid dimension arguments for function 'zeros(0,5)'."},
      {"eye(A,5)", "Invalid dimension arguments for function 'eye(A,5)'."},
      {"ones(2,1.5)", "Invalid dimension arguments for function 'ones(2,1.5)'."},
      {"rand(2,-1)", "Invalid dimension arguments for function 'rand(2,-1)'."},
  });
  EXPECT_EQ(errorOf("zeros(2897)"), "Invalid matrix size requested '2897.000000^2" + tooLarge);
  EXPECT_EQ(errorOf("ones(-3000)"), "Invalid matrix size requested '-3000.000000^2" + tooLarge);
  EXPECT_EQ(errorOf("eye(2897.5)"), "Invalid matrix size requested '2897.000000^2" + tooLarge);
}

TEST_F(EigenLabFunctionsTest, HugeResultsAreRefusedBeforeAllocation) {
  const std::string tooLarge = "' set EIGENLAB_MAXMATRIX to allow larger matrices.";
  EXPECT_EQ(errorOf("rand(3000)"), "Invalid matrix size requested '3000.000000^2" + tooLarge);
  EXPECT_EQ(errorOf("rand(100000000)"), "Invalid matrix size requested '100000000.000000^2" + tooLarge);
  EXPECT_EQ(errorOf("rand(3000,3000)"), "Invalid dimension arguments for function 'rand(3000,3000)'.");
  EXPECT_EQ(errorOf("kron(1:4000,1:4000)"),
            "Invalid matrix size requested '16000000.000000', set EIGENLAB_MAXMATRIX to allow larger matrices.");
  EXPECT_EQ(errorOf("kron(ones(100,100),ones(300,300))"),
            "Invalid matrix size requested '900000000.000000', set EIGENLAB_MAXMATRIX to allow larger matrices.");
}

TEST_F(EigenLabFunctionsTest, RandomEntriesLieInTheUnitSquare) {
  const Matrix first = eval("rand(2)");
  const Matrix second = eval("rand(2)");
  EXPECT_NE(first, second);
  const Matrix many = eval("rand(20,30)");
  ASSERT_EQ(many.rows(), 20);
  EXPECT_LE(many.real().cwiseAbs().maxCoeff(), 1.0);
  EXPECT_LE(many.imag().cwiseAbs().maxCoeff(), 1.0);
  EXPECT_GT(many.imag().cwiseAbs().maxCoeff(), 0.0);
}

// Entries are drawn column by column, each its real part first: rand(2) takes
// (0,0), (1,0), (0,1) and (1,1) from the draws 1-2, 3-4, 5-6 and 7-8.
TEST_F(EigenLabFunctionsTest, RandomEntriesTakeSuccessiveDrawsInOrder) {
  struct SeededGenerator {
    explicit SeededGenerator(unsigned seed) { std::srand(seed); }
    ~SeededGenerator() { std::srand(1); }  // the generator's state at start
  };
  const auto draw = [] { return -1.0 + 2.0 * static_cast<double>(std::rand()) / RAND_MAX; };
  Matrix expected(2, 2);
  {
    const SeededGenerator seeded(12345);
    for (const auto& [row, col] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
      const double re = draw();
      const double im = draw();
      expected(row, col) = cd(re, im);
    }
  }
  const SeededGenerator seeded(12345);
  const Matrix random = eval("rand(2)");
  ASSERT_EQ(random.rows(), 2);
  ASSERT_EQ(random.cols(), 2);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      EXPECT_EQ(random(row, col).real(), expected(row, col).real()) << row << "," << col;
      EXPECT_EQ(random(row, col).imag(), expected(row, col).imag()) << row << "," << col;
    }
  }
}

}  // namespace
