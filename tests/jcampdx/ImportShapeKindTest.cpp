// Files offered for import are read by the real shape reader: shape files whose
// DATA TYPE says something else are pulses, and a refusal keeps where the reader
// failed.
#include <gtest/gtest.h>

#include "CorpusDir.h"
#include "foundation/debugx.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ImportOffer.h"
#include "library/ObjectLibrary.h"
#include "support/FileText.h"
#include "support/LogCapture.h"

namespace {

class ImportShapeKindTest : public ::testing::Test {
 protected:
  ImportShapeKindTest() { library.RegisterPulseClass<ShapedPulse>(); }
  // The refusal's text, or "" when the text is offered.
  std::string refusal(const std::string& text) {
    const DebugLevel saved = g_debug_level;
    g_debug_level = ERROR;
    std::string why;
    try {
      offer = offerImportText(library, text, "file", "");
    } catch (const ImportRefused& e) {
      why = e.what();
    }
    g_debug_level = saved;
    return why;
  }
  static std::string readCorpus(const std::string& relative) {
    return testsupport::ReadAll(corpus_test::corpusDir() + "/" + relative);
  }
  // The number of points of the offered pulse.
  size_t offeredPoints() const {
    ShapedPulse pulse;
    pulse.from_json(offer.record);
    return static_cast<size_t>(pulse.data().size());
  }

  ObjectLibrary library;
  ImportOffer offer;
};

// Real shape files, their DATA TYPE changed to what some generators write.
TEST_F(ImportShapeKindTest, CorpusShapesWithAnotherDataTypeArePulses) {
  QV_SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* file;
    const char* datatype_line;
    size_t points;
  };
  const Case cases[] = {
      {"shapes/TanhTan_AHP1", "##DATA TYPE= Shape Data", 500},
      {"shapes/OPERA-20", "##DATA TYPE= Shape Data", 710},
      {"shapes/bibop_20kHz_10pc_pulse235_prosol.bruker", "##DATA TYPE= Shape Data", 235},
      {"shapes/Crp60,1,20.1", "##DATATYPE= ", 1000},
  };
  for (const Case& c : cases) {
    const std::string original = readCorpus(c.file);
    const size_t at = original.find(c.datatype_line);
    ASSERT_NE(at, std::string::npos) << c.file;
    for (const char* datatype : {"Parameter Values", "Pulse", "Simulation", "NMR SPECTRUM"}) {
      SCOPED_TRACE(std::string(c.file) + ": " + datatype);
      std::string text = original;
      const size_t end = text.find('\n', at);
      text.replace(at, end - at, std::string("##DATA TYPE= ") + datatype);
      ASSERT_EQ(refusal(text), "");
      EXPECT_EQ(offer.kind, ObjectLibraryThing::OBJ_PULSE);
      EXPECT_EQ(offeredPoints(), c.points);
    }
  }
}

TEST_F(ImportShapeKindTest, RefusalsKeepTheReadersLocatedReason) {
  struct Case {
    std::string text;
    std::vector<std::string> parts;  // each in the refusal
  };
  const Case cases[] = {
      {"<<<<<<< HEAD\n{\"name\":\"W\",\"project\":{\"Tick\":1}}\n=======\n{\"name\":\"W\",\"project\":{}}\n>>>>>>> "
       "theirs\n",
       {"it is not a workspace, sequence, pulse program or pulse shape file (as a pulse shape, Line:1",
        "merge-conflict marker '<<<<<<< HEAD'"}},
      {"##TITLE= p\n##PEAK TABLE= (XY..XY)\n100, 0\n50, 0\n##END=\n",
       {"neither a pulse shape nor a spectrum", "no DATA TYPE and no $SHAPE_ records"}},
      {"##TITLE= p\n##DATA TYPE= Parameter Values\n##$SHAPE_EXMODE= Excitation\n##END=\n",
       {"it was taken for a JCAMP-DX pulse shape ($SHAPE_ records on line 3), but it does not read as one"}},
      // The offer and the reader count lines alike, blank ones too.
      {"# INTEGRAL 0.4\n\n\n\n0 100 1\n0 nan 1\n",
       {"it was taken for a Varian RF shape (2 of its 2 lines that are no \"#\" comment are rows of numbers, the "
        "first on line 5), but it does not read as one: Line:6 error: number not finite: 'nan'"}},
      {"##TITLE= p\n##DATA TYPE= Shape Data\n\n##$SHAPE_INTEGFAC= abc\n##XYPOINTS=(XY..XY)\n100, 0\n##END=\n",
       {"it was taken for a JCAMP-DX pulse shape ($SHAPE_ records on line 4), but it does not read as one: Line:4 "
        "error: $SHAPE_INTEGFAC is not a finite number"}},
      // Lines before "##TITLE=" are lines of the file: the reader's location counts them too.
      {"\r\n\r\n##TITLE= p\n##DATA TYPE= Shape Data\n##$SHAPE_INTEGFAC= abc\n##XYPOINTS=(XY..XY)\n100, 0\n##END=\n",
       {"($SHAPE_ records on line 5), but it does not read as one: Line:5 error: $SHAPE_INTEGFAC is not a finite "
        "number"}},
      {"\n\n##TITLE= p\n##DATA TYPE= Shape Data\n##XYPOINTS=(XY..XY)\n100, 0\n50\n##END=\n",
       {"(DATA TYPE= Shape Data on line 4), but it does not read as one: Line:7:0^64 error: cp='5'(53) unpaired "
        "value in (XY..XY) table: 50"}},
      {"  ##TITLE= p\n##DATA TYPE= Shape Data\n##XYPOINTS=(XY..XY)\n100, 0\n50\n##END=\n",
       {"but it does not read as one: Line:5:0^64 error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string why = refusal(c.text);
    for (const std::string& part : c.parts) EXPECT_NE(why.find(part), std::string::npos) << why;
  }
}

// Lines before "##TITLE=" are lines of the file: what the reader logs of an offered
// shape, warnings and refusals alike, counts them as the refusal shown does.
TEST_F(ImportShapeKindTest, TheLogNamesTheLinesOfTheFile) {
  struct Case {
    std::string text;
    std::string refusal;               // a part of it; empty when the text is offered
    std::vector<std::string> logged;   // each in the log
    std::vector<std::string> unmoved;  // the reader's own places, in none of its lines
  };
  const std::string shape = "##TITLE= p\n##DATA TYPE= Shape Data\n##XYPOINTS=(XY..XY)\n100, 0\n";
  const Case cases[] = {
      {"\n\n\n" + shape + "##END=\n",
       "",
       {"WARN:", "jcamp pulse 'file': Line:9:0^72 warn:", "missing required core label: 'JCAMPDX'"},
       {"Line:6:"}},
      // An error in a header record is shown as a warning, on one line.
      {"\r\n\r\n" + shape + "##NTUPLES= NMR\n##END=\n",
       "",
       {"jcamp pulse 'file': Line:7:11^77 error: cp='N'(78) incomplete ldr parse\033[m\n"},
       {"Line:5:"}},
      // The file's byte that the message quotes shows escaped.
      {"\r\n\r\n" + shape + "##NTUPLES= \x1b\xff\n##END=\n",
       "",
       {"jcamp pulse 'file': \"Line:7:11^77 error: cp='\\u001b'"},
       {"\x1b\xff", "Line:5:"}},
      {"\r\n\r\n" + shape + "##ORIGIN= a\n##ORIGIN= b\n##END=\n",
       "",
       {"jcamp pulse 'file': Line:8:0^78 warn: cp='#'(35) duplicate record: 'ORIGIN'\033[m\n"},
       {"Line:6:"}},
      {"\n\n" + shape + "50\n##END=\n",
       "Line:7:0^64 error: cp='5'(53) unpaired value in (XY..XY) table: 50",
       {"jcamp pulse data invalid:Line:7:0^64 error: cp='5'(53) unpaired value"},
       {"Line:5:"}},
      {"\n\n##TITLE= p\n##DATA TYPE= Shape Data\n##$SHAPE_INTEGFAC= abc\n##XYPOINTS=(XY..XY)\n100, 0\n##END=\n",
       "Line:5 error: $SHAPE_INTEGFAC is not a finite number",
       {"jcamp pulse 'file': Line:5 error: $SHAPE_INTEGFAC is not a finite number"},
       {"Line:3 "}},
      // With nothing before "##TITLE=", the reader's places are the file's.
      {shape + "##END=\n", "", {"jcamp pulse 'file': Line:6:0^69 warn:"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testsupport::LogCapture log;
    std::string why;
    try {
      offerImportText(library, c.text, "file", "");
    } catch (const ImportRefused& e) {
      why = e.what();
    }
    const std::string logged = log.Text();
    if (c.refusal.empty())
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    for (const std::string& part : c.logged) EXPECT_NE(logged.find(part), std::string::npos) << logged;
    for (const std::string& place : c.unmoved) EXPECT_EQ(logged.find(place), std::string::npos) << logged;
  }
}

}  // namespace
