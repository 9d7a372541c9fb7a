// corpus_report run as built over a folder of its own: what it prints for each file
// and in its summary, and that nothing but its report reaches its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/BoundedChild.h"
#include "support/OutsideTools.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The programs lie two levels below the test's folder, so that what "../../x" names
// from there stays inside it; the report's temporary folder is the test's too.
class CorpusReport : public ::testing::Test {
 protected:
  CorpusReport() {
    fs::create_directories(programs_);
    fs::create_directories(tmp_);
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(programs_ / name, std::ios::binary) << text;
  }
  boundedchild::Outcome Report() const {
    return boundedchild::RunProgramInChild(
        {{QV_CORPUS_REPORT_PATH, programs_.string()}, folder_.path(), {"TMPDIR=" + tmp_.string()}});
  }
  testsupport::TempDir folder_;
  const fs::path programs_ = folder_ / "corpus/programs";
  const fs::path tmp_ = folder_ / "tmp";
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

// A missing include is stood in inside the report's own temporary folder only: an
// absolute name, or one climbing out with "..", once made its file (and folders)
// wherever the program pointed and left it there.
TEST_F(CorpusReport, IncludesLeavingTheStandInFolderAreNotStoodIn) {
  QV_REQUIRE_CPP();
  // From the stand-in folder, one below tmp/, "../../x.incl" names x.incl here, as it
  // does from the programs' folder.
  std::string long_name = folder_ / "outside";
  for (int i = 0; i < 5; ++i) long_name += "/" + std::string(250, 'l');
  struct Case {
    const char* file;
    std::string include;
    std::string note;  // in its line
  };
  const std::string outside = " [include outside the program's folders not stood in: ";
  const Case cases[] = {
      {"absolute", folder_ / "outside/x.incl", outside + (folder_ / "outside/x.incl") + "]"},
      {"climbing", "../../x.incl", outside + "../../x.incl]"},
      {"long", long_name, outside + long_name.substr(0, 1024) + "...]"},
      // A ".." that stays inside is stood in as any other name.
      {"inside", "inc/../inc/inside.incl", " [missing includes read as empty: inc/../inc/inside.incl]"},
  };
  for (const Case& c : cases) Write(c.file, "#include \"" + c.include + "\"\n1 ze\n2 d1\n  go=2 ph31\nexit\nph31=0\n");

  const boundedchild::Outcome outcome = Report();
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string line = LineOf(outcome.output, c.file);
    EXPECT_NE(line.find(c.note), std::string::npos) << line;
    // Not stood in, the include is refused as the import refuses it; stood in, the program reads on.
    const std::string start = std::string(c.file) == "inside"
                                  ? "\tpulse program\tloaded\tcompiled, "
                                  : "\tpulse program\trefused\tpreprocessing failed: line 1: includes ";
    EXPECT_EQ(line.rfind(c.file + start, 0), 0u) << line;
  }
  // Nothing made outside the report's temporary folder, and that emptied again.
  std::vector<std::string> present;
  for (const auto& entry : fs::recursive_directory_iterator(folder_.path()))
    present.push_back(fs::relative(entry.path(), folder_.path()).generic_string());
  std::sort(present.begin(), present.end());
  const std::vector<std::string> expected = {"corpus",
                                             "corpus/programs",
                                             "corpus/programs/absolute",
                                             "corpus/programs/climbing",
                                             "corpus/programs/inside",
                                             "corpus/programs/long",
                                             "tmp"};
  EXPECT_EQ(present, expected);
}

// A stand-in that cannot be made (its folder a stand-in file already, or a name too
// long for the system) leaves its include missing; the report once ended there.
TEST_F(CorpusReport, StandInsThatCannotBeMadeLeaveTheirIncludeMissing) {
  QV_REQUIRE_CPP();
  const std::string too_long(300, 'l');
  Write("clash", "#include \"a\"\n#include \"a/b.incl\"\n1 ze\nexit\n");
  Write("too_long", "#include \"" + too_long + "\"\n1 ze\nexit\n");

  const boundedchild::Outcome outcome = Report();
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
  EXPECT_EQ(
      LineOf(outcome.output, "clash")
          .rfind("clash\tpulse program\trefused\tpreprocessing failed: line 2: a/b.incl: No such file or directory "
                 "[missing includes read as empty: a]\t",
                 0),
      0u)
      << outcome.output;
  EXPECT_EQ(LineOf(outcome.output, "too_long")
                .rfind("too_long\tpulse program\trefused\tpreprocessing failed: line 1: " + too_long + ": ", 0),
            0u)
      << outcome.output;
}

}  // namespace
