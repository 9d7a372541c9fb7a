#include <gtest/gtest.h>

#include "PpgParserSupport.h"

namespace {

using namespace ppg_parse_test;

TEST(PpgParser, PulseAcquireBuildsPhaseProgramsFirstThenStatements) {
  Bseq seq;
  ASSERT_EQ(parseError(seq, "\"p1=10u\"\n1 ze\n2 d1\n  p1 ph1\n  go=2 ph31\nexit\nph1=0 1 2 3\nph31=0 2\n"), "");
  ASSERT_TRUE(seq.root);
  const PPGNode& root = *seq.root;
  ASSERT_TRUE(child<PhaseProgNode>(root, 0));
  EXPECT_EQ(child<PhaseProgNode>(root, 0)->phaseName(), "ph1");
  EXPECT_EQ(child<PhaseProgNode>(root, 0)->elements(), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(child<PhaseProgNode>(root, 1)->elements(), (std::vector<int32_t>{0, 2}));
  EXPECT_TRUE(child<AssignNode>(root, 2));
  // label 1 with ze; label 2 stays as the empty label series; the go= loop took the rest
  auto* label1 = child<SeriesNode>(root, 3);
  ASSERT_TRUE(label1);
  EXPECT_EQ(label1->label(), "1");
  EXPECT_TRUE(child<SeriesNode>(root, 4) && child<SeriesNode>(root, 4)->isInline());
  auto* label2 = child<SeriesNode>(root, 5);
  ASSERT_TRUE(label2);
  EXPECT_EQ(label2->label(), "2");
  EXPECT_TRUE(label2->children().empty());
  auto* loop = child<LoopNode>(root, 6);
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->label(), "2");
  ASSERT_TRUE(loop->loopBody());
  EXPECT_EQ(loop->loopBody()->children().size(), 3u);  // d1, p1, acquisition
  EXPECT_TRUE(child<ExitNode>(root, 7));
}

TEST(PpgParser, EveryStatementKindParses) {
  struct Case {
    const char* text;
    const char* type;  // type of the statement node the line yields
  };
  const Case cases[] = {
      {"p1\n", "ParallelNode"},
      {"10up:f2\n", "ParallelNode"},
      {"pulse(90 deg, 25000 Hz, auto)\n", "ParallelNode"},
      {"(p1 ph1 d2):f2 (p2):f1\n", "ParallelNode"},
      {"d1\n", "DelayNode"},
      {"3m\n", "DelayNode"},
      {"d1 pl1:f1 cpd2:f2\n", "ParallelNode"},
      {"d2*2.5\n", "DelayNode"},
      {"p16:gp1*0.5*-1\n", "ParallelNode"},
      {"1 p1\nlo to 1 times 3\n", "LoopNode"},
      {"exit\n", "ExitNode"},
      {"\"d1=1m; d2=2m\"\n", "SeriesNode"},
      {"\"d1 += 1m\"\n", "AssignNode"},
      {"if (d1 > 1m) { p1 } else { p2 }\n", "IfElseNode"},
      {"if \"d1 > 1m\"\n{\n  p1\n}\n", "IfElseNode"},
      {"print \"hello\"\n", "PrintfNode"},
      {"printf(d1, 2)\n", "PrintfNode"},
      {"prosol relations=<triple>\n", "ProsolNode"},
      {"cw:f2\n", "DecoupleNode"},
      {"pl1:f1\n", "PowerLevelNode"},
      {"fq1:f2\n", "SetFreqNode"},
      {"fq=cnst21(bf ppm):f1\n", "SetFreqNode"},
      {"ze\n", "SeriesNode"},
      {"d11 wr #0 if #0 d1.inc\n", "ParallelNode"},
      {"dccorr\n", "SeriesNode"},
      {"baseopt_echo\n", "UnimplNode"},
      {"(center (p1 ph1) (p2 ph2):f2 )\n", "ParallelNode"},
      {"(\n refalign (p1)\n center (p2):f2\n)\n", "ParallelNode"},
      {"define pulse P = {$P}\n", "DefineNode"},
      {"define list<delay> dl = { 1m 2m 3m }\n", "DefineNode"},
      {"define channel ch = 'x'\n", "DefineNode"},
      {"subroutine s(pulse a, channel c) { a:c }\n", "SubrDefNode"},
      {"lgrad g = 2\n", "DefineNode"},
  };
  for (const Case& c : cases) {
    Bseq seq;
    ASSERT_EQ(parseError(seq, c.text), "") << c.text;
    ASSERT_TRUE(seq.root) << c.text;
    ASSERT_FALSE(seq.root->children().empty()) << c.text;
    EXPECT_STREQ(seq.root->children().back()->type_name(), c.type) << c.text;
  }
}

}  // namespace
