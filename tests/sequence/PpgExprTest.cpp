#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "PpgTestSupport.h"
#include "support/TempDir.h"

namespace {

using namespace ppg_test;

struct ExprFixture : ::testing::Test {
  ExprFixture() { seq.symbol_init(); }
  double eval(ExprNode* expr) {
    std::unique_ptr<ExprNode> owned(expr);
    return owned->value(seq);
  }
  // The message of the Loc_Error that evaluating raises, or "" when none.
  std::string error(ExprNode* expr) {
    std::unique_ptr<ExprNode> owned(expr);
    try {
      owned->value(seq);
    } catch (const Loc_Error& e) {
      return e.what();
    }
    return "";
  }
  Bseq seq;
};

TEST_F(ExprFixture, OperatorsAndFunctions) {
  struct Case {
    const char* what;
    std::function<ExprNode*()> make;
    double expected;
  } cases[] = {
      {"7 % 3", [] { return bin(num(7), '%', num(3)); }, 1},
      {"-7 % 3", [] { return bin(num(-7), '%', num(3)); }, -1},
      {"!0", [] { return new ExprUnaryOp(at(1, 0), num(0), '!'); }, 1},
      {"!2", [] { return new ExprUnaryOp(at(1, 0), num(2), '!'); }, 0},
      {"2 == 2", [] { return bin(num(2), tok::EQUAL, num(2)); }, 1},
      {"2 != 2", [] { return bin(num(2), tok::NOTEQUAL, num(2)); }, 0},
      {"3 >= 3", [] { return bin(num(3), tok::GREATEREQ, num(3)); }, 1},
      {"1 < 2", [] { return bin(num(1), '<', num(2)); }, 1},
      {"1 > 2", [] { return bin(num(1), '>', num(2)); }, 0},
      {"NaN < 1", [] { return bin(num(NAN), '<', num(1)); }, 0},
      {"NaN != 1", [] { return bin(num(NAN), tok::NOTEQUAL, num(1)); }, 1},
      {"tdmax(1,1,0)",
       [] {
         return call("tdmax", {num(1), num(1), num(0)});
       },
       1},
      {"tdmax(100,1,0.02)",
       [] {
         return call("tdmax", {num(100), num(1), num(0.02)});
       },
       50},
      {"tdmax(10,1,0.02)",
       [] {
         return call("tdmax", {num(10), num(1), num(0.02)});
       },
       10},
      {"exp(0, 1/0)",
       [] {
         return call("exp", {num(0), bin(num(1), '/', num(0))});
       },
       1},
      {"larger(2,5)",
       [] {
         return call("larger", {num(2), num(5)});
       },
       5},
      {"max(5,5)",
       [] {
         return call("max", {num(5), num(5)});
       },
       5},
      {"trunc(7.9)", [] { return call("trunc", {num(7.9)}); }, 7},
      {"trunc(-7.9)", [] { return call("trunc", {num(-7.9)}); }, -7},
      {"trunc(7.9,0.5)",
       [] {
         return call("trunc", {num(7.9), num(0.5)});
       },
       7.5},
      {"pow(2,10)",
       [] {
         return call("pow", {num(2), num(10)});
       },
       1024},
      {"sqrt(16)", [] { return call("sqrt", {num(16)}); }, 4},
      {"log10(1000)", [] { return call("log10", {num(1000)}); }, 3},
      {"abs(-2)", [] { return call("abs", {num(-2)}); }, 2},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(eval(c.make()), c.expected) << c.what;

  EXPECT_TRUE(std::isnan(eval(bin(num(1), '%', num(0)))));
  EXPECT_TRUE(std::signbit(eval(new ExprUnaryOp(at(1, 0), num(0), '-'))));
  for (int i = 0; i < 50; ++i) {
    const double r = eval(call("random", {num(10), num(5)}));
    EXPECT_GE(r, 9.5);
    EXPECT_LT(r, 10.5);
  }
}

TEST_F(ExprFixture, EvaluationErrorsAreLocated) {
  struct Case {
    std::function<ExprNode*()> make;
    const char* message;
  } cases[] = {
      {[] { return new ExprBinaryOp(at(2, 3, "/"), num(1), '/', num(0)); }, "Line 2:3-4 '/' Divide by zero"},
      {[] { return new ExprBinaryOp(at(1, 0, "?"), num(1), '^', num(0)); }, "Line 1:0-1 '?' unknown binop"},
      {[] { return new ExprUnaryOp(at(1, 0, "~"), num(1), '~'); }, "Line 1:0-1 '~' unknown unop"},
      {[] { return new ExprFunction(at(1, 0, "foo"), list({num(1)}), "foo"); },
       "Line 1:0-3 'foo' unimplemented function:foo"},
      {[] { return new ExprFunction(at(1, 0, "SQRT"), list({num(1)}), "SQRT"); },
       "Line 1:0-4 'SQRT' unimplemented function:SQRT"},
      {[] { return new ExprFunction(at(1, 0, "max"), list({num(3)}), "max"); },
       "Line 1:0-3 'max' larger/max bad arguments"},
      {[] { return new ExprFunction(at(1, 0, "tdmax"), list({num(3)}), "tdmax"); },
       "Line 1:0-5 'tdmax' tdmax bad arguments"},
      {[] { return new ExprFunction(at(1, 0, "pow"), list({num(3)}), "pow"); }, "Line 1:0-3 'pow' pow bad arguments"},
      {[] { return new ExprFunction(at(1, 0, "random"), list({num(10)}), "random"); },
       "Line 1:0-6 'random' random bad arguments"},
      {[] {
         return new ExprFunction(at(1, 0, "trunc"), list({num(1), num(2), num(3)}), "trunc");
       },
       "Line 1:0-5 'trunc' bad trunc arguments"},
      {[] { return new ExprString(at(1, 0, "'a'"), "a"); }, "Line 1:0-3 ''a'' compile value()"},
      {[] { return new PhaseCallNode(at(1, 0, "ph9"), "ph9", 0); }, "Line 1:0-3 'ph9' Undefined phase program:ph9"},
  };
  for (const auto& c : cases) EXPECT_EQ(error(c.make()), c.message);
  // The argument is evaluated before the name is looked at.
  EXPECT_NE(error(call("foo", {bin(num(1), '/', num(0))})).find("Divide by zero"), std::string::npos);
  // An empty call is a located error, not a crash.
  EXPECT_NE(error(new ExprFunction(at(1, 0, "sqrt"), nullptr, "sqrt")), "");
}

TEST_F(ExprFixture, VariablesReadAndWriteTheParameterSet) {
  std::unique_ptr<ExprVariable> p1(var("p1", VAR_PULSE));
  EXPECT_FALSE(seq.vars().labelExists("$P"));
  p1->setValue(seq, 1e-5);
  EXPECT_DOUBLE_EQ(seq.vars().getDouble("$P", 1), 1e-5);
  EXPECT_DOUBLE_EQ(p1->value(seq), 1e-5);

  std::unique_ptr<ExprVariable> p5(new ExprVariable(at(3, 2, "p5"), "p5", VAR_PULSE));
  try {
    p5->value(seq);
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_EQ(e.loc().first_line, 3);
    EXPECT_NE(std::string(e.what()).find("index error"), std::string::npos);
  }
  std::unique_ptr<ExprVariable> undefined(var("nosuch"));
  try {
    undefined->value(seq);
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_NE(std::string(e.what()).find("Bseq::symbol_label undefined symbol 'nosuch'"), std::string::npos);
  }
  std::unique_ptr<ExprVariable> shape(var("sp1", VAR_SHAPE));
  shape->setString(seq, "Gauss");
  EXPECT_EQ(shape->String(seq), "Gauss");
  // Constants are names only.
  EXPECT_NE(error(var("PI")), "");
}

TEST_F(ExprFixture, ListsAndListProperties) {
  std::unique_ptr<ExprList> three(list({num(1), num(2), num(3)}));
  EXPECT_EQ(three->size(), 3u);
  EXPECT_DOUBLE_EQ(three->value(seq, 2), 3);
  EXPECT_THROW(three->value(seq, 3), Loc_Error);
  EXPECT_EQ(three->getExprIndex(3), nullptr);

  seq.vars().setDouble("$vd", 1, 0, true);
  seq.vars().setDouble("$vd", 5, 1, true);
  seq.vars().setDouble("$vd", 2, 2, true);
  seq.list_create("vd");
  seq.list_set_index("vd", 2);
  EXPECT_DOUBLE_EQ(eval(new ExprListProp(at(1, 0), "vd", tok::LIST_LEN)), 3);
  EXPECT_DOUBLE_EQ(eval(new ExprListProp(at(1, 0), "vd", tok::LIST_MAX)), 5);
  EXPECT_DOUBLE_EQ(eval(new ExprListProp(at(1, 0), "vd", tok::LIST_IDX)), 2);
  seq.vars().newEmpty("$d");
  // an empty list is a located error, not a bare range error
  EXPECT_THROW(eval(new ExprListProp(at(1, 0), "d1", tok::LIST_MAX)), Loc_Error);
}

TEST_F(ExprFixture, ListFilesStayInsideTheListsDirectory) {
  testsupport::TempDir dir;
  const std::filesystem::path root(dir.path());
  const auto lists = root / "exp" / "lists";
  std::filesystem::create_directories(lists / "vd");
  std::filesystem::create_directories(lists / "pp");
  std::ofstream(lists / "vd" / "three") << "1 2\n3\n";
  std::ofstream(lists / "vd" / "stops") << "1 2 x 3\n";
  std::ofstream(lists / "vd" / "words") << "none here\n";
  std::ofstream(root / "exp" / "secret") << "42\n";
  std::filesystem::create_symlink(root / "exp" / "secret", lists / "vd" / "escape");
  seq.set_path((lists / "pp" / "prog").string());

  const auto read = [&](const std::string& name, unsigned idx) {
    ListFile file(at(5, 1, "<" + name + ">"), new ExprString(at(5, 2), name));
    return file.value(seq, idx);
  };
  EXPECT_DOUBLE_EQ(read("vd/three", 4), 2);  // wraps around
  ListFile stops(at(1, 0), new ExprString(at(1, 0), "vd/stops"));
  stops.prepare(seq);
  EXPECT_EQ(stops.size(), 2u);

  for (const char* refused : {"vd/missing", "../secret", "/etc/passwd", "vd/escape", "vd", "vd/words", ""}) {
    try {
      read(refused, 0);
      ADD_FAILURE() << refused;
    } catch (const Loc_Error& e) {
      EXPECT_EQ(e.loc().first_line, 5) << refused;
    }
  }
  try {
    read("vd/missing", 0);
  } catch (const Loc_Error& e) {
    EXPECT_NE(std::string(e.what()).find("unable to open list file:vd/missing"), std::string::npos);
  }
}

TEST_F(ExprFixture, DecibelPowerNeedsAReference) {
  try {
    eval(new ExprDecibel(at(3, 9, "-6dB"), num(6)));
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_EQ(e.loc().first_column, 9);
    EXPECT_NE(std::string(e.what()).find("reference power"), std::string::npos);
  }
  seq.vars().setDouble(ExprDecibel::kReferenceLabel, 1000, 0, true);
  EXPECT_NEAR(eval(new ExprDecibel(at(1, 0), num(20))), 100, 1e-9);
}

TEST(PpgExprPrintTest, PrintedForms) {
  struct Case {
    std::function<ExprNode*()> make;
    const char* printed;
  } cases[] = {
      {[] { return bin(var("d1"), '+', bin(var("d2"), '*', num(3))); }, "(d1 + (d2 * 3))"},
      {[] { return new ExprUnaryOp(at(1, 0), var("d1"), '-'); }, "-d1"},
      {[] {
         return call("max", {num(1), num(2)});
       },
       "max(1, 2)"},
      {[] { return new PhaseCallNode(at(1, 0), num(90)); }, "ph(90)"},
      {[] { return new PhaseCallNode(at(1, 0), "ph1", 0); }, "ph1"},
      {[] { return new ExprListProp(at(1, 0), "d1", tok::LIST_LEN); }, "d1.len"},
      {[] { return bin(num(1), tok::NOTEQUAL, num(2)); }, "(1 != 2)"},
      {[] { return new ExprString(at(1, 0), "txt"); }, "'txt'"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<ExprNode> node(c.make());
    EXPECT_EQ(printed(*node), c.printed);
  }
  ListFile file(at(1, 0), new ExprString(at(1, 0), "vdlist"));
  EXPECT_EQ(printed(file), "<'vdlist'>");
}

TEST(PpgExprTreeTest, ChildrenAndVariables) {
  std::unique_ptr<ExprNode> sum(bin(var("d1"), '+', var("d1")));
  const auto vars = variables(sum.get());
  ASSERT_EQ(vars.size(), 2u);
  EXPECT_EQ(vars[0], sum->children()[0].get());
  EXPECT_TRUE(sum->is_instance<ExprNode>());
  EXPECT_FALSE(std::unique_ptr<ExprList>(list({}))->is_instance<ExprNode>());

  SeriesNode holder(at(1, 0), false, "");
  holder.addChild(new ExitNode(at(1, 0, "1")));
  holder.addChild(new ExitNode(at(1, 0, "2")));
  holder.addChild(new ExitNode(at(1, 0, "new")), PPGNode::ADD_FRONT);
  holder.addChild(new ExitNode(at(1, 0, "seven")), static_cast<PPGNode::add_where_t>(7));
  EXPECT_EQ(holder.children()[0]->loc().text, "seven");
  EXPECT_EQ(holder.children()[1]->loc().text, "new");
  EXPECT_EQ(holder.children()[3]->loc().text, "2");
  EXPECT_EQ(holder.children()[3]->parent(), &holder);

  std::ostringstream os;
  os << std::vector<int>{0, 90, 180} << "|" << std::vector<int>{};
  EXPECT_EQ(os.str(), "0,90,180|");
}

TEST(PpgExprTreeTest, DeepTreesAreReleasedWithoutRecursion) {
  ExprNode* chain = num(1);
  for (int i = 0; i < 100000; ++i) chain = bin(chain, '+', num(1));
  delete chain;  // would overflow the stack if released recursively
}

}  // namespace
