// Real third-party pulse programs: raw text and text run through the library's
// preprocessing, with small stand-ins for the include files the corpus lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/TempDir.h"
#include "CorpusDir.h"
#include "PpgParserSupport.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/OutsideTools.h"

namespace {

using namespace ppg_parse_test;
namespace fs = std::filesystem;

const std::string kCorpus = std::string(QV_CORPUS_DIR) + "/pulseprograms/";

std::vector<std::string> corpusPrograms() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kCorpus))
    if (entry.is_regular_file() && entry.path().extension() != ".incl") names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct QuietLog {
  DebugLevel saved = g_debug_level;
  QuietLog() { g_debug_level = ERROR; }
  ~QuietLog() { g_debug_level = saved; }
};

// Outcome of parsing and compiling one text: "" when the timeline is valid.
// Any failure must carry a line and a column.
std::string compileOutcome(Bseq& seq, Simulation& sim, const std::string& text, const std::string& name) {
  try {
    seq.parseString(text, name);
    seq.compile(sim);
    if (!sim.mutable_timeline().isValid()) return "invalid timeline";
    return "";
  } catch (const Loc_Error& e) {
    EXPECT_GE(e.loc().first_line, 0) << name;
    EXPECT_GE(e.loc().first_column, 0) << name;
    return std::string("located: ") + e.what();
  } catch (const std::exception& e) {
    return std::string("UNLOCATED: ") + e.what();
  }
}

TEST(PpgCorpus, RawProgramsFailAtTheirFirstPreprocessorLine) {
  QV_SKIP_WITHOUT_CORPUS();
  QuietLog quiet;
  const auto names = corpusPrograms();
  ASSERT_GE(names.size(), 14u);
  for (const std::string& name : names) {
    const std::string text = testsupport::ReadAll(kCorpus + name);
    Bseq seq;
    Simulation sim(1);
    const std::string outcome = compileOutcome(seq, sim, text, name);
    // Every corpus program still holds an #include: a located lexical error there.
    size_t line = 1;
    size_t at = 0;
    while (true) {
      const size_t eol = text.find('\n', at);
      if (text.compare(at, 1, "#") == 0) break;
      if (eol == std::string::npos) break;
      at = eol + 1;
      ++line;
    }
    ASSERT_EQ(outcome.rfind("located: ", 0), 0u) << name << ": " << outcome;
    const FileLoc where = errorLoc(text);
    EXPECT_EQ(where.first_line, static_cast<int32_t>(line)) << name;
    EXPECT_EQ(where.first_column, 0) << name;
    EXPECT_NE(outcome.find("preprocessor line"), std::string::npos) << outcome;
  }
}

// Include files the corpus does not carry, written for these tests.
const std::map<std::string, std::string> kStandIns = {
    {"Grad.incl", "#define UNBLKGRAD setnmr3|0\n#define BLKGRAD setnmr3^0\n"},
    {"Delay.incl",
     "define delay DELTA\ndefine delay DELTA1\ndefine delay DELTA2\n"
     "define delay TAU\ndefine delay TAU1\ndefine delay TAU2\n"},
    {"WS.incl",
     "subroutine setDecPower()\n{\n  4u\n}\n"
     "subroutine recoveryDelay()\n{\n  d1\n}\n"
     "subroutine ws()\n{\n  10u\n}\n"
     "subroutine acqu()\n{\n  gosc ph31\n}\n"},
};

class PreprocessedCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_SKIP_WITHOUT_CORPUS();
    QV_REQUIRE_CPP();
    for (const auto& [name, text] : kStandIns) testsupport::WriteAll(dir / name, text);
    testsupport::WriteAll(dir / "Avance.incl", testsupport::ReadAll(kCorpus + "Avance.incl"));
    for (const std::string& name : corpusPrograms())
      testsupport::WriteAll(dir / name, testsupport::ReadAll(kCorpus + name));
    QuietLog quiet;
    ASSERT_TRUE(lib.AddSequenceDir(dir.path(), "corpus", false));
  }
  std::string text(const std::string& name) {
    QuietLog quiet;
    return lib.GetObjectText("corpus/" + name, true);
  }

  testsupport::TempDir dir;
  ObjectLibrary lib;
};

// Where each preprocessed program stops: the line of the preprocessed text,
// then the program's own file (DIR/name) and line.
const std::map<std::string, std::string> kOutcomes = {
    {"apt", "located: Line 53:6-10 'cpd2' (DIR/apt line 24) decoupling (cpd2) is not simulated"},
    // d9 is unset, so 1 s: the "d9 > 1m" block runs
    {"asap_cosy", "located: Line 77:8-17 'setnmr3|0' (DIR/asap_cosy line 40) Unimplemented sequence command."},
    {"cosygpqf", "located: Line 59:6-15 'setnmr3|0' (DIR/cosygpqf line 29) Unimplemented sequence command."},
    {"dept135", "located: Line 67:6-8 'do' (DIR/dept135 line 31) decoupling (do) is not simulated"},
    // heteronuclear: a one-spin system has no level for f2
    {"hmbcgplpndqf", "located: Line 67:2-4 'p3 ' (DIR/hmbcgplpndqf line 37) no power level for RF channel f2"},
    {"hsqcetgp", "located: Line 85:5-7 'do' (DIR/hsqcetgp line 48) decoupling (do) is not simulated"},
    {"ineptrd", "located: Line 53:6-8 'do' (DIR/ineptrd line 24) decoupling (do) is not simulated"},
    {"mlevph", "located: Line 101:5-15 'mc #0 to 2 ' (DIR/mlevph line 65) Unimplemented sequence command."},
    // ph1 is defined only under ES or WG
    {"mod_zg", "located: Line 70:6-9 'ph1' (DIR/mod_zg line 23) Undefined phase program:ph1"},
    {"selgpse", "located: Line 59:0-12 'baseopt_echo' (DIR/selgpse line 29) Unimplemented sequence command."},
    // the list's file name comes from the acquisition parameter VDLIST
    {"t1ir", "located: Line 44:27-36 '< $ VDLIST >' (DIR/t1ir line 15) list file name is empty"},
    {"zg", "located: Line 52:6-16 'mc #0 to 2 ' (DIR/zg line 23) Unimplemented sequence command."},
    {"zgesgp",
     "located: Line 19:0-25 'prosol relations = < triple >' (DIR/zgesgp line 15) Unimplemented sequence command."},
    {"zgpr", "located: Line 53:5-7 'cw' (DIR/zgpr line 24) decoupling (cw) is not simulated"},
};

TEST_F(PreprocessedCorpus, EveryProgramParsesAndStopsWhereExpected) {
  QuietLog quiet;
  for (const std::string& name : corpusPrograms()) {
    const std::string program = text(name);
    Bseq seq;
    EXPECT_EQ(parseError(seq, program), "") << name;
    Simulation sim(1);
    std::string outcome = compileOutcome(seq, sim, program, name);
    const std::string folder = (fs::path(dir.path()) / "").string();
    for (size_t at; (at = outcome.find(folder)) != std::string::npos;) outcome.replace(at, folder.size(), "DIR/");
    const auto expected = kOutcomes.find(name);
    ASSERT_NE(expected, kOutcomes.end()) << name << ": " << outcome;
    EXPECT_EQ(outcome.rfind(expected->second, 0), 0u) << name << ": " << outcome;
  }
}

// mc is a placeholder that refuses to compile; without that clause the rest of
// zg is covered, and its numbers can be checked by hand.
TEST_F(PreprocessedCorpus, ZgWithoutItsMcClauseCompilesToEightScans) {
  QuietLog quiet;
  std::string program = text("zg");
  const size_t mc = program.find("mc #0 to 2");
  ASSERT_NE(mc, std::string::npos);
  program.replace(mc, std::string("mc #0 to 2").size(), "");
  Bseq seq;
  ASSERT_EQ(parseError(seq, program), "");
  setVar(seq, "ns", VAR_LOOPCOUNTER, 8);
  setVar(seq, "d1", VAR_DELAY, 2e-3);
  setVar(seq, "p1", VAR_PULSE, 10e-6);
  Simulation sim(1);
  ASSERT_NO_THROW(seq.compile(sim));
  const Timeline& tl = sim.mutable_timeline();
  ASSERT_TRUE(tl.isValid());
  // one frame per scan (ns = 8, the ph31 cycle length), then the closing 30m
  ASSERT_EQ(tl.numFrames(), 9u);
  const uint64_t scan = tl.frameTicks(1);
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(tl.frameTicks(k), scan) << k;
  EXPECT_EQ(tl.frameTicks(8), 30000000u);
  // each scan: 30m, d1, p1 and the acquisition
  EXPECT_GT(scan, 30000000u + 2000000u + 10000u);
  EXPECT_EQ(tl.totalTicks(), 8 * scan + 30000000);
  // the receiver follows ph31 = 0 2 2 0 1 3 3 1 (quarter turns)
  const int ph31[] = {0, 2, 2, 0, 1, 3, 3, 1};
  for (size_t k = 0; k < 8; ++k) {
    const std::complex<double> expected = std::polar(1.0, ph31[k] * M_PI / 2);
    EXPECT_NEAR(std::abs(tl.framePhase(k) - expected), 0.0, 1e-12) << k;
  }
  // acqt0 = -p1*2/3.1416 was assigned when the program ran
  EXPECT_NEAR(getVar(seq, "acqt0", VAR_DELAY), -getVar(seq, "p1", VAR_PULSE) * 2 / 3.1416, 1e-15);
}

// A real program reading J12 through cnst2 follows the coupling: the system's
// coupling changes and the next timeline is shorter, with no word of cnst2 unset.
TEST_F(PreprocessedCorpus, HmbcFollowsTheCouplingItReadsThroughCnst2) {
  std::string program = text("hmbcgplpndqf");
  const size_t mc = program.find("mc #0 to 2");
  ASSERT_NE(mc, std::string::npos);
  program.erase(mc, program.find('\n', mc) - mc);
  // and the gradient amplifier's blanking, which is not simulated either
  for (const std::string blanking : {"setnmr3|0", "setnmr3^0"})
    for (size_t at; (at = program.find(blanking)) != std::string::npos;) program.erase(at, blanking.size());
  auto seq = std::make_shared<Bseq>();
  Simulation sim(2);
  std::string parsed;
  bool valid[2] = {false, false};
  uint64_t ticks[2] = {0, 0};
  std::string logged;
  {
    testsupport::LogCapture log;
    parsed = parseError(*seq, program);
    sim.setJCoupling(0, 1, 5);
    sim.setSequence(seq, false);
    valid[0] = sim.timeline().isValid();
    ticks[0] = sim.timeline().totalTicks();
    sim.setJCoupling(0, 1, 10);
    valid[1] = sim.timeline().isValid();
    ticks[1] = sim.timeline().totalTicks();
    logged = log.Text();
  }
  ASSERT_EQ(parsed, "");
  ASSERT_TRUE(valid[0] && valid[1]) << seq->failure();
  EXPECT_TRUE(seq->dependent_vars().count("J12"));
  // each d2 = 1/(2 J) lasts 100 ms at 5 Hz and 50 ms at 10 Hz
  EXPECT_LT(ticks[1], ticks[0]);
  EXPECT_EQ((ticks[0] - ticks[1]) % 50000000u, 0u) << ticks[0] << " " << ticks[1];
  EXPECT_EQ(logged.find("unset variable 'cnst2'"), std::string::npos) << logged;
}

}  // namespace
