#include <gtest/gtest.h>

#include <functional>

#include "PpgTestSupport.h"

namespace {

using namespace ppg_test;

TEST(PpgPrintTest, StatementForms) {
  struct Case {
    std::function<PPGNode*()> make;
    const char* printed;
  } cases[] = {
      {[] { return new ExitNode(at(1, 0)); }, "exit"},
      {[] { return new AssignNode(at(1, 0), var("d1"), tok::PLUS_EQ, num(2)); }, "\"d1 += 2\""},
      {[] { return new AssignNode(at(1, 0), var("d1"), '=', num(2)); }, "\"d1 = 2\""},
      {[] { return new PrintfNode(at(1, 0), list({new ExprString(at(1, 0), "hi")})); }, "print 'hi'\n"},
      {[] {
         return new PrintfNode(at(1, 0), list({new ExprString(at(1, 0), "%f %f"), num(1), num(2)}));
       },
       "printf('%f %f', 1, 2)\n"},
      {[] { return new PrintfNode(at(1, 0), nullptr); }, "printf()\n"},
      {[] { return new ProsolNode(at(1, 0), "crp"); }, "prosol relations = <crp>"},
      {[] { return new UnimplNode(at(1, 0), nullptr); }, "unimpl"},
      {[] { return new ListOpNode(at(1, 0), "vd", tok::INC); }, "vd.inc"},
      {[] { return new FileOpNode(at(1, 0), tok::WR, 3); }, "wr #3"},
      {[] { return new FileOpNode(at(1, 0), tok::ZE, 0); }, "ze"},
      {[] { return new FileOpNode(at(1, 0), 1, 0); }, "?"},
      {[] { return new DecoupleNode(at(1, 0), DecoupleNode::DEC_CPD, 2); }, "cpd2"},
      {[] { return new DecoupleNode(at(1, 0), DecoupleNode::DEC_CPD, 0); }, "cw"},
      {[] { return new DecoupleNode(at(1, 0), DecoupleNode::DEC_DO, 0); }, "do"},
      {[] {
         auto* node = new SetFreqNode(at(1, 0), num(10), tok::BF, tok::PPM);
         node->setChannel(chan("f2"));
         return node;
       },
       "fq=10(bf ppm):f2"},
      {[] {
         auto* node = new PowerLevelNode(at(1, 0), var("pl1"));
         node->setChannel(chan("f1"));
         return node;
       },
       "pl1:f1"},
      {[] {
         return new SubrCallNode(at(1, 0), "foo", list({var("p1"), var("f2")}));
       },
       "subr foo(p1, f2)"},
      {[] { return new DelayNode(at(1, 0), var("d1"), 2); }, "d1[2]"},
      {[] { return new PulseNode(at(1, 0), nullptr, num(90), nullptr); }, "pulse(90,auto,auto)"},
      {[] { return new GoNode(at(1, 0), new PhaseCallNode(at(1, 0), "ph31", 0)); }, "go #1 ph31"},
      {[] { return new GradNode(at(1, 0), 1, pulse(var("p16")), nullptr, num(0.5)); }, "p16:gp1*0.5"},
      {[] { return new DefineNode(at(1, 0), "P90", VAR_PULSE, static_cast<ExprNode*>(var("$P90"))); },
       "define pulse P90 = $P90"},
      {[] { return new DefineNode(at(1, 0), "n", VAR_LOOPCOUNTER, static_cast<ExprNode*>(nullptr)); },
       "define TODO-PPGNode n"},
      {[] {
         auto* group = new ParallelNode(at(1, 0), pulse(var("p1")));
         group->addChild(pulse(var("p2"), "f2"));
         return group;
       },
       "(p1) (p2:f2)"},
      {[] {
         auto* group = new ParallelNode(at(1, 0), pulse(var("p1")));
         group->setAlignment(tok::CENTER);
         return group;
       },
       "(center (p1))"},
      {[] {
         auto* inlined = new SeriesNode(at(1, 0), pulse(var("p1")), true, "");
         inlined->addChild(delay(var("d1")));
         return inlined;
       },
       "p1 d1 "},
  };
  for (const auto& c : cases) {
    std::unique_ptr<PPGNode> node(c.make());
    EXPECT_EQ(printed(*node), c.printed);
  }
}

TEST(PpgPrintTest, BlocksAndLabels) {
  auto* root = new SeriesNode(at(1, 0), false, "");
  root->addChild(new SeriesNode(at(1, 0), false, "1"));
  root->addChild(line(pulse(var("p1"))));
  auto* loop = new LoopNode(at(3, 0), "1", var("l3"), nullptr);
  root->splice_at_label("1", loop);
  root->addChild(loop);
  root->addChild(new IfElseNode(at(4, 0), bin(var("d1"), '>', num(0)), series({new ExitNode(at(1, 0))}), nullptr));
  std::unique_ptr<SeriesNode> owned(root);
  EXPECT_EQ(printed(*root),
            "1,\n"
            "; loop-block:\n"
            "  (p1)\n"
            "  lo to 1 times l3\n"
            "\n"
            "if ((d1 > 0)) {\n"
            "    exit\n"
            "\n"
            "  }\n"
            "\n");
  SubrDefNode def(at(1, 0), "s", list({var("len")}), series({line(pulse(var("len")))}));
  EXPECT_EQ(printed(def), "subroutine s(len) {\n(len)\n}\n");
}

}  // namespace
