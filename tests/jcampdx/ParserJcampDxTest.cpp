#include "jcampdx/ParserJcampDx.h"

#include <gtest/gtest.h>

#include "JcampTestUtil.h"

using jcampdx::internal::ParserJcampDx;
using jcamptest::labelOrder;
using jcamptest::Loaded;
using jcamptest::messageOf;

TEST(JcampLabelTableTest, FormsOfLabels) {
  struct Case {
    const char* written;
    jcampdx::data_set_form form;
    bool points;
  };
  const Case cases[] = {
      {"TITLE", jcampdx::DS_TEXT, false},         {"title", jcampdx::DS_TEXT, false},
      {"Ti-tle", jcampdx::DS_TEXT, false},        {"T I T L E", jcampdx::DS_TEXT, false},
      {"JCAMP-DX", jcampdx::DS_STRING, false},    {"DATA TYPE", jcampdx::DS_STRING, false},
      {"$SHAPE_TYPE", jcampdx::DS_STRING, false}, {"$SHAPE_MODE", jcampdx::DS_AFFN, false},
      {"XYPOINTS", jcampdx::DS_AFFN, true},       {"XYDATA", jcampdx::DS_ASDF, true},
      {"NPOINTS", jcampdx::DS_AFFN, false},       {"", jcampdx::DS_COMMENT, false},
      {"-", jcampdx::DS_COMMENT, false},          {"END", jcampdx::DS_COMMENT, false},
      {"NTUPLES", jcampdx::DS_DATA_TABLE, false}, {".OBSERVE FREQUENCY", jcampdx::DS_UNLISTED, false},
      {"$MYPARAM", jcampdx::DS_UNLISTED, false},  {"unlisted label marker", jcampdx::DS_UNLISTED, false},
  };
  for (const Case& c : cases) {
    const auto& info = ParserJcampDx::get_ds_type(jcampdx::Label(c.written));
    EXPECT_EQ(info.form, c.form) << c.written;
    EXPECT_EQ(info.data_points, c.points) << c.written;
  }
  EXPECT_EQ(&ParserJcampDx::get_ds_type("TITLE"), &ParserJcampDx::get_ds_type("TITLE"));
}

TEST(JcampLabelTableTest, VariableListTexts) {
  EXPECT_EQ(ParserJcampDx::get_vl_type("(X++(Y..Y))"), ParserJcampDx::VL_XYY);
  EXPECT_EQ(ParserJcampDx::get_vl_type("(XY..XY)"), ParserJcampDx::VL_XYXY);
  EXPECT_EQ(ParserJcampDx::get_vl_type("(XY..YX)"), ParserJcampDx::VL_XYXY);
  EXPECT_EQ(ParserJcampDx::get_vl_type("(XYZ..YXZ)"), ParserJcampDx::VL_XYZ);
  EXPECT_EQ(ParserJcampDx::get_vl_type("(X++(R.R))"), ParserJcampDx::VL_XRR);
  EXPECT_EQ(ParserJcampDx::get_vl_type("(X++(I.I))"), ParserJcampDx::VL_XII);
  for (const char* text : {"(xy..xy)", "(XY..XY) ", "(XY..XY),"})
    EXPECT_EQ(ParserJcampDx::get_vl_type(text), ParserJcampDx::VL_NONE) << text;
}

TEST(JcampLabelTableTest, LookVarList) {
  {
    ParserJcampDx p("  (XY..XY)\n1 2");
    jcampdx::Ldr ldr;
    EXPECT_EQ(p.look_var_list(ldr), ParserJcampDx::VL_XYXY);
    EXPECT_EQ(p.next_cp(false), '\n');
  }
  for (const char* text : {"(0..15)", "(0..15", "(-3..+4)", "(1..2)abc"}) {
    ParserJcampDx p(text);
    jcampdx::Ldr ldr;
    EXPECT_EQ(p.look_var_list(ldr), ParserJcampDx::VL_XYY) << text;
    EXPECT_EQ(ldr.shapeType(), jcampdx::Ldr::SHAPE_TYPE_LIST) << text;
  }
  for (const char* text : {" (1..)", "(A..B)", "12.5 13", ""}) {
    ParserJcampDx p(text);
    jcampdx::Ldr ldr;
    EXPECT_EQ(p.look_var_list(ldr), ParserJcampDx::VL_NONE) << text;
    EXPECT_EQ(p.pos(), "Line:1:0^0") << text;
  }
}

TEST(JcampReaderTest, EmptyTextHasNoRecords) {
  for (const char* text : {"", "no records here"}) {
    Loaded r;
    jcamptest::load(r, text);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(messageOf(r.errors.front()), "No JCAMP-DX records found.");
    EXPECT_EQ(r.set.size(), 0u);
  }
}

TEST(JcampReaderTest, MinimalBlockWarnsForCoreLabels) {
  Loaded r;
  jcamptest::load(r, "##TITLE= x\n##END=\n");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(labelOrder(r.set), (std::vector<std::string>{"TITLE", "END"}));
  std::vector<std::string> warnings;
  for (const auto& w : r.warnings) warnings.push_back(messageOf(w));
  EXPECT_EQ(warnings, (std::vector<std::string>{"jcamp file missing required core label: 'DATATYPE'",
                                                "jcamp file missing required core label: 'JCAMPDX'",
                                                "jcamp file missing required core label: 'ORIGIN'",
                                                "jcamp file missing required core label: 'OWNER'"}));
  EXPECT_TRUE(r.errors.empty());
}

TEST(JcampReaderTest, MissingEndAndMissingTitle) {
  Loaded r;
  jcamptest::load(r, "##JCAMP-DX=4.24\n##ORIGIN= o\n");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.hasWarning("expected first record to be TITLE, got:JCAMP-DX"));
  EXPECT_TRUE(r.hasWarning("missing END"));
  EXPECT_EQ(labelOrder(r.set), (std::vector<std::string>{"TITLE", "JCAMPDX", "ORIGIN", "END"}));
  EXPECT_EQ(r.set.getString("TITLE", 0), "Missing Title");
  EXPECT_EQ(r.set.getLdr("END").comment(), "Missing END");

  Loaded mixed;
  jcamptest::load(mixed, "##Title=Shape 1\n##END=");
  EXPECT_EQ(mixed.set.getString("TITLE", 0), "Shape 1");
  EXPECT_FALSE(mixed.hasWarning("expected first record"));
}

TEST(JcampReaderTest, NeighbourAndChildBlocks) {
  Loaded r;
  jcamptest::load(r, "##TITLE= a\n##END=\n##TITLE= b\n##END=\n");
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.set.getBlockCount(), 1u);
  EXPECT_EQ(r.set.getBlock(0)->getString("TITLE", 0), "b");

  Loaded nested;
  jcamptest::load(nested, "##TITLE= outer\n##BLOCKS= 2\n##TITLE= c1\n##END=\n##TITLE= c2\n##END=\n##END=\n");
  EXPECT_TRUE(nested.ok);
  EXPECT_TRUE(nested.errors.empty());
  ASSERT_EQ(nested.set.getChildBlockCount(), 2u);
  EXPECT_EQ(nested.set.getChildBlock(0)->getString("TITLE", 0), "c1");
  EXPECT_EQ(nested.set.getChildBlock(1)->getString("TITLE", 0), "c2");
  EXPECT_TRUE(nested.set.labelExists("END"));
  EXPECT_EQ(nested.set.getBlockCount(), 0u);
}

TEST(JcampReaderTest, RecordAfterNestedEndStartsNeighbourOfChild) {
  Loaded r;
  jcamptest::load(r, "##TITLE= outer\n##TITLE= c1\n##END=\n##ORIGIN= o\n##END=\n");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.hasWarning("expected first record to be TITLE, got:ORIGIN"));
  EXPECT_TRUE(r.hasWarning("missing END"));
  ASSERT_EQ(r.set.getChildBlockCount(), 2u);
  EXPECT_EQ(r.set.getChildBlock(1)->getString("TITLE", 0), "Missing Title");
}

TEST(JcampReaderTest, TrailingTextIsReported) {
  Loaded r;
  jcamptest::load(r, "##TITLE= a\n##END=\nxyz");
  EXPECT_FALSE(r.ok);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_EQ(messageOf(r.errors.back()), "Entire file not parsed.  Remaining bytes:3");
}

TEST(JcampReaderTest, EndForms) {
  for (const char* text : {"##TITLE= a\n##END\n", "##TITLE= a\n##end==\n"}) {
    Loaded r;
    jcamptest::load(r, text);
    EXPECT_TRUE(r.ok) << text;
    EXPECT_FALSE(r.hasWarning("missing END")) << text;
  }
  Loaded commented;
  jcamptest::load(commented, "##TITLE= a\n##END $$ done\n");
  EXPECT_EQ(commented.set.getLdr("END").comment(), " done");
}

TEST(JcampReaderTest, CommentsGoToTheRightRecords) {
  Loaded r;
  jcamptest::load(r, "$$ header\n##TITLE= a\n$$ after title\n##=some text\n##XUNITS=HZ\n##END=\n");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.set.getLdr("TITLE").comment(), " header after title");
  EXPECT_EQ(r.set.getLdr("XUNITS").comment(), "some text\n");
  EXPECT_FALSE(r.set.labelExists(""));
}

TEST(JcampReaderTest, UnlistedLabels) {
  Loaded r;
  jcamptest::load(r, "##TITLE= a\n##$MYPARAM= 3.5\n##.FREQ= 400.1\n##MYTEXT= hello\n##END=");
  EXPECT_EQ(r.set.getLdr("MYPARAM").type(0), jcampdx::REC_NUMBER);
  EXPECT_EQ(r.set.getDouble("MYPARAM", 0), 3.5);
  EXPECT_EQ(r.set.getDouble(".FREQ", 0), 400.1);
  EXPECT_EQ(r.set.getString("MYTEXT", 0), "hello");
  // A label not in the table is read as text, and named only under DEBUG.
  EXPECT_FALSE(r.hasWarning("unknown label")) << testing::PrintToString(r.warnings);
}

TEST(JcampReaderTest, DuplicatesAndBadLabels) {
  Loaded dup;
  jcamptest::load(dup, "##TITLE= a\n##ORIGIN=a\n##Origin=b\n##END=");
  EXPECT_TRUE(dup.hasWarning("duplicate record: 'Origin'\n"));
  EXPECT_EQ(dup.set.getString("ORIGIN", 0), "a");

  Loaded bad;
  jcamptest::load(bad, "##TITLE\n##END=");
  EXPECT_FALSE(bad.ok);
  // A label line without "=" is passed with a warning; the END that follows cannot open a block.
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_EQ(messageOf(bad.warnings.front()), "expecting '=' after label");
  EXPECT_EQ(messageOf(bad.errors.back()), "END record with no data.");

  Loaded first_end;
  jcamptest::load(first_end, "##END=\n");
  EXPECT_FALSE(first_end.ok);
  EXPECT_TRUE(first_end.hasError("END record with no data."));
}

TEST(JcampReaderTest, LoadFileThatCannotBeOpened) {
  jcampdx::ParserJcampDx parser;
  EXPECT_TRUE(parser.get_errors().empty());
  EXPECT_TRUE(parser.get_warnings().empty());
  jcampdx::Ldrset set;
  EXPECT_FALSE(parser.loadFile(set, "/nonexistent/shape.jdx"));
  ASSERT_EQ(parser.get_errors().size(), 1u);
  EXPECT_EQ(parser.get_errors().front(), "Line:1:0^0 error: cp=''(0) unable to read file '/nonexistent/shape.jdx'");
}

TEST(JcampReaderTest, DeepBlockNestingIsRefused) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "##TITLE= t\n";
  Loaded r;
  jcamptest::load(r, text);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.hasError("blocks nested deeper than 16 levels"));
}

TEST(JcampTextValueTest, Texts) {
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {"##TITLE= My pulse   \n\n##JCAMP-DX= 5.00", "My pulse"},
      {"##TITLE=a\r\nb\r\n##END=", "a\nb"},
      {"##TITLE=\nabc\n##END=", "\nabc"},
      {"##TITLE= a##b=1", "a"},
      {"##TITLE=##DATA TYPE= Shape Data", ""},
      {"##TITLE= abc $$ note\n##END=", "abc"},
  };
  for (const Case& c : cases) {
    Loaded r;
    jcamptest::load(r, c.text);
    EXPECT_EQ(r.set.getString("TITLE", 0), c.value) << c.text;
    EXPECT_EQ(r.set.getLdr("TITLE").type(0), jcampdx::REC_STRING) << c.text;
  }
  Loaded comment;
  jcamptest::load(comment, "##TITLE= abc $$ note\n##END=");
  EXPECT_EQ(comment.set.getLdr("TITLE").comment(), " note");
}

TEST(JcampTextValueTest, Strings) {
  struct Case {
    const char* value;
    const char* text;
    jcampdx::record_type type;
  };
  const Case cases[] = {
      {"Shape Data\n", "Shape Data", jcampdx::REC_STRING},    {"<abc  >  \n\n", "abc  ", jcampdx::REC_ANGLE_STRING},
      {"<abc=\ndef>", "abcdef", jcampdx::REC_ANGLE_STRING},   {"<abc=\r\ndef>", "abcdef", jcampdx::REC_ANGLE_STRING},
      {"<abc=\n\ndef>", "abcdef", jcampdx::REC_ANGLE_STRING}, {"abc=\ndef\n", "abc=\ndef", jcampdx::REC_STRING},
      {"<abc\n", "abc", jcampdx::REC_ANGLE_STRING},           {"<a$$b>\nc>", "a\nc", jcampdx::REC_ANGLE_STRING},
  };
  for (const Case& c : cases) {
    Loaded r;
    jcamptest::load(r, std::string("##TITLE= t\n##DATA TYPE= ") + c.value + "##NEXT=1\n##END=");
    ASSERT_TRUE(r.set.labelExists("DATATYPE")) << c.value;
    EXPECT_EQ(r.set.getString("DATATYPE", 0), c.text) << c.value;
    EXPECT_EQ(r.set.getLdr("DATATYPE").type(0), c.type) << c.value;
    EXPECT_TRUE(r.set.labelExists("NEXT")) << c.value;
  }
  Loaded joined;
  jcamptest::load(joined, "##TITLE= t\n##DATA TYPE= <abc=\n##NEXT=1>\n##END=");
  EXPECT_EQ(joined.set.getString("DATATYPE", 0), "abc##NEXT=1");

  Loaded at_end;
  jcamptest::load(at_end, "##TITLE= t\n##DATA TYPE= ab  \n");
  EXPECT_EQ(at_end.set.getString("DATATYPE", 0), "ab  \n");

  Loaded trailing;
  jcamptest::load(trailing, "##TITLE= t\n##DATA TYPE= <abc> def\n##END=");
  EXPECT_EQ(trailing.set.getString("DATATYPE", 0), "abc");
  EXPECT_TRUE(trailing.hasError("incomplete ldr parse"));
}

TEST(JcampTextValueTest, CommentRecords) {
  ParserJcampDx p("first line\nsecond\n##TITLE=");
  jcampdx::Ldr ldr;
  EXPECT_TRUE(p.parse_comment(ldr));
  EXPECT_EQ(p.pending_comment(), "first line\nsecond\n");
  ParserJcampDx end("to the end");
  EXPECT_FALSE(end.parse_comment(ldr));
  EXPECT_EQ(ldr.size(), 0u);
}

namespace {

// Loads `text` into `r` with DEBUG set; gives the traces the reader wrote.
std::string LoadTraced(Loaded& r, const std::string& text) {
  setenv("DEBUG", "1", 1);
  testing::internal::CaptureStderr();
  jcamptest::load(r, text);
  const std::string traces = testing::internal::GetCapturedStderr();
  unsetenv("DEBUG");
  return traces;
}

}  // namespace

TEST(JcampReaderTest, DebugMarksFormsAndUnknownLabels) {
  Loaded r;
  const std::string traces =
      LoadTraced(r, "##TITLE= a\n##MYTEXT= hello\n##$MYPARAM= 3.5\n##.FREQ= 400.1\n##NPOINTS= 3 $$ n\n##END=");
  // Only a plain label is a stranger: "$" and "." mark labels of their own kind.
  EXPECT_EQ(r.warnings.front(), "Line:2:0^11 warn: cp='#'(35) unknown label: 'MYTEXT'\n");
  EXPECT_EQ(r.set.getLdr("TITLE").comment(), "ds type=0");
  EXPECT_EQ(r.set.getLdr("NPOINTS").comment(), "ds type=2 n");
  EXPECT_NE(traces.find(" * unknown label: 'MYTEXT'"), std::string::npos) << traces;
  EXPECT_FALSE(r.hasWarning("unknown label: '$MYPARAM'"));
  EXPECT_FALSE(r.hasWarning("unknown label: '.FREQ'"));
}

// The echo of a message quotes the file: a line break or a terminal's escape in it
// shows escaped, so that each message stays one line of the trace.
TEST(JcampReaderTest, DebugEchoShowsTheFilesTextEscaped) {
  Loaded r;
  const std::string traces = LoadTraced(r, "##TITLE= a\n##MY\x1b[31mTEXT= hello\n##END=");
  ASSERT_FALSE(r.warnings.empty());
  EXPECT_EQ(traces.find('\x1b'), std::string::npos) << traces;
  EXPECT_NE(traces.find(R"(\u001b[31m)"), std::string::npos) << traces;
}

// A record read after an indexed array keeps no trace of the array's shape.
TEST(JcampReaderTest, ShapeOfAnArrayStaysWithItsRecord) {
  Loaded r;
  jcamptest::load(r, "##TITLE= t\n##JCAMP-DX= 5.01\n##$A= (0..1)\n1 2\n##$B= 3\n##$C= <text>\n##END=\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.set.getLdr("$A").shapeType(), jcampdx::Ldr::SHAPE_TYPE_LIST);
  EXPECT_EQ(r.set.getLdr("$A").shapeDims(), std::vector<int32_t>{2});
  for (const char* label : {"$B", "$C", "END"}) {
    EXPECT_EQ(r.set.getLdr(label).shapeType(), jcampdx::Ldr::SHAPE_TYPE_NONE) << label;
    EXPECT_TRUE(r.set.getLdr(label).shapeDims().empty()) << label;
  }
}
