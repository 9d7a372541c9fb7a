// The integer instance of the parser: the evaluator of index expressions.
#include <climits>

#include <gtest/gtest.h>

#include "math/EigenLab.h"
#include "math/EigenLabTestSupport.h"

namespace {

using IntMatrix = Eigen::MatrixXi;
using IntParser = EigenLab::Parser<IntMatrix>;
using eigenlab_test::rowMajor;

IntMatrix intMat(Eigen::Index rows, Eigen::Index cols, std::initializer_list<int> entries) {
  return rowMajor<IntMatrix>(rows, cols, entries);
}
IntMatrix one(int value) { return intMat(1, 1, {value}); }

class EigenLabIntTest : public ::testing::Test {
 protected:
  EigenLabIntTest() {
    parser.var("a").setLocal(intMat(2, 2, {1, 2, 3, 4}));
    parser.var("b").setLocal(intMat(2, 1, {1, 1}));
    parser.var("n").setLocal(10);
    parser.var("x").setLocal(intMat(1, 3, {1, 2, 3}));
    parser.var("A").setLocal(intMat(3, 1, {5, 6, 7}));
    parser.var("P").setLocal(intMat(2, 3, {1, 2, 3, 4, 5, 6}));
    parser.var("lo").setLocal(INT_MIN);
    parser.var("hi").setLocal(INT_MAX);
    parser.var("k").setLocal(-1);
  }

  IntMatrix eval(const std::string& text) { return parser.eval(text).matrix(); }
  std::string errorOf(const std::string& text) { return eigenlab_test::errorOf(parser, text); }

  void expectValues(const std::vector<std::pair<const char*, IntMatrix>>& cases) {
    for (const auto& [text, expected] : cases) {
      try {
        EXPECT_EQ(eval(text), expected) << text;
      } catch (const std::exception& e) {
        ADD_FAILURE() << text << " threw " << e.what();
      }
    }
  }
  void expectErrors(const std::vector<std::pair<const char*, const char*>>& cases) {
    for (const auto& [text, message] : cases) EXPECT_EQ(errorOf(text), message) << text;
  }

  IntParser parser;
};

TEST_F(EigenLabIntTest, NewParserKnowsTheIntegerFunctionTable) {
  const IntParser fresh;
  const std::vector<std::string> expected = {"abs",       "sqrt",    "exp",       "log",   "log10", "sin",  "cos",
                                             "tan",       "asin",    "acos",      "trace", "norm",  "size", "min",
                                             "max",       "absmax",  "mean",      "sum",   "prod",  "kron", "transpose",
                                             "conjugate", "adjoint", "normalize", "zeros", "ones",  "eye",  "rand"};
  EXPECT_EQ(fresh.functionNameList(), expected);
  EXPECT_FALSE(fresh.isVariable("x"));
  EXPECT_FALSE(fresh.cacheExpressions());
}

TEST_F(EigenLabIntTest, LiteralsTruncateTowardZero) {
  expectValues({
      {" 7 ", one(7)},
      {"2.9", one(2)},
      {"-2.9", one(-2)},
      {"0.5", one(0)},
      {"1e3", one(1000)},
      {"1e+3", one(1000)},
      {"1e-3", one(0)},
      {"2.5e-1", one(0)},
      {"3e9", one(INT_MIN)},
  });
}

TEST_F(EigenLabIntTest, PrecedenceAndArithmetic) {
  expectValues({
      {"2*3", one(6)},    {"2 * 3", one(6)},   {"3.+4", one(7)},     {"2./4", one(0)},   {"2.^3", one(8)},
      {"2.5.*3", one(6)}, {"12/2*3", one(18)}, {"12/(2*3)", one(2)}, {"10-4-3", one(3)}, {"10-(4-3)", one(9)},
      {"-2^2", one(4)},   {"-(2^2)", one(-4)}, {"2*3^2", one(18)},   {"2^3^2", one(64)}, {"2^(3^2)", one(512)},
      {"0^0", one(1)},    {"(-2)^3", one(-8)}, {"[2]^[3]", one(8)},  {"-1-2", one(-3)},  {"1--3", one(4)},
      {"2*-3", one(-6)},  {"2*-(3)", one(-6)}, {"7/2", one(3)},      {"-7/2", one(-3)},  {"7/-2", one(-3)},
      {"-7/-2", one(3)},  {"1/2", one(0)},     {"0/5", one(0)},
  });
}

TEST_F(EigenLabIntTest, MatrixOperatorsAndShapes) {
  expectValues({
      {"a^2", intMat(2, 2, {1, 4, 9, 16})},
      {"a.^2", intMat(2, 2, {1, 4, 9, 16})},
      {"a^0", intMat(2, 2, {1, 1, 1, 1})},
      {"2^a", intMat(2, 2, {2, 4, 8, 16})},
      {"a.^a", intMat(2, 2, {1, 4, 27, 256})},
      {"-a", intMat(2, 2, {-1, -2, -3, -4})},
      {"a*b", intMat(2, 1, {3, 7})},
      {"a.*a", intMat(2, 2, {1, 4, 9, 16})},
      {"a./a", intMat(2, 2, {1, 1, 1, 1})},
      {"a/2", intMat(2, 2, {0, 1, 1, 2})},
      {"2*a", intMat(2, 2, {2, 4, 6, 8})},
      {"a*2", intMat(2, 2, {2, 4, 6, 8})},
      {"12/a", intMat(2, 2, {12, 6, 4, 3})},
      {"0/a", intMat(2, 2, {0, 0, 0, 0})},
      {"a+a", intMat(2, 2, {2, 4, 6, 8})},
      {"a-a", intMat(2, 2, {0, 0, 0, 0})},
      {"n+n", one(20)},
      {"n-n", one(0)},
      {"n.+n", one(20)},
      {"a.+n", intMat(2, 2, {11, 12, 13, 14})},
      {"a.-n", intMat(2, 2, {-9, -8, -7, -6})},
      {"n.-a", intMat(2, 2, {9, 8, 7, 6})},
      {"n.+a", intMat(2, 2, {11, 12, 13, 14})},
      {"[1,2,3]*[1;2;3]", one(14)},
      {"[1;2]*[1,2]", intMat(2, 2, {1, 2, 2, 4})},
      {"x(2:1)^2", IntMatrix(1, 0)},
      {"2^x(2:1)", IntMatrix(1, 0)},
      {"2*x(2:1)", IntMatrix(1, 0)},
      {"2/x(2:1)", IntMatrix(1, 0)},
      {"n.-x(2:1)", IntMatrix(1, 0)},
  });
  EXPECT_EQ(eval("a"), intMat(2, 2, {1, 2, 3, 4}));
}

TEST_F(EigenLabIntTest, OverflowWrapsInsteadOfStopping) {
  expectValues({
      {"hi+1", one(INT_MIN)},
      {"lo-1", one(INT_MAX)},
      {"-lo", one(INT_MIN)},
      {"lo*k", one(INT_MIN)},
      {"hi*hi", one(1)},
      {"2^31", one(INT_MIN)},
      {"2^32", one(0)},
      {"abs(lo)", one(INT_MIN)},
      {"sum([hi,hi])", one(-2)},
      {"[hi,1]*[1;1]", one(INT_MIN)},
      {"kron(hi,2)", one(-2)},
      {"trace([hi,0;0,1])", one(INT_MIN)},
      {"lo/1", one(INT_MIN)},
  });
  expectErrors({
      {"lo/k", "Integer division overflows in operation 'lo/k'."},
      {"lo./k", "Integer division overflows in operation 'lo./k'."},
      {"[lo,1]./[k,1]", "Integer division overflows in operation '[lo,1]./[k,1]'."},
      {"lo/-1", "Integer division overflows in operation 'lo/1'."},
  });
}

TEST_F(EigenLabIntTest, OperatorErrors) {
  expectErrors({
      {"2^-1", "Invalid power of integer to negative value '1'."},
      {"2^(-1)", "Invalid power of integer to negative value '-1'."},
      {"2^-x", "Invalid power of integer to negative value 'x'."},
      {"2^[1,-1]", "Invalid power of integer to negative value '[1,-1]'."},
      {"a^a", "Invalid operand dimensions for operation 'a^a'."},
      {"a.^[1,2]", "Invalid operand dimensions for operation 'a.^[1,2]'."},
      {"x(2:1)^x(2:1)", "Invalid operand dimensions for operation 'x^x'."},
      {"b*a", "Invalid operand dimensions for operation 'b*a'."},
      {"a/a", "Invalid operand dimensions for operation 'a/a'."},
      {"P.*transpose(P)", "Invalid operand dimensions for operation 'P.*transpose(P)'."},
      {"a+n", "Invalid operand dimensions for operation 'a+n'."},
      {"n-a", "Invalid operand dimensions for operation 'n-a'."},
      {"a+b", "Invalid operand dimensions for operation 'a+b'."},
      {"a/0", "Attempted integer divide by 0"},
      {"12/[3,0]", "Attempted integer divide by 0"},
      {"a./[1,0;1,1]", "Attempted integer divide by 0"},
      {"0/0", "Attempted integer divide by 0"},
      {"a*b*c", "Attempted operation 'a*c' on uninitialized variable 'c'."},
      {"a+a+c", "Attempted operation 'a+c' on uninitialized variable 'c'."},
      {"u*v", "Attempted operation 'u*v' on uninitialized variable 'u'."},
      {"u-v", "Attempted operation 'u-v' on uninitialized variable 'u'."},
      {"u^2", "Attempted operation 'u^2' on uninitialized variable 'u'."},
      {"-u", "Attempted operation '-u' on uninitialized variable 'u'."},
      {"a*+1", "Invalid operands 'a*+'."},
      {"--3", "Failed to reduce expression '--3' to a single value."},
      {"1---3", "Invalid operands '1--'."},
      {"+3", "Failed to reduce expression '+3' to a single value."},
      {"2^^3", "Failed to reduce expression '2^^3' to a single value."},
  });
}

TEST_F(EigenLabIntTest, LiteralsAndRanges) {
  expectValues({
      {"[1,2;3,4]", intMat(2, 2, {1, 2, 3, 4})},
      {"[[1,2];[3,4]]", intMat(2, 2, {1, 2, 3, 4})},
      {"[a, [5;6]]", intMat(2, 3, {1, 2, 5, 3, 4, 6})},
      {"[a; 5,6]", intMat(3, 2, {1, 2, 3, 4, 5, 6})},
      {"[1:3; 4:6]", intMat(2, 3, {1, 2, 3, 4, 5, 6})},
      {"[0:2:6, 9]", intMat(1, 5, {0, 2, 4, 6, 9})},
      {"[5:-2:0]", intMat(1, 3, {5, 3, 1})},
      {"[[1,2],[3,4] ]", intMat(1, 4, {1, 2, 3, 4})},
      {"[4:0:4]", one(4)},
      {"[4:7:4]", one(4)},
      {"[3:3]", one(3)},
      {"[-3:-1]", intMat(1, 3, {-3, -2, -1})},
      {"1:3", intMat(1, 3, {1, 2, 3})},
      {"3:3", one(3)},
      {"0:2:7", intMat(1, 4, {0, 2, 4, 6})},
      {"1:5:3", one(1)},
      {"4:0:4", one(4)},
      {"1:2:3:3", intMat(1, 2, {1, 3})},
      {"1:n", intMat(1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
  });
  EXPECT_EQ(eval("0:8388607").cols(), 8388608);
  expectErrors({
      {"[1,2;3]",
       "Invalid matrix definition '[1,2;3]'. Successive row entries '1,2' and '3' do not have the same number of "
       "columns."},
      {"[1,[2;3]]",
       "Invalid matrix definition '[1,[2;3]]'. Successive column entries '1' and '[2;3]' do not have the same number "
       "of rows."},
      {"[1:3; 7]",
       "Invalid matrix definition '[1:3; 7]'. Successive row entries '1:3' and ' 7' do not have the same number of "
       "columns."},
      {"[3:1]", "Invalid matrix definition '[3:1]'. Invalid range '3:1'."},
      {"[1:2:3:4]", "Invalid matrix definition '[1:2:3:4]'. Invalid range '1:2:3:4'."},
      {"[1:0:5]", "Invalid matrix definition '[1:0:5]'. Invalid range '1:0:5'."},
      {"[1:-1:5]", "Invalid matrix definition '[1:-1:5]'. Invalid range '1:-1:5'."},
      {"[0:8388608]",
       "Invalid matrix size requested '8388609.000000', set EIGENLAB_MAXMATRIX to allow larger matrices."},
      {"[]", "Failed to reduce expression '' to a single value."},
      {"[ ]", "Failed to reduce expression ' ' to a single value."},
      {"[1;]", "Failed to reduce expression '' to a single value."},
      {"[[1,2],[3,4]]", "Unexpected closing ']'."},
      {"[a(0:1,0)]", "Missing closing bracket for '(0'."},
      {"3:1", "Invalid numeric range '3:1'. Must not reverse."},
      {"1:0:5", "Invalid numeric range '1:0:5'."},
      {"1:2:3:4", "Invalid numeric range '1:2:3:4'."},
      {"x:4", "Invalid numeric range 'x:4'."},
      {"1:n-1", "Invalid operand dimensions for operation '1:n-1'."},
      {"0:8388608", "Invalid matrix size requested '8388609.000000', set EIGENLAB_MAXMATRIX to allow larger matrices."},
      {"0:1:8388608", "Invalid matrix size requested '8388609', set EIGENLAB_MAXMATRIX to allow larger matrices."},
      {"8388608:k:0",
       "Invalid matrix size requested '8388609.000000', set EIGENLAB_MAXMATRIX to allow larger matrices."},
      // Bounds further apart than 32 bits reach are refused, not wrapped.
      {"lo:hi", "Invalid matrix size requested '4294967296.000000', set EIGENLAB_MAXMATRIX to allow larger matrices."},
      {"lo:1:hi", "Invalid matrix size requested '4294967296', set EIGENLAB_MAXMATRIX to allow larger matrices."},
      {"[lo:hi]",
       "Invalid matrix size requested '4294967296.000000', set EIGENLAB_MAXMATRIX to allow larger matrices."},
  });
}

TEST_F(EigenLabIntTest, IndexRanges) {
  struct Case {
    const char* text;
    int length;
    int first;
    int last;
  };
  const Case cases[] = {
      {":", 4, 0, 3},    {":", 0, 0, -1},    {"end", 4, 3, 3},   {"0:end", 4, 0, 3},   {"end-1:end", 4, 2, 3},
      {" end", 4, 3, 3}, {"end", 0, -1, -1}, {"3:1", 4, 3, 1},   {"k=1:k+1", 4, 1, 2}, {"1.9", 4, 1, 1},
      {"[2]", 4, 2, 2},  {"1+1", 4, 2, 2},   {"0:1:1", 4, 0, 1}, {"-1", 4, -1, -1},
  };
  IntParser indexing;
  indexing.var("k").setLocal(3);  // the index parser never sees this one
  for (const Case& c : cases) {
    int first = 99;
    int last = 99;
    indexing.evalIndexRange(c.text, &first, &last, c.length);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(last, c.last) << c.text;
  }
  const std::pair<const char*, const char*> errors[] = {
      {"", "Empty index range."},
      {" :", "Missing indices for ' :'."},
      {"2:", "Missing indices for '2:'."},
      {":2", "Missing indices for ':2'."},
      {" : ", "Failed to reduce expression ' ' to a single value."},
      {"blend", "Unknown variable 'bl3'."},
      {"end+end", "Attempted operation '3+end' on uninitialized variable 'end'."},
      {"[1,2]", "Invalid index '[1,2]'."},
      {"0:[1,2]", "Invalid indices '0:[1,2]'."},
      {"0:1:3", "Invalid indices '0:1:3'."},
      {"[0:1]", "Missing closing bracket for '[0'."},
      {"k", "Unknown variable 'k'."},
  };
  for (const auto& [text, message] : errors) {
    int first = 0;
    int last = 0;
    try {
      indexing.evalIndexRange(text, &first, &last, 4);
      ADD_FAILURE() << text << " gave no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), message) << text;
    }
  }
}

TEST_F(EigenLabIntTest, SubMatrixSelectionAndAssignment) {
  expectValues({
      {"x(1)", one(2)},
      {"x(0:1)", intMat(1, 2, {1, 2})},
      {"x(end)", one(3)},
      {"x(1)(0)", one(1)},
      {"a(1,:)", intMat(1, 2, {3, 4})},
      {"a(:,0)", intMat(2, 1, {1, 3})},
      {"(a)(0,1)", one(2)},
      {"[5,6,7](2)", one(7)},
      {"2(0)", one(2)},
      {"A(2:1)", IntMatrix(0, 1)},
      {"A(3:2)", IntMatrix(0, 1)},
      {"y = 2*x(0) + abs(-3)", one(5)},
      {"q = r = [1,2]", intMat(1, 2, {1, 2})},
  });
  expectErrors({
      {"A(3)", "Invalid submatrix bounds 'A'."},
      {"A(-1)", "Invalid submatrix bounds 'A'."},
      {"A(-2)", "Invalid submatrix bounds 'A'."},
      {"A(-1,0)", "Invalid submatrix bounds 'A'."},
      {"A(2147483647)", "Invalid submatrix bounds 'A'."},
      {"a(2)", "Missing row or column indices for '(a(2)'."},
      {"A(1,2,3)", "Invalid index expression 'A(1,2,3)'."},
      {"u(1)", "Unknown variable 'u'."},
      {"A[1]", "Invalid operation 'A['."},
      {"(1) 2", "Invalid operation '12'."},
      {"[1,2] 3", "Invalid operation '[1,2]3'."},
      {"(1+2", "Missing closing bracket for '(1+2'."},
      {"[1,2", "Missing closing bracket for '[1,2'."},
      {"1+2)", "Unexpected closing ')'."},
  });

  EXPECT_EQ(eval("x(1) = 7"), one(7));
  EXPECT_EQ(eval("x"), intMat(1, 3, {1, 7, 3}));
  EXPECT_EQ(eval("x(0:1) = [8,9]"), intMat(1, 2, {8, 9}));
  EXPECT_EQ(eval("c = x(1) = 4"), one(4));
  EXPECT_EQ(eval("x"), intMat(1, 3, {8, 4, 3}));
  EXPECT_EQ(eval("n = [1,2]"), intMat(1, 2, {1, 2}));
  expectErrors({
      {"3 = 4", "Attempted assignment to non-lvalue '3' from '4'."},
      {"y = z", "Attempted operation 'y=z' on uninitialized variable 'z'."},
      {"3 = z", "Attempted operation '3=z' on uninitialized variable 'z'."},
      {"q = abs", "Attempted invalid assignment 'q=abs'."},
      {"abs = 3", "Attempted invalid assignment 'abs=3'."},
      {"q = = 3", "Attempted invalid assignment '==3'."},
      {"x(0:1) = 5", "Attempted assigment of sub-matrix 'x' from wrong sized source '5'."},
      {"x(3) = 1", "Invalid submatrix bounds 'x'."},
      {"x(-1) = 1", "Invalid submatrix bounds 'x'."},
      {"A(-1) = 5", "Invalid submatrix bounds 'A'."},
      {"= 5", "Failed to reduce expression '= 5' to a single value."},
  });
  EXPECT_EQ(eval("x"), intMat(1, 3, {8, 4, 3}));
  EXPECT_EQ(eval("A"), intMat(3, 1, {5, 6, 7}));
  EXPECT_EQ(errorOf("d = x = "), "Failed to reduce expression 'd = x = ' to a single value.");
  EXPECT_EQ(eval("d"), intMat(1, 3, {8, 4, 3}));
}

TEST_F(EigenLabIntTest, ElementWiseFunctionsTruncate) {
  expectValues({
      {"abs(-7)", one(7)},
      {"sqrt([4,-4])", intMat(1, 2, {2, INT_MIN})},
      {"sqrt(8)", one(2)},
      {"sqrt(2147483647)", one(46340)},
      {"exp([0,1,3,-1])", intMat(1, 4, {1, 2, 20, 0})},
      {"exp(22)", one(INT_MIN)},
      {"log([1,2,3,2147483647])", intMat(1, 4, {0, 0, 1, 21})},
      {"log([0,-1])", intMat(1, 2, {INT_MIN, INT_MIN})},
      {"log10([1,10,99,1000,1000000])", intMat(1, 5, {0, 1, 1, 3, 6})},
      {"sin(0)", one(0)},
      {"cos([0,1])", intMat(1, 2, {1, 0})},
      {"tan([2,11])", intMat(1, 2, {-2, -225})},
      {"asin([-1,0,1,2])", intMat(1, 4, {-1, 0, 1, INT_MIN})},
      {"acos([-1,0,1,2])", intMat(1, 4, {3, 1, 0, INT_MIN})},
      {"transpose(P)", intMat(3, 2, {1, 4, 2, 5, 3, 6})},
      {"adjoint(P)", intMat(3, 2, {1, 4, 2, 5, 3, 6})},
      {"conjugate(a)", intMat(2, 2, {1, 2, 3, 4})},
      {"normalize([3,4])", intMat(1, 2, {0, 0})},
      {"normalize([10,0])", intMat(1, 2, {1, 0})},
      {"normalize([-7])", one(-1)},
      {"normalize([1,1])", intMat(1, 2, {1, 1})},
      {"normalize(zeros(2))", intMat(2, 2, {0, 0, 0, 0})},
  });
}

TEST_F(EigenLabIntTest, ReductionsAndOrdering) {
  expectValues({
      {"trace(P)", one(6)},
      {"norm([3,4])", one(5)},
      {"norm([1,1])", one(1)},
      {"mean([1,2])", one(1)},
      {"mean([-1,-2])", one(-1)},
      {"mean([1,2;2,4],0)", intMat(1, 2, {1, 3})},
      {"mean(P,1)", intMat(2, 1, {2, 5})},
      {"sum(a)", one(10)},
      {"prod(a)", one(24)},
      {"size(P,0)", one(2)},
      {"size(P,1)", one(3)},
      {"sum(P,0)", intMat(1, 3, {5, 7, 9})},
      {"sum(P,1)", intMat(2, 1, {6, 15})},
      {"prod(P,1)", intMat(2, 1, {6, 120})},
      {"min(a)", one(1)},
      {"max(a)", one(4)},
      {"min(a,0)", intMat(1, 2, {1, 2})},
      {"max(a,1)", intMat(2, 1, {2, 4})},
      {"absmax([-5,3,5])", one(5)},
      {"absmax([-6,5])", one(-6)},
      {"absmax([-5,-6;5,2],0)", intMat(1, 2, {5, -6})},
      {"absmax([-5,-6;5,2],1)", intMat(2, 1, {-6, 5})},
      {"absmax(lo)", one(INT_MIN)},
      {"kron(2,a)", intMat(2, 2, {2, 4, 6, 8})},
      {"kron(a,[1,0,1;0,1,0])(3,:)", intMat(1, 6, {0, 3, 0, 0, 4, 0})},
      {"sum(x(2:1))", one(0)},
      {"prod(x(2:1))", one(1)},
      {"trace(x(2:1))", one(0)},
      {"norm(x(2:1))", one(0)},
      {"absmax(x(2:1),0)", IntMatrix(1, 0)},
  });
  EXPECT_EQ(eval("kron(a,P)").rows(), 4);
  EXPECT_EQ(eval("kron(a,P)").cols(), 6);
}

TEST_F(EigenLabIntTest, FunctionErrors) {
  expectErrors({
      {"size(a)", "Invalid function 'size(a)'."},
      {"kron(a)", "Invalid function 'kron(a)'."},
      {"trace(a,0)", "Invalid function 'trace(a,0)'."},
      {"sum(a,0,1)", "Invalid function/arguments for 'sum(a,0,1)'."},
      {"sum()", "Failed to reduce expression '' to a single value."},
      {"size(a,2)", "Invalid dimension argument for function 'size(a,2)'."},
      {"max(a,2)", "Invalid dimension argument for function 'max(...)'."},
      {"mean(a,[0,1])", "Invalid dimension argument for function 'mean(a,[0,1])'."},
      {"kron(X)", "Unknown variable 'X'."},
      {"expm(2)", "Unknown variable 'expm'."},
      {"logm(2)", "Unknown variable 'logm'."},
      {"min(x(2:1))", "Empty matrix for function 'min(x(2:1))'."},
      {"absmax(x(2:1))", "Empty matrix for function 'absmax(x(2:1))'."},
      {"mean(x(2:1))", "Empty matrix for function 'mean(x(2:1))'."},
      {"max(x(2:1),1)", "Empty matrix for function 'max(...)'."},
      {"mean(x(2:1),1)", "Empty matrix for function 'mean(x(2:1),1)'."},
  });
}

TEST_F(EigenLabIntTest, Constructors) {
  const std::string tooLarge = "' set EIGENLAB_MAXMATRIX to allow larger matrices.";
  expectValues({
      {"zeros(2)", IntMatrix::Zero(2, 2)},
      {"ones(2,1)", intMat(2, 1, {1, 1})},
      {"eye(2,3)", intMat(2, 3, {1, 0, 0, 0, 1, 0})},
      {"eye(1)", one(1)},
  });
  EXPECT_EQ(eval("zeros(2896)").size(), 8386816);
  EXPECT_EQ(eval("zeros(1,8388608)").cols(), 8388608);
  expectErrors({
      {"zeros(0)", "Invalid dimension argument for function 'zeros(0)'."},
      {"zeros(-2897)", "Invalid dimension argument for function 'zeros(-2897)'."},
      {"ones(-5)", "Invalid dimension argument for function 'ones(-5)'."},
      {"zeros([1,2])", "Invalid dimension argument for function 'zeros([1,2])'."},
      {"rand(0)", "Invalid dimension argument for function 'rand(0)'."},
      {"zeros(2,4194305)", "Invalid dimension arguments for function 'zeros(2,4194305)'."},
      {"zeros(0,3)", "Invalid dimension arguments for function 'zeros(0,3)'."},
      {"rand(2,-1)", "Invalid dimension arguments for function 'rand(2,-1)'."},
      {"rand(100000,100000)", "Invalid dimension arguments for function 'rand(100000,100000)'."},
  });
  EXPECT_EQ(errorOf("zeros(2897)"), "Invalid matrix size requested '2897.000000^2" + tooLarge);
  EXPECT_EQ(errorOf("ones(-2897)"), "Invalid matrix size requested '-2897.000000^2" + tooLarge);
  EXPECT_EQ(errorOf("eye(-2897)"), "Invalid matrix size requested '-2897.000000^2" + tooLarge);
  EXPECT_EQ(errorOf("rand(46341)"), "Invalid matrix size requested '46341.000000^2" + tooLarge);

  const IntMatrix random = eval("rand(3)");
  ASSERT_EQ(random.rows(), 3);
  EXPECT_GE(random.minCoeff(), -1073741824);
  EXPECT_LE(random.maxCoeff(), 1073741823);
}

TEST_F(EigenLabIntTest, LoneNamesAndOperators) {
  expectErrors({
      {"", "Failed to reduce expression '' to a single value."},
      {"   ", "Failed to reduce expression '   ' to a single value."},
      {"u", "Unknown variable 'u'."},
      {"i", "Unknown variable 'i'."},
      {"abs", "Failed to reduce expression 'abs' to a single value."},
      {"+", "Failed to reduce expression '+' to a single value."},
      {"=", "Failed to reduce expression '=' to a single value."},
  });
  IntMatrix copy = eval("x");
  copy(0, 0) = 42;
  EXPECT_EQ(eval("x(0)"), one(1));
  parser.var("sum").setLocal(intMat(1, 2, {5, 6}));
  EXPECT_EQ(eval("sum(1)"), one(6));
}

}  // namespace
