// Constructs of real programs and of the data-set files the spectrometer writes
// (macros and mc already expanded): each parses, and compiles or stops at its
// own statement; jumps back into earlier loops take the time they take on the
// spectrometer.
#include <gtest/gtest.h>

#include <string>

#include "PpgParserSupport.h"
#include "foundation/debugx.h"

namespace {

using namespace ppg_parse_test;

struct ConstructCase {
  const char* what;
  const char* program;
  const char* compileError;  // "" when the program compiles
};

const ConstructCase kConstructs[] = {
    {"increment with a factor", "1m ip8*2\nexit\n", "Line 1:3-8 'ip8 * 2' Unimplemented sequence command."},
    {"increment with an offset", "20u ip2+cnst22\nexit\n",
     "Line 1:4-14 'ip2 + cnst22' Unimplemented sequence command."},
    {"increment with a named offset", "define delay MCWRK\n\"MCWRK=1m\"\nMCWRK ip13 + phval13\nexit\n",
     "Line 3:6-20 'ip13 + phval13' Unimplemented sequence command."},
    {"gradient list set", "define list<gradient> EA = {1 0.8}\ndefine delay MCWRK\nMCWRK setgrad EA\nexit\n",
     "Line 3:6-16 'setgrad EA' Unimplemented sequence command."},
    {"gradient list step", "define list<gradient> EA = {1 0.8}\n1m dgrad EA\nexit\n",
     "Line 2:3-11 'dgrad EA' Unimplemented sequence command."},
    {"loop-counter list steps", "define list<loopcounter> nl = {2 3}\n1m nl.inc\n1m nl.res\nexit\n", ""},
    {"phase-program arithmetic", "p1 ph12\nexit\nph11=0 2\nph0=0 0 2 2\nph12=ph11-ph0\n",
     "Line 5:0-6:0 'ph12 = ph11 - ph0 ' Unimplemented sequence command."},
    {"phase group stepped on", "p1 ph3\nexit\nph3={{0}*6}^2\n",
     "Line 3:0-4:0 'ph3 = { { 0 } * 6 } ^ 2 ' Unimplemented sequence command."},
    {"acquisition with closing decoupling", "1m\ngoscnp ph31 cpds3:f2 finally do:f2\nexit\nph31=0\n",
     "Line 2:12-17 'cpds3' decoupling (cpds3) is not simulated: the compile stops at this statement "
     "(Compile stopped abnormally: 3)"},
    {"buffer pointer reset", "1m rf #0\nexit\n", "Line 1:3-8 'rf #0' Unimplemented sequence command."},
    {"write to a label", "Start, 1m\nd58 wr #0 to Start\nexit\n",
     "Line 2:4-18 'wr #0 to Start' Unimplemented sequence command."},
    {"recycle after a delay", "1 ze\n2 1m\n  d11 rcyc=2\nexit\n", ""},
    {"phase reset on a channel", "1m reset1:f1\nexit\n", "Line 1:3-12 'reset1 : f1' Unimplemented sequence command."},
    {"levels and frequencies in a group", "define list<frequency> fq1list = {100 200}\n(d12 pl9 fq1list):f1\nexit\n",
     ""},
    {"decoupling in a group", "(1u cw):f1\nexit\n",
     "Line 1:4-6 'cw' decoupling (cw) is not simulated: the compile stops at this statement (Compile stopped "
     "abnormally: 3)"},
    {"acquisition start",
     "define delay rde1\n(rde1 sync de1 adc ph31 syrec) (1u 1u ph30:r):f1 (de)\nexit\nph31=0\nph30=0\n",
     "Line 2:15-23 'adc ph31' Unimplemented sequence command."},
    {"undefined name in a group", "(MACRO 1u):f1\nexit\n", "Line 1:1-6 'MACRO' Unimplemented sequence command."},
    {"frequency list relative to sfo", "define list<frequency> fq2 = {sfo hz, 0.0, cnst30, -cnst30, 0}\n1m\nexit\n",
     ""},
    {"list of an unknown kind", "define list<grad_scalar, 384> r1d\n1m\nexit\n",
     "Line 1:0-33 'define list < grad_scalar , 384 > r1d' Unimplemented sequence command."},
    {"call of a subroutine no line defines", "1m\nsubr setDecPower()\nexit\n",
     "Line 2:0-18 'subr setDecPower ( )' SubrCallNode::compile() undefined subr: setDecPower"},
    {"line break written in a macro", "1m\\n2m\nexit\n", ""},
    {"condition inside a relation", "\"p50=2m\"\n\"p14=1m\"\n\"if (p50 > p14) DELTA5=p50-p14\"\nDELTA5\nexit\n", ""},
    {"condition with else inside a relation", "\"if (p50 > p14) DELTA5=1m else DELTA5=2m\"\nDELTA5\nexit\n", ""},
};

TEST(PpgExpansionConstructs, EachParsesAndCompilesOrStopsAtItsStatement) {
  for (const ConstructCase& c : kConstructs) {
    CompiledProgram run(c.program);
    EXPECT_EQ(run.parseError, "") << c.what;
    EXPECT_EQ(run.compileError, c.compileError) << c.what;
  }
}

TEST(PpgExpansionConstructs, RelationsAndGroupEffectsKeepTheirMeaning) {
  CompiledProgram relation("\"p50=3m\"\n\"p14=1m\"\n\"if (p50 > p14) DELTA5=p50-p14\"\nDELTA5\nexit\n");
  ASSERT_EQ(relation.compileError, "");
  EXPECT_EQ(relation.timeline().totalTicks(), 2000000u);
  CompiledProgram otherwise("\"p50=1m\"\n\"p14=3m\"\n\"DELTA5=5m\"\n\"if (p50 > p14) DELTA5=p50-p14\"\nDELTA5\nexit\n");
  ASSERT_EQ(otherwise.compileError, "");
  EXPECT_EQ(otherwise.timeline().totalTicks(), 5000000u);
  // the group's channel binds the level set while the delay runs
  CompiledProgram group("\"d12=20u\"\n(d12 pl9):f1\nexit\n");
  ASSERT_EQ(group.compileError, "");
  const auto* line = child<ParallelNode>(*group.seq.root, 1);
  ASSERT_NE(line, nullptr);
  const auto* effects = child<ParallelNode>(*line, 0);
  ASSERT_NE(effects, nullptr);
  const auto* level = child<PowerLevelNode>(*effects, 1);
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->chanNameVar(), nullptr);
  EXPECT_EQ(level->chanNameVar()->varname(), "f1");
  EXPECT_EQ(group.timeline().totalTicks(), 20000u);
}

// lo to 1 takes label LBLF1 into its body; the later loop jumps back to it:
// first 2 x (1+2+3) + 4, then per pass the rest from LBLF1 (2+3), the
// reloaded loop's second pass (1+2+3) and 4 again.
TEST(PpgExpansionConstructs, AJumpIntoAnEarlierLoopTakesTheSpectrometersTime) {
  const std::string program = "1 1m\nLBLF1, 2m\n  3m\n  lo to 1 times 2\n  4m\n  lo to LBLF1 times 3\nexit\n";
  CompiledProgram run(program);
  ASSERT_EQ(run.parseError, "");
  ASSERT_EQ(run.compileError, "");
  EXPECT_EQ(run.timeline().totalTicks(), (12u + 4u + 2u * 15u) * 1000000u);
  const auto* loop = child<LoopNode>(*run.seq.root, 2);
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->jumpsBack());
  EXPECT_EQ(loop->duration(run.seq), 34000000u);

  CompiledProgram single("1 1m\nLBLF1, 2m\n  3m\n  lo to 1 times 2\n  4m\n  lo to LBLF1 times 1\nexit\n");
  ASSERT_EQ(single.compileError, "");
  EXPECT_EQ(single.timeline().totalTicks(), 16000000u);
}

// The acquisition expansion of a data set: "lo to LBLF0 times td0" back into
// the scan loop go=2. It must give the scans and the time of the same program
// written out pass by pass.
TEST(PpgExpansionConstructs, AnExpandedScanLoopMatchesTheProgramWrittenOut) {
  const std::string head =
      "\"d1=2m\"\n\"p1=10u\"\ndefine delay MCWRK\ndefine delay MCREST\n\"MCWRK = 1m\"\n\"MCREST = 5m\"\n1 ze\n";
  const std::string tail = "exit\nph1=0 2 1\nph31=0 2 1\n";
  CompiledProgram expanded(
      head +
          "2 MCWRK * 2\nLBLF0, MCWRK\n  MCREST\n  d1\n  p1 ph1\n  go=2 ph31\n  MCWRK wr #0\n  MCWRK zd\n"
          "  lo to LBLF0 times td0\n" +
          tail,
      {{"ns", 2}, {"td0", 3}});
  ASSERT_EQ(expanded.parseError, "");
  ASSERT_EQ(expanded.compileError, "");
  const std::string scan = "  MCWRK\n  MCREST\n  d1\n  p1 ph1\n  gosc ph31\n";
  const std::string full = "  MCWRK * 2\n" + scan;
  const std::string block = "  MCWRK\n  MCWRK\n";
  CompiledProgram written(head + full + full + block + scan + full + block + scan + full + block + tail);
  ASSERT_EQ(written.compileError, "");
  const Timeline& a = expanded.timeline();
  const Timeline& b = written.timeline();
  EXPECT_EQ(a.totalTicks(), b.totalTicks());
  ASSERT_EQ(a.numFrames(), b.numFrames());
  EXPECT_EQ(a.numFrames(), 7u);  // six scans and the closing block
  for (size_t k = 0; k < a.numFrames(); ++k) {
    EXPECT_EQ(a.frameTicks(k), b.frameTicks(k)) << k;
    EXPECT_EQ(a.framePhase(k), b.framePhase(k)) << k;
  }
}

// Two dimensions: LBLSTS1 and LBLF1 open the scan loop, lo to LBLSTS1 closes
// the phase-sensitive pair, lo to LBLF1 the increments.
TEST(PpgExpansionConstructs, NestedJumpsBackOfATwoDimensionalExpansion) {
  CompiledProgram run(
      "define delay MCWRK\n\"MCWRK=1m\"\n1 ze\nLBLSTS1, MCWRK\nLBLF1, MCWRK\n2 3m\n  go=2\n  MCWRK wr #0\n"
      "  lo to LBLSTS1 times 2\n  MCWRK\n  lo to LBLF1 times td1\nexit\nph31=0\n",
      {{"ns", 1}, {"td1", 4}});
  ASSERT_EQ(run.parseError, "");
  ASSERT_EQ(run.compileError, "");
  // two scans per increment, four increments, and the closing block
  EXPECT_EQ(run.timeline().numFrames(), 9u);
}

TEST(PpgExpansionConstructs, JumpsThatNoLoopCanTakeStopOrFail) {
  // the label lies inside a condition's block: a located stop at the loop
  CompiledProgram block("1 1m\nif (1) {\n3 1m\n}\nlo to 3 times 2\nexit\n");
  ASSERT_EQ(block.parseError, "");
  EXPECT_EQ(block.compileError, "Line 5:0-15 'lo to 3 times 2' Unimplemented sequence command.");
  // a label under thousands of nested loops: refused as too deep, not searched to the end of the stack
  std::string deep = "1 1m\n3 1m\n";
  for (int i = 0; i < 5000; ++i) deep += "lo to 1 times 1\n";
  CompiledProgram nested(deep + "lo to 3 times 2\nexit\n");
  EXPECT_NE(nested.parseError.find("program nested too deeply"), std::string::npos) << nested.parseError;
  // a label written nowhere before the loop
  CompiledProgram unknown("1 1m\nlo to 7 times 2\nexit\n");
  EXPECT_EQ(unknown.parseError, "Line 2:0-15 'lo to 7 times 2' Unknown label:7");
}

// Data-set files carry line markers: an error gives the physical line (where
// the caret goes) and the file and line the marker names.
TEST(PpgExpansionConstructs, ErrorsNameTheMarkedFileAndLine) {
  const std::string program =
      "# 1 \"/opt/pp/zgx\"\n"
      ";zgx\n"
      "# 1 \"/opt/pp/Avance.incl\" 1\n"
      ";Avance.incl\n"
      "1m rf #0\n"
      "# 3 \"/opt/pp/zgx\" 2\n"
      "1 ze\n"
      "# 1 \"mc_line 9 file /opt/pp/zgx exp. mc cmd. in line\"\n"
      "2 1m\n"
      "  1m ip1\n"
      "# 10 \"/opt/pp/zgx\"\n"
      "  1m )\n";
  const FileLoc where = errorLoc(program);
  EXPECT_EQ(where.first_line, 12);
  EXPECT_EQ(where.file, "/opt/pp/zgx");
  EXPECT_EQ(where.file_line, 10);
  Bseq seq;
  EXPECT_EQ(parseError(seq, program),
            "Line 12:5-6 ')' (/opt/pp/zgx line 10) : syntax error, unexpected ')', expecting NL\n");

  CompiledProgram include(program.substr(0, program.find("# 3")) + "exit\n");
  EXPECT_EQ(include.compileError, "Line 5:3-8 'rf #0' (/opt/pp/Avance.incl line 2) Unimplemented sequence command.");
  std::string expanded = program.substr(0, program.find("# 10")) + "exit\n";
  expanded.replace(expanded.find("1m rf #0"), 8, "1m");
  CompiledProgram expansion(expanded);
  EXPECT_EQ(expansion.compileError, "Line 10:5-8 'ip1' (/opt/pp/zgx line 9) Unimplemented sequence command.");
  // a marker whose lines would run past the largest line number names none
  const FileLoc beyond = errorLoc("# 2147483646 \"far\"\n\n\n1m )\n");
  EXPECT_EQ(beyond.first_line, 4);
  EXPECT_EQ(beyond.file_line, 0);
  // without markers nothing is added
  CompiledProgram plain("1m rf #0\nexit\n");
  EXPECT_EQ(plain.compileError, "Line 1:3-8 'rf #0' Unimplemented sequence command.");
}

// A whole data-set file as the spectrometer stores it: includes and mc already
// expanded, line markers left in. It parses raw and stops at the receiver's
// start, named in the program's own file.
TEST(PpgExpansionConstructs, AWholeDataSetFileParsesRaw) {
  const std::string program =
      "# 1 \"/opt/ts/pp/zgx\"\n"
      ";zgx\n"
      "# 1 \"/opt/ts/pp/De.incl\" 1\n"
      "define delay rde1\n"
      "\"rde1=de-de1\"\n"
      "# 9 \"/opt/ts/pp/zgx\" 2\n"
      "define list<frequency> fq1list = {sfo hz, 0.0, cnst30, -cnst30, 0}\n"
      "\"if (p50 > p14) DELTA5=p50-p14\"\n"
      "# 1 \"mc_line 14 file /opt/ts/pp/zgx exp. def. part of mc cmd. before ze\"\n"
      "define delay MCWRK\n"
      "define delay MCREST\n"
      "\"MCREST = 30m - 30m\"\n"
      "\"MCWRK = 0.333333*30m\"\n"
      "    dccorr\n"
      "# 14 \"/opt/ts/pp/zgx\"\n"
      "1 ze\n"
      "# 1 \"mc_line 15 file /opt/ts/pp/zgx exp. start label for mc cmd.\"\n"
      "2 MCWRK  * 2\n"
      "LBLF0, MCWRK\n"
      "  MCREST\n"
      "# 16 \"/opt/ts/pp/zgx\"\n"
      "  (d12 pl9 fq1list):f1\n"
      "  p1 ph1\n"
      "  (rde1 sync de1 adc ph31 syrec) \\n (1u 1u ph30:r):f1 (de)\n"
      "  d11 rcyc=2\n"
      "# 1 \"mc_line 20 file /opt/ts/pp/zgx exp. mc cmd. in line\"\n"
      "  MCWRK wr #0 if #0 zd ip1*2\n"
      "  MCWRK rf #0\n"
      "  lo to LBLF0 times td0\n"
      "# 21 \"/opt/ts/pp/zgx\"\n"
      "exit\n"
      "ph1=0 2 2 0 1 3 3 1\n"
      "ph30=0\n"
      "ph31=0 2 2 0 1 3 3 1\n"
      "ph3={{0}*6}^2\n";
  CompiledProgram run(program);
  ASSERT_EQ(run.parseError, "");
  EXPECT_EQ(run.compileError,
            "Line 35:0-36:0 'ph3 = { { 0 } * 6 } ^ 2 ' (/opt/ts/pp/zgx line 25) Unimplemented sequence command.");
  std::string withoutStep = program;
  withoutStep.erase(withoutStep.find("ph3="));
  CompiledProgram started(withoutStep);
  EXPECT_EQ(started.compileError, "Line 24:17-25 'adc ph31' (/opt/ts/pp/zgx line 18) Unimplemented sequence command.");
}

TEST(PpgExpansionConstructs, CompileStopsSayWhereAndWhy) {
  CompiledProgram definitions("define delay DELTA\n\"DELTA=1m\"\nph1=0 2\n");
  EXPECT_EQ(definitions.compileError,
            "Line 2:1-9 'DELTA = 1m' the program holds only definitions: no pulse, delay or acquisition to "
            "run (Compile stopped abnormally: 0)");
  CompiledProgram noExit("1m\n2m\n");
  EXPECT_EQ(noExit.compileError, "Line 2:0-2 '2m' the program ends without exit (Compile stopped abnormally: 0)");
  CompiledProgram decoupled("1m\n2m cpd2:f2\nexit\n");
  EXPECT_EQ(decoupled.compileError,
            "Line 2:3-7 'cpd2' decoupling (cpd2) is not simulated: the compile stops at this statement "
            "(Compile stopped abnormally: 3)");
}

}  // namespace
