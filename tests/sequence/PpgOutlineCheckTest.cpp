// Checking a program without keeping it (what an import does) must give the
// answer the full parse gives: the same message at the same place, or none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CorpusDir.h"
#include "PpgParserSupport.h"
#include "foundation/debugx.h"
#include "library/ObjectLibraryThing.h"
#include "library/Sequence.h"
#include "support/FileText.h"

namespace {

using namespace ppg_parse_test;

std::string fullParseOutcome(const std::string& text) {
  Bseq seq;
  try {
    seq.parseString(text, "prog");
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

void expectCheckMatchesParse(const std::string& text, const std::string& what) {
  EXPECT_EQ(Bseq::checkText(text, "prog"), fullParseOutcome(text)) << what << ":\n" << text.substr(0, 400);
}

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

struct QuietParse {
  DebugLevel saved = g_debug_level;
  QuietParse() { g_debug_level = ERROR; }
  ~QuietParse() { g_debug_level = saved; }
};

TEST(PpgOutlineCheck, AnswersAsTheFullParseDoes) {
  QuietParse quiet;
  const std::string deep = "d1*" + std::string(40, '(') + "2" + std::string(40, ')');
  const std::vector<std::string> programs = {
      // runs of simple statements around labels, loops and acquisitions
      "1 ze\n" + repeated("  p1 ph1\n  d1\n", 50) + "  go=1 ph31\n  lo to 1 times 4\nph1=0 1 2 3\nph31=0 1 2 3\nexit\n",
      "1 ze\n2 d1 pl1:f1\n" + repeated("  p1:f1\n  d2\n", 20) + "  lo to 2 times 3\n" + repeated("  d1\n", 20) +
          "  lo to 1 times 2\nexit\n",
      // a jump back into a loop already closed
      "1 ze\n2 p1\n  d1\n3 p2\n  d2\n  lo to 3 times 2\n  d3\n  lo to 2 times 2\n  lo to 1 times 2\nexit\n",
      // blocks, groups, subroutines and conditions between the runs
      "subroutine wait(delay a)\n{\n  a\n  a\n}\n" + repeated("  p1\n", 10) + "subr wait(d1)\n  (p1 ph1):f1\n" +
          repeated("  d1\n", 10) + "if (d1 > 0) {\n  p2\n  p2\n}\nexit\n",
      // a deeper expression in the middle of a run, and a deepest one at its end
      repeated("  p1\n", 5) + "  " + deep + "\n" + repeated("  d1\n", 5) + "  " + deep + "\nexit\n",
      // errors after long runs
      repeated("  p1\n", 200) + "  lo to 7 times 2\n",
      repeated("  d1\n", 200) + "  p1 ph9 9\n",
      repeated("  p1\n", 200) + "\"d1=" + std::string(3000, '(') + "1" + std::string(3000, ')') + "\"\n",
      repeated("  p1\n", 100) + "1 d1\n" + repeated("  p1\n", 100) + "1 d1\n",
      repeated("  p1\n", 100) + "  lo to 1 times 2\n1 d1\n",
  };
  for (size_t i = 0; i < programs.size(); ++i) expectCheckMatchesParse(programs[i], "program " + std::to_string(i));
}

TEST(PpgOutlineCheck, AnswersAsTheFullParseDoesForShippedPrograms) {
  QuietParse quiet;
  std::ifstream shipped(QV_SOURCE_DIR "/x/resources/ppgseqs.json");
  const json records = json::parse(shipped);
  ASSERT_FALSE(records.empty());
  for (const json& record : records)
    expectCheckMatchesParse(jsonarray_to_string(record.at("ppg")), record.value("name", std::string("?")));
}

TEST(PpgOutlineCheck, AnswersAsTheFullParseDoesForRealPrograms) {
  QV_SKIP_WITHOUT_CORPUS();
  QuietParse quiet;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_test::corpusDir() + "/pulseprograms")) {
    const std::string text = testsupport::ReadAll(entry.path());
    // Raw, they stop at their first include; without the lines a preprocessor
    // would handle, they run on into the grammar.
    expectCheckMatchesParse(text, entry.path().filename());
    std::string body;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind('#', 0) != 0) body += line + "\n";
    expectCheckMatchesParse(body, entry.path().filename().string() + " without preprocessor lines");
  }
}

// The import's classification goes through the check: a long program keeps
// nothing of its lines, and a failure comes back located.
TEST(PpgOutlineCheck, ProgramTextIsCheckedThroughTheRegisteredChecker) {
  registerSequenceKind();
  const std::string text = "1 ze\n" + repeated("  p1\n  d1\n", 100000) + "  lo to 1 times 2\nexit\n";
  EXPECT_EQ(Sequence::checkProgramText(text, "long"), std::optional<std::string>(""));
  const std::optional<std::string> failure = Sequence::checkProgramText("  p1\n  p1 ph1 )\n", "bad");
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->find("Line 2:"), std::string::npos) << *failure;
}

}  // namespace
