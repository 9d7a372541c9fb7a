// Values (own copies and shared views), chunks and the parser object.
#include <gtest/gtest.h>

#include "math/EigenLab.h"
#include "math/EigenLabTestSupport.h"

namespace {

using Matrix = Eigen::MatrixXcd;
using Value = EigenLab::Value<Matrix>;
using Parser = EigenLab::Parser<Matrix>;
using cd = std::complex<double>;
using eigenlab_test::errorOf;
using eigenlab_test::rowMajor;

TEST(EigenLabValueTest, NewValuesAreLocalScalars) {
  const Value fresh;
  EXPECT_TRUE(fresh.isLocal());
  EXPECT_EQ(fresh.matrix().rows(), 1);
  EXPECT_EQ(fresh.matrix()(0, 0), cd(0, 0));

  Value v(cd(2, 3));
  EXPECT_TRUE(v.isLocal());
  EXPECT_EQ(v.matrix()(0, 0), cd(2, 3));
  v.setLocal(cd(5, 0));
  EXPECT_EQ(v.matrix()(0, 0), cd(5, 0));
  v = cd(7, 0);
  EXPECT_EQ(v.matrix()(0, 0), cd(7, 0));
}

TEST(EigenLabValueTest, SharedViewWritesThroughAndLocalDetaches) {
  Matrix m = Matrix::Zero(3, 3);
  Value v;
  v.setShared(m);
  EXPECT_FALSE(v.isLocal());
  EXPECT_FALSE(v.isReadOnly());
  EXPECT_EQ(v.matrix().rows(), 3);
  v.writableMatrix()(0, 0) = cd(9, 0);
  EXPECT_EQ(m(0, 0), cd(9, 0));

  v.setLocal(cd(2, 0));
  EXPECT_TRUE(v.isLocal());
  EXPECT_EQ(v.matrix().size(), 1);
  EXPECT_EQ(m(0, 0), cd(9, 0));
  EXPECT_EQ(m(1, 1), cd(0, 0));
}

TEST(EigenLabValueTest, CopiesKeepTheKind) {
  Matrix m = Matrix::Identity(2, 2);
  Value shared;
  shared.setShared(m);
  const Value sharedCopy(shared);
  EXPECT_FALSE(sharedCopy.isLocal());
  EXPECT_EQ(sharedCopy.matrix().data(), m.data());

  const Value local(cd(1, 0));
  Value localCopy(local);
  localCopy.writableMatrix()(0, 0) = cd(4, 0);
  EXPECT_EQ(local.matrix()(0, 0), cd(1, 0));

  Value target(cd(3, 0));
  target = shared;  // local target becomes a view
  EXPECT_FALSE(target.isLocal());
  EXPECT_EQ(target.matrix().data(), m.data());
  target = local;  // shared target becomes an own copy
  EXPECT_TRUE(target.isLocal());
  EXPECT_NE(target.matrix().data(), local.matrix().data());

  // A shared copy keeps the memory it was given when its source moves on.
  shared.setLocal(cd(8, 0));
  EXPECT_EQ(sharedCopy.matrix().data(), m.data());
}

TEST(EigenLabValueTest, ConstMatricesGiveReadOnlyViews) {
  const Matrix table = Matrix::Identity(2, 2);
  Value v;
  v.setShared(table);
  EXPECT_TRUE(v.isReadOnly());
  EXPECT_EQ(v.matrix().data(), table.data());
  const Value copy(v);
  EXPECT_TRUE(copy.isReadOnly());
  Value viewOfView;
  viewOfView.setShared(copy);
  EXPECT_TRUE(viewOfView.isReadOnly());
  v.setLocal(cd(1, 0));
  EXPECT_FALSE(v.isReadOnly());
}

// Before, matrix() handed out a writable map of a constant table to any caller.
TEST(EigenLabValueTest, ReadOnlyViewsRefuseWriteAccess) {
  const Matrix table = Matrix::Identity(2, 2);
  Parser parser;
  parser.var("T").setShared(table);
  EXPECT_THROW(parser.var("T").writableMatrix(), std::logic_error);
  Value viewOfView = parser.eval("T");
  EXPECT_THROW(viewOfView.writableMatrix(), std::logic_error);
  EXPECT_EQ(table, Matrix::Identity(2, 2));
  EXPECT_EQ(parser.var("T").matrix()(1, 1), cd(1, 0));
}

TEST(EigenLabValueTest, ChunksStartWithoutBlockAndCopyTheirFields) {
  Parser::Chunk chunk("A", Parser::VARIABLE, Value(cd(1, 0)));
  EXPECT_EQ(chunk.firstRow, -1);
  EXPECT_EQ(chunk.firstCol, -1);
  EXPECT_EQ(chunk.rowCount, -1);
  EXPECT_EQ(chunk.colCount, -1);
  EXPECT_FALSE(chunk.hasBlock);

  chunk.setBlock(-1, 0, 1, 1);  // a selection that starts at row -1 is still a selection
  EXPECT_TRUE(chunk.hasBlock);
  const Parser::Chunk copy(chunk);
  EXPECT_TRUE(copy.hasBlock);
  EXPECT_EQ(copy.firstRow, -1);
  EXPECT_EQ(copy.text, "A");

  Parser::Chunk moved(std::move(chunk));
  EXPECT_EQ(moved.text, "A");
  EXPECT_EQ(moved.value.matrix()(0, 0), cd(1, 0));
  EXPECT_TRUE(moved.value.isLocal());
}

TEST(EigenLabParserObjectTest, NewParserHasNoVariablesAndTheFunctionTable) {
  const Parser parser;
  EXPECT_FALSE(parser.isVariable("pi"));
  EXPECT_FALSE(parser.isVariable("i"));
  EXPECT_FALSE(parser.cacheExpressions());
  const std::vector<std::string> expected = {"abs",  "sqrt", "exp",   "log",       "log10",     "sin",     "cos",
                                             "tan",  "asin", "acos",  "trace",     "norm",      "size",    "mean",
                                             "sum",  "prod", "kron",  "transpose", "conjugate", "adjoint", "normalize",
                                             "expm", "logm", "zeros", "ones",      "eye",       "rand"};
  EXPECT_EQ(parser.functionNameList(), expected);
}

TEST(EigenLabParserObjectTest, VarCreatesAndIsVariableDoesNot) {
  Parser parser;
  EXPECT_FALSE(parser.isVariable("x"));
  Value& x = parser.var("x");
  EXPECT_TRUE(parser.isVariable("x"));
  EXPECT_TRUE(x.isLocal());
  EXPECT_EQ(x.matrix().size(), 1);
  // References into the table survive later insertions.
  x.setLocal(cd(4, 0));
  for (int k = 0; k < 50; ++k) parser.var("y" + std::to_string(k)).setLocal(cd(k, 0));
  EXPECT_EQ(x.matrix()(0, 0), cd(4, 0));
}

TEST(EigenLabParserObjectTest, CopyAssignmentSharesViewsAndCopiesOwnValues) {
  Matrix shared = Matrix::Zero(2, 2);
  Parser source;
  source.var("A").setShared(shared);
  source.var("B").setLocal(cd(1, 0));
  Parser target;
  target.var("stale").setLocal(cd(0, 0));
  target = source;
  EXPECT_FALSE(target.isVariable("stale"));

  target.eval("A = [1,2;3,4]");
  EXPECT_EQ(shared(1, 0), cd(3, 0));
  EXPECT_EQ(source.eval("A").matrix()(1, 0), cd(3, 0));

  target.eval("B = 5");
  EXPECT_EQ(source.eval("B").matrix()(0, 0), cd(1, 0));
  EXPECT_EQ(target.eval("B").matrix()(0, 0), cd(5, 0));
}

TEST(EigenLabParserObjectTest, NameOfSharedVariableYieldsAViewAndOfLocalACopy) {
  Matrix table = Matrix::Identity(3, 3);
  Parser parser;
  parser.var("T").setShared(table);
  parser.var("L").setLocal(Matrix::Ones(2, 2));
  const Value view = parser.eval("T");
  EXPECT_FALSE(view.isLocal());
  EXPECT_EQ(view.matrix().data(), table.data());
  EXPECT_FALSE(parser.eval("(T)").isLocal());

  Value copy = parser.eval("L");
  EXPECT_TRUE(copy.isLocal());
  copy.writableMatrix()(0, 0) = cd(7, 0);
  EXPECT_EQ(parser.eval("L").matrix()(0, 0), cd(1, 0));

  // Indexing a view gives an own copy that later changes do not reach.
  const Value element = parser.eval("T(0,0)");
  EXPECT_TRUE(element.isLocal());
  table(0, 0) = cd(5, 0);
  EXPECT_EQ(element.matrix()(0, 0), cd(1, 0));
  EXPECT_EQ(parser.eval("(T)(0,0)").matrix()(0, 0), cd(5, 0));
}

TEST(EigenLabParserObjectTest, WritableSharedVariablesAreWrittenThrough) {
  Matrix memory = Matrix::Zero(2, 2);
  Parser parser;
  parser.var("W").setShared(memory);
  parser.eval("W = [1,2;3,4]");
  EXPECT_EQ(memory, rowMajor<Matrix>(2, 2, {1, 2, 3, 4}));
  EXPECT_FALSE(parser.var("W").isLocal());
  parser.eval("W(1,1) = 9");
  EXPECT_EQ(memory(1, 1), cd(9, 0));

  // Operators read the view but never write into it.
  parser.eval("-W");
  parser.eval("W^2");
  parser.eval("(W)*2");
  parser.eval("-(W)");
  EXPECT_EQ(memory, rowMajor<Matrix>(2, 2, {1, 2, 3, 9}));

  // Another shape: the variable becomes its own copy, the memory stays.
  parser.eval("W = [1,2,3]");
  EXPECT_TRUE(parser.var("W").isLocal());
  EXPECT_EQ(memory, rowMajor<Matrix>(2, 2, {1, 2, 3, 9}));
}

TEST(EigenLabParserObjectTest, ReadOnlyTablesRefuseEveryAssignment) {
  const Matrix table = rowMajor<Matrix>(2, 2, {0, 1, 1, 0});
  Parser constants;
  constants.var("Ix").setShared(table);
  Parser copy;
  copy = constants;
  for (Parser* parser : {&constants, &copy}) {
    for (const char* text : {"Ix = [1,2;3,4]", "Ix = 5", "Ix(0,0) = 5", "a = Ix = [1,1;1,1]"})
      EXPECT_EQ(errorOf(*parser, text), "Attempted assignment to read-only variable 'Ix'.") << text;
    EXPECT_EQ(parser->eval("Ix").matrix(), table);
    EXPECT_FALSE(parser->isVariable("a"));
    EXPECT_EQ(parser->eval("Ix*2").matrix()(0, 1), cd(2, 0));
  }
  EXPECT_EQ(table, rowMajor<Matrix>(2, 2, {0, 1, 1, 0}));
  // A variable made from a read-only table by assignment is an own copy.
  copy.eval("J = Ix");
  copy.eval("J(0,0) = 3");
  EXPECT_EQ(table(0, 0), cd(0, 0));
}

}  // namespace
