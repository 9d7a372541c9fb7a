// File > Import with the program's own readers: the kind is decided from the
// content before any reader runs, so that neither a spectrum nor a pulse
// program is ever stored as a pulse, and real shapes are never refused as
// something they are not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "CorpusDir.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ImportKind.h"
#include "library/ImportOffer.h"
#include "library/ObjectLibrary.h"
#include "sequence/SequenceTable.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class ImportKindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SequenceTable::registerKind();
    library.RegisterPulseClass<ShapedPulse>();
    saved_level = g_debug_level;
    g_debug_level = static_cast<DebugLevel>(-1);
  }
  void TearDown() override { g_debug_level = saved_level; }

  // The refusal's text, or "" when the text is offered (then in offer).
  std::string refusal(const std::string& text) {
    offer = {};
    try {
      offer = offerImportText(library, text, "file", dir.string());
      return "";
    } catch (const ImportRefused& e) {
      return e.what();
    }
  }
  std::string fileRefusal(const fs::path& path) {
    offer = {};
    try {
      offer = offerImportFile(library, path.string());
      return "";
    } catch (const ImportRefused& e) {
      return e.what();
    }
  }

  ObjectLibrary library;
  ImportOffer offer;
  DebugLevel saved_level = WARN;
  testsupport::TempDir temp;
  fs::path dir = temp.path();
};

// The kind comes from the content before any reader runs: shapes that say
// nothing of being shapes still are, odd RF lines do not make a table something
// else, and neither a spectrum nor a program ever becomes a pulse.
TEST_F(ImportKindTest, KindIsDecidedBeforeAnyReaderRuns) {
  std::string generator =
      "##TITLE=auto\n##------------Pulse PARAMETERS -----------\n##Carrier  = 0.00 ppm\n##XYPOINTS= (XY..XY)\n";
  for (int i = 0; i < 500; ++i) generator += "100.0, " + std::to_string(i % 360) + ".0\n";
  generator += "##END=\n";
  struct Case {
    std::string text;
    ObjectLibraryThing::ObjectType kind;  // OBJ_NONE: refused, or anything but a pulse
  };
  const Case cases[] = {
      {generator, ObjectLibraryThing::OBJ_PULSE},
      {"##TITLE= y\n##$SHAPE_TOTROT= 90\n##XYDATA=(X++(Y..Y))\n0 100 50\n##END=\n", ObjectLibraryThing::OBJ_PULSE},
      {"# TYPE selective\n0.0 1023.0 1.0\n0.0 1023.0 1.0 end\n180 -512 1\nsee the manual\n",
       ObjectLibraryThing::OBJ_PULSE},
      {";zg\n1 ze\n2 30m\n  d1\n  p1 ph1\n  go=2 ph31\n  30m mc #0 to 2 F0(zd)\nexit\nph1=0 2\nph31=0 2\n",
       ObjectLibraryThing::OBJ_NONE},
      {"1 ze\n2 30m\n3 30m\n4 30m\n  d1\nexit\n", ObjectLibraryThing::OBJ_PPG},
      {"##TITLE= s\n##DATA TYPE= NMR SPECTRUM\n##XYPOINTS=(XY..XY)\n100, 0\n##END=\n", ObjectLibraryThing::OBJ_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 120));
    offer = {};
    const std::string why = refusal(c.text);
    if (c.kind == ObjectLibraryThing::OBJ_NONE) {
      EXPECT_NE(offer.kind, ObjectLibraryThing::OBJ_PULSE) << why;
    } else {
      EXPECT_EQ(why, "");
      EXPECT_EQ(offer.kind, c.kind);
    }
  }
}

// Every corpus file is offered as what it is, or refused as that: shapes and RF
// files as pulses, spectra refused as spectra, programs as programs; hard.RF
// with a line of words after its numbers still comes in, its line named.
TEST_F(ImportKindTest, CorpusFilesAreOfferedAsWhatTheyAre) {
  QV_SKIP_WITHOUT_CORPUS();
  for (const auto& entry : fs::recursive_directory_iterator(corpus_test::corpusDir())) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
    const std::string folder = entry.path().parent_path().filename();
    SCOPED_TRACE(entry.path().string());
    const std::string why = fileRefusal(entry.path());
    if (folder == "shapes" || folder == "rf") {
      EXPECT_EQ(why, "");
      EXPECT_EQ(offer.kind, ObjectLibraryThing::OBJ_PULSE);
    } else if (folder == "jcampdx") {
      EXPECT_EQ(why.rfind("it is a JCAMP-DX ", 0), 0u) << why;
    } else if (entry.path().extension() == ".incl") {
      EXPECT_EQ(why, "it is not a workspace, sequence, pulse program or pulse shape file");  // macros only
    } else if (!why.empty()) {
      EXPECT_EQ(why.rfind("it was taken for a pulse program", 0), 0u) << why;
      // The line named as a statement is one: an include before it is none.
      const std::string prefix = "it was taken for a pulse program (line ";
      if (why.rfind(prefix, 0) == 0) {
        std::ifstream in(entry.path());
        std::string line;
        for (int number = std::stoi(why.substr(prefix.size())); number > 0; --number) std::getline(in, line);
        EXPECT_EQ(line.substr(line.find_first_not_of(" \t")).rfind("#", 0), std::string::npos) << why << ": " << line;
      }
    } else {
      EXPECT_EQ(offer.kind, ObjectLibraryThing::OBJ_PPG);
    }
  }
  std::string hard;
  ASSERT_TRUE(readFileString(corpus_test::corpusDir() + "/rf/hard.RF", hard));
  fs::create_directories(dir);
  std::ofstream(dir / "hard.RF") << hard << "0.0 1023.0 1.0 end\n";
  g_debug_level = WARN;
  testing::internal::CaptureStdout();
  const std::string why = fileRefusal(dir / "hard.RF");
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(why, "");
  EXPECT_EQ(offer.kind, ObjectLibraryThing::OBJ_PULSE);
  // Words after a data line's numbers are ignored without a word in the log.
  EXPECT_EQ(log.find("text after the numbers ignored"), std::string::npos) << log;
  ShapedPulse pulse;
  pulse.from_json(offer.record);
  EXPECT_EQ(pulse.data().size(), 9);
}

}  // namespace

// Each refusal says what the file was taken for and why.
TEST_F(ImportKindTest, RefusalsSayWhatTheFileWasTakenFor) {
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"# table\n90 1023 1\n0 0 1\n" + std::string(100, '5') + " 1\n",
       "it was taken for a Varian RF shape (3 of its 3 lines that are no \"#\" comment are rows of numbers, the first "
       "on line 2), but it does not read as one: Line:4 error: line longer than 80 bytes (102)"},
      {";a one-pulse experiment\n1 ze\n  d1 )\nexit\n",
       "it was taken for a pulse program (line 2 reads as a statement), but it does not parse: Line 3:"},
      {"Shopping list: eggs, milk\n", "it is not a workspace, sequence, pulse program or pulse shape file"},
      {"##TITLE= IR\n##DATA TYPE= INFRARED SPECTRUM\n##XYPOINTS=(XY..XY)\n1, 2\n##END=\n",
       "it is a JCAMP-DX spectrum (DATA TYPE= INFRARED SPECTRUM), not a pulse shape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string why = refusal(c.text);
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
  }
}
