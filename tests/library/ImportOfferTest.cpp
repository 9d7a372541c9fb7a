#include <sys/stat.h>
#include <unistd.h>

#include "support/OutsideTools.h"
#include "library/FakeSequenceKinds.h"
#include "library/ImportOffer.h"
#include "library/LibraryFixture.h"

namespace {

using library_test::LibraryTest;
using library_test::QuietLog;
using testsupport::WriteAll;

class ImportOfferTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    test_kinds::registerFakeKinds();
  }
  // The refusal's text, or "" when the file is offered.
  std::string refusal(const std::string& text, const std::string& file = "file") {
    QuietLog quiet;
    try {
      offer = offerImportText(lib, text, file, dir.path());
      return "";
    } catch (const ImportRefused& e) {
      return e.what();
    }
  }
  std::string fileRefusal(const std::string& path) {
    QuietLog quiet;
    try {
      offer = offerImportFile(lib, path);
      return "";
    } catch (const ImportRefused& e) {
      return e.what();
    }
  }
  ImportOffer offer;
};

TEST_F(ImportOfferTest, EachKindIsRecognisedByItsContent) {
  struct Case {
    const char* file;
    const char* text;
    ObjectLibraryThing::ObjectType kind;
    const char* proposed;
  };
  const Case cases[] = {
      {"w.qvw", R"({"name":"Echo","project":{"Sequence":"User/X"}})", ObjectLibraryThing::OBJ_PROJECT, "Echo"},
      {"t.json", "\xEF\xBB\xBF\n  {\"table\":[],\"name\":\"\"}", ObjectLibraryThing::OBJ_TABLE, "t.json"},
      {"p.json", R"({"name":"P","ppg":["d1","go"]})", ObjectLibraryThing::OBJ_PPG, "P"},
      {"s.json", R"({"name":"S","pulse":{"data":"x"}})", ObjectLibraryThing::OBJ_PULSE, "S"},
      {"shape.jdx", "##TITLE= s\n##DATA TYPE= Shape Data\n##XYPOINTS= (XY..XY)\n100, 0\n##END=\n",
       ObjectLibraryThing::OBJ_PULSE, "shape.jdx"},
      // Bruker writes an empty DATATYPE; its shape parameters tell.
      {"Rect.1", "##TITLE= \n##DATATYPE= \n##$SHAPE_EXMODE= Excitation\n##END=\n", ObjectLibraryThing::OBJ_PULSE,
       "Rect.1"},
      {"hard.RF", "0.0 1023.0 1\n# end of table\n", ObjectLibraryThing::OBJ_PULSE, "hard.RF"},
      {"zg", ";one pulse\n1 ze\n2 d1\n# 12 \"zg\"\n  go=2\n", ObjectLibraryThing::OBJ_PPG, "zg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(refusal(c.text, c.file), "");
    EXPECT_EQ(offer.kind, c.kind);
    EXPECT_EQ(offer.proposed_name, c.proposed);
    EXPECT_TRUE(offer.record.is_object());
  }
  // A program is offered as the record that holds its text unchanged.
  ASSERT_EQ(refusal("1 ze\nd1\n", "prog"), "");
  EXPECT_EQ(jsonarray_to_string(offer.record.at("ppg")), "1 ze\nd1\n");
  EXPECT_EQ(offer.record.at("type"), 3);
  EXPECT_EQ(offer.record.at("groups"), json::array({"User"}));
}

TEST_F(ImportOfferTest, RefusalsSayWhyAndWhere) {
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"{\n  \"name\": x\n}", "it is not valid JSON: line 2, column 11: syntax error"},
      {"[1, 2, 3]", "it is JSON, but not a workspace, sequence or pulse record"},
      {R"({"colour":"red"})", "it is JSON, but not a workspace, sequence or pulse record"},
      {R"({"name":"B","ppg":["d1 {"]})", "Line 1:0-1 '{' syntax error"},
      {R"({"name":"T","type":2,"bad":1})", "its sequence is not valid: Invalid SequenceTable"},
      {"##TITLE= IR\n##DATA TYPE= INFRARED SPECTRUM\n##XYDATA=(X++(Y..Y))\n1 2 3\n##END=\n",
       "it is a JCAMP-DX spectrum (DATA TYPE= INFRARED SPECTRUM), not a pulse shape"},
      {"##TITLE= f\n##DATATYPE= NMR FID\n##XYPOINTS=(XY..XY)\n1, 2\n##END=\n",
       "it is a JCAMP-DX FID (DATA TYPE= NMR FID), not a pulse shape"},
      {"##TITLE= 107\n##XYDATA=(X++(Y..Y))\n5 1 2\n##END=\n",
       "it is a JCAMP-DX spectrum (an ##XYDATA= table on line 2, with no DATA TYPE and no $SHAPE_ records), not a "
       "pulse shape"},
      {"##TITLE= link\n##DATA TYPE= LINK\n##END=\n", "it is a JCAMP-DX compound file (DATA TYPE= LINK)"},
      {"##JCAMP-DX= 5\n##TITLE= s\n##DATA TYPE= Shape Data\n##END=\n", "a pulse shape must begin with ##TITLE="},
      {"1 ze\nd1 {\n",
       "it was taken for a pulse program (line 1 reads as a statement), but it does not parse: Line 1:0-1 '{' syntax "
       "error"},
      {";only a comment\n\n# and a hash\n", "it is not a workspace, sequence, pulse program or pulse shape file"},
      {" \n\t\n", "it is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NE(refusal(c.text).find(c.reason), std::string::npos) << refusal(c.text);
  }
  EXPECT_EQ(refusal(std::string("d1\0go\n", 6)), "it is not a text file");
  EXPECT_NE(refusal(std::string(5000, '[') + std::string(5000, ']'))
                .find("it is JSON nested deeper than 64 levels at line 1, column 65"),
            std::string::npos);
}

// Shape records or a shape DATA TYPE make a shape, whatever else the DATA TYPE
// says; only a DATA TYPE naming data, without shape records, makes data; a text
// showing neither is refused as such.
TEST_F(ImportOfferTest, JcampTextsAreShapesByTheirShapeRecords) {
  const std::string points = "##XYPOINTS= (XY..XY)\n100, 0\n50, 90\n##END=\n";
  struct Case {
    std::string text;
    const char* refusal;  // "" when offered as a pulse
  };
  const Case cases[] = {
      {"##TITLE= p\n##JCAMP-DX= 5.00\n##DATA TYPE= Parameter Values\n##$SHAPE_EXMODE= Excitation\n" + points, ""},
      {"##TITLE= p\n##DATA TYPE= Pulse\n##$SHAPE_TOTROT= 90\n" + points, ""},
      {"##TITLE= p\n##DATA TYPE= Simulation\n##ORIGIN= o\n" + points + "##$SHAPE_BWFAC= 1\n", ""},
      {"##TITLE= p\n##DATA TYPE= NMR SPECTRUM\n##$SHAPE_TYPE= Inversion\n" + points, ""},
      {"##TITLE= p\n##DATATYPE= Shape Data\n" + points, ""},
      {"##TITLE= p\n##DATA TYPE= NMR SPECTRUM\n" + points,
       "it is a JCAMP-DX spectrum (DATA TYPE= NMR SPECTRUM), not a pulse shape"},
      {"##TITLE= p\n##DATA TYPE= Simulation\n##XYDATA= (X++(Y..Y))\n1 2 3\n##END=\n",
       "it is a JCAMP-DX data set (DATA TYPE= Simulation), not a pulse shape"},
      {"##TITLE= p\n##DATA TYPE= Waveform\n" + points,
       "it is a JCAMP-DX data set (DATA TYPE= Waveform), not a pulse shape"},
      {"##TITLE= p\n##PEAK TABLE= (XY..XY)\n100, 0\n50, 0\n##END=\n",
       "it is JCAMP-DX, but neither a pulse shape nor a spectrum by what it holds: it has no DATA TYPE and no $SHAPE_ "
       "records"},
      {"##TITLE= p\n##DATA TYPE=\n##PEAK TABLE= (XY..XY)\n100, 0\n##END=\n",
       "it is JCAMP-DX, but neither a pulse shape nor a spectrum by what it holds: it has an empty DATA TYPE and no "
       "$SHAPE_ records"},
      // A generator's table with nothing else to tell.
      {"##TITLE= p\n##DATA TYPE=\n" + points, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(refusal(c.text, "shape"), c.refusal);
    if (*c.refusal == '\0') {
      EXPECT_EQ(offer.kind, ObjectLibraryThing::OBJ_PULSE);
    }
  }
}

TEST_F(ImportOfferTest, FilesAreRefusedByWhatTheyAreBeforeTheyAreRead) {
  const std::string big = dir / "big.ppg";
  {
    // Sparse: the size is there, its bytes are never written.
    WriteAll(big, "");
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(library_files::kMaxObjectFileBytes + 1)), 0);
  }
  EXPECT_EQ(fileRefusal(big), "the file is 16.0 MB, more than the 16 MB an imported file may hold");
  EXPECT_EQ(fileRefusal(dir.path()), "it is not a regular file");
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(fileRefusal(fifo), "it is not a regular file");
  EXPECT_EQ(fileRefusal(dir / "missing"), "it cannot be read (No such file or directory)");

  WriteAll(dir / "echo.json", R"({"table":[]})");
  ASSERT_EQ(fileRefusal(dir / "echo.json"), "");
  EXPECT_EQ(offer.proposed_name, "echo.json");
  EXPECT_EQ(offer.kind, ObjectLibraryThing::OBJ_TABLE);
}

// Includes are found beside the program, as for a directory owner's programs;
// a missing one is named with its line.
TEST_F(ImportOfferTest, ProgramsArePreprocessedWithTheirOwnFolder) {
  QV_REQUIRE_CPP();
  WriteAll(dir / "prog/Local.incl", "#define SETTLE 10u\n");
  WriteAll(dir / "prog/zg", "#include <Local.incl>\n;zg\n1 ze\n  SETTLE\n  30m mc #0 to 1 F0(zd)\n");
  ASSERT_EQ(fileRefusal(dir / "prog/zg"), "");
  EXPECT_EQ(offer.kind, ObjectLibraryThing::OBJ_PPG);
  EXPECT_EQ(offer.proposed_name, "zg");
  const std::string program = jsonarray_to_string(offer.record.at("ppg"));
  EXPECT_NE(program.find("  10u"), std::string::npos) << program;
  EXPECT_EQ(program.find("F0("), std::string::npos) << program;
  EXPECT_EQ(program.find("#include"), std::string::npos) << program;
  EXPECT_NE(program.find("# 2 \"zg\""), std::string::npos) << program;
  EXPECT_EQ(program.find("<stdin>"), std::string::npos) << program;

  // The reason names a statement, not the include line before it; a text with
  // include lines and no statement says that it has them.
  const struct Case {
    const char* text;
    const char* reason;
  } missing[] = {
      {";cosy\n\n#include <Grad.incl>\n1 ze\n",
       "it was taken for a pulse program (line 4 reads as a statement), but it could not be preprocessed: line 3: "
       "Grad.incl: No such file or directory"},
      {";cosy\n#include <Avance.incl>\n#include <Grad.incl>\nrelaxation\n",
       "it was taken for a pulse program (it has preprocessor lines, the first on line 2), but it could not be "
       "preprocessed: line 2: Avance.incl: No such file or directory"},
  };
  for (const Case& c : missing) {
    SCOPED_TRACE(c.text);
    WriteAll(dir / "prog/cosy", c.text);
    EXPECT_EQ(fileRefusal(dir / "prog/cosy"), c.reason);
  }
}

}  // namespace
