// corpus_report run as built over a folder of its own: what it prints for each file
// and in its summary, and that nothing but its report reaches its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/BoundedChild.h"
#include "support/OutsideTools.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class CorpusReport : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  boundedchild::Outcome Report() const {
    return boundedchild::RunProgramInChild({{QV_CORPUS_REPORT_PATH, folder_.path()}, folder_.path(), {}});
  }
  testsupport::TempDir folder_;
};

// The line of the report that names the file.
std::string LineOf(const std::string& report, const std::string& name) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name + "\t", 0) == 0) return line;
  return "";
}

// The import names the place where the C preprocessor refuses a program; the report
// called the same refusal unlocated and let cpp's own messages through.
TEST_F(CorpusReport, PreprocessorRefusalsAreLocatedAsTheImportLocatesThem) {
  QV_REQUIRE_CPP();
  struct Case {
    const char* file;
    const char* text;
    const char* refusal;
  };
  const Case cases[] = {
      {"two_arguments",
       ";a macro given two arguments where it takes one\n#define X d1\n1 ze\n2 d1\n  p1 ph1\n"
       "  go=2 ph31 F1QF(caldel(d0, +in0), calph(ph1, +90))\nexit\nph1=0\nph31=0\n",
       "line 6: macro \"F1QF\" passed 2 arguments, but takes just 1"},
      {"unterminated_if", ";an #if without #endif\n#if 1\n1 ze\n2 d1\n  go=2 ph31\nexit\nph31=0\n",
       "line 2: unterminated #if"},
  };
  for (const Case& c : cases) Write(c.file, c.text);

  const boundedchild::Outcome outcome = Report();
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_NE(outcome.output.find("  refused: 2  unlocated: 0  "), std::string::npos) << outcome.output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string line = LineOf(outcome.output, c.file);
    EXPECT_NE(line.find(std::string("\tpulse program\trefused\tpreprocessing failed: ") + c.refusal), std::string::npos)
        << line;
    // The import column names the same place.
    EXPECT_NE(line.find(std::string("but it could not be preprocessed: ") + c.refusal), std::string::npos) << line;
  }
  // Two lines for the files, two of the summary: cpp's messages stay out.
  EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 4) << outcome.output;
  EXPECT_EQ(outcome.output.find("<stdin>"), std::string::npos) << outcome.output;
}

}  // namespace
