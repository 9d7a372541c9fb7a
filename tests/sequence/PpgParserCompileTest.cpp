// Parsed programs compiled: loops, assignments, subroutines and powers.
#include <gtest/gtest.h>

#include "PpgParserSupport.h"
#include "foundation/debugx.h"

namespace {

using namespace ppg_parse_test;

TEST(PpgParserCompile, AssignmentsNegationAndCompoundOperators) {
  CompiledProgram c(
      "\"cnst1=0\"\n\"cnst2=!cnst1; cnst3=!7\"\n\"cnst4=5\"\n\"cnst4 += 2\"\n\"cnst4 -= 4\"\n"
      "\"cnst5 = 1 + 2 * 3 - 8 / 4 % 3\"\nexit\n");
  ASSERT_EQ(c.error(), "");
  EXPECT_EQ(getVar(c.seq, "cnst2", VAR_CONST), 1);
  EXPECT_EQ(getVar(c.seq, "cnst3", VAR_CONST), 0);
  EXPECT_EQ(getVar(c.seq, "cnst4", VAR_CONST), 3);
  EXPECT_EQ(getVar(c.seq, "cnst5", VAR_CONST), 1 + 6 - 2);
}

TEST(PpgParserCompile, LoopTripCountsAndTotalDuration) {
  // 2 ms, then 3 times (1 ms + 4 times 0.5 ms) = 2 + 3 * 3 = 11 ms
  CompiledProgram c("2m\n1 1m\n2 0.5m\nlo to 2 times 4\nlo to 1 times l3\nexit\n");
  ASSERT_EQ(c.error(), "");
  setVar(c.seq, "l3", VAR_LOOPCOUNTER, 3);
  c.seq.compile(c.sim);
  EXPECT_EQ(c.seq.root->safe_cast<ActionNode>()->duration(c.seq), 11000000u);
  EXPECT_EQ(c.sim.mutable_timeline().totalTicks(), 11000000u);
}

TEST(PpgParserCompile, SubroutineParametersBindToTheArguments) {
  CompiledProgram c("\"d3=2m\"\n\"d4=5m\"\nsubroutine wait(delay a)\n{\n  a\n}\nsubr wait(d3)\nsubr wait(d4)\nexit\n");
  ASSERT_EQ(c.error(), "");
  EXPECT_EQ(c.sim.mutable_timeline().totalTicks(), 7000000u);
}

TEST(PpgParserCompile, ConditionsChooseTheirBranch) {
  CompiledProgram c("\"d1=1m\"\nif \"d1 > 2m\"\n{\n  5m\n}\nelse\n{\n  3m\n}\nif (d1 < 2m) { 1m }\nexit\n");
  ASSERT_EQ(c.error(), "");
  EXPECT_EQ(c.sim.mutable_timeline().totalTicks(), 4000000u);
}

TEST(PpgParserCompile, DecibelPowerWithoutReferenceIsALocatedError) {
  CompiledProgram c("pulse(90 deg, 3 dB, auto)\nexit\n");
  EXPECT_NE(c.error().find("Line 1:"), std::string::npos) << c.error();
}

// A filter of one coherence sign acts for one tick; held longer it is refused at its
// statement. The symmetric filters may be held.
TEST(PpgParserCompile, AOneSidedCoherenceFilterHeldOverADurationIsRefusedAtItsStatement) {
  const struct {
    const char* filter;
    const char* error;
  } cases[] = {
      {"  (p1):QFp1",
       "Line 3:3-5 'p1 ' the one-sided coherence filter QFp1 is held over 2.4999e-05 s; it can act only for one "
       "tick (as 1nsp:QFp1): held longer it would not keep the state's norm"},
      {"  (1msp):QFm2", "Line 3:3-7 '1msp' the one-sided coherence filter QFm2 is held over 0.001 s"},
      {"  1msp:QFp3", "Line 3:2-6 '1msp' the one-sided coherence filter QFp3 is held over 0.001 s"},
      {"  (1m):QFp1", nullptr},  // a delay on a filter channel only waits
      {"  1nsp:QFp1", nullptr},
      {"  (p1):QFpm1", nullptr},
      {"  (p1):QF0", nullptr},
      {"  qf", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    CompiledProgram program("\"p1=25u\"\n1 ze\n" + std::string(c.filter) + "\n  p1:f1\n  go=1\nexit\n");
    if (c.error)
      EXPECT_EQ(program.error().substr(0, std::string(c.error).size()), c.error) << program.error();
    else
      EXPECT_EQ(program.error(), "");
  }
}

TEST(PpgParserCompile, ProgramWithoutFinalLineEndAndWithComments) {
  CompiledProgram c("; comment\n1m ; trailing comment\n/* block\ncomment */ 2m\nexit");
  ASSERT_EQ(c.error(), "");
  EXPECT_EQ(c.sim.mutable_timeline().totalTicks(), 3000000u);
}

}  // namespace

namespace {

// A heteronuclear program loaded into a one-spin system: the simulation
// exports a power level for f1 only, so f2 needs one from the program.
TEST(PpgParserCompile, ChannelsBeyondTheSpinCountNeedTheirOwnPowerLevel) {
  CompiledProgram borrowed("\"p3=10u\"\np3:f2\n1m\nexit\n");
  EXPECT_EQ(borrowed.error(),
            "Line 2:0-2 'p3 ' no power level for RF channel f2: the program sets none (pl:f2) and the spin "
            "system has 1 spin");
  CompiledProgram own("\"p3=10u\"\n1u pl2:f2\np3:f2\n1m\nexit\n");
  ASSERT_EQ(own.error(), "");
  EXPECT_EQ(own.sim.mutable_timeline().totalTicks(), 1011000u);
}

}  // namespace

namespace {

// Editing a program parses it again into the same sequence.
TEST(PpgParserCompile, ReparsingAProgramWithSubroutines) {
  CompiledProgram c("subroutine wait()\n{\n  2m\n}\nsubr wait()\nexit\n");
  ASSERT_EQ(c.error(), "");
  c.seq.parseString("subroutine wait()\n{\n  3m\n}\nsubr wait()\nsubr wait()\nexit\n", "prog");
  c.seq.compile(c.sim);
  EXPECT_EQ(c.sim.mutable_timeline().totalTicks(), 6000000u);
}

}  // namespace
