#include "jcampdx/Ldr.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "foundation/debugx.h"

using jcampdx::Label;
using jcampdx::Ldr;

namespace {

bool isSignallingNaN(double value) { return std::bit_cast<uint64_t>(value) == 0x7FF4000000000000ULL; }

std::string text(const Ldr& record) {
  std::ostringstream out;
  out << record;
  return out.str();
}

}  // namespace

TEST(LabelTest, NormalisedFormsNameOneLabel) {
  const Label a("$SHAPE_INTEGFAC"), b("Shape Integfac"), c("SHAPE-INTEG/FAC"), d("shape_integfac");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a, d);
  EXPECT_EQ(a, "SHAPEINTEGFAC");
  EXPECT_EQ(b.source(), "Shape Integfac");
  EXPECT_EQ(Label("x-y/z"), "XYZ");
}

TEST(LabelTest, KeepsNonAsciiBytesAndTabs) {
  EXPECT_EQ(std::string(Label("\xC3\xA4")), "\xC3\xA4");
  EXPECT_EQ(std::string(Label("a\tb")), "A\tB");
  EXPECT_EQ(Label(""), Label("$$"));
  EXPECT_EQ(Label(" - "), Label(""));
  EXPECT_TRUE(Label(" - ").empty());
}

TEST(LabelTest, OrdersAsUnsignedBytes) {
  EXPECT_LT(Label("A"), Label("AB"));
  EXPECT_LT(Label("AB"), Label("B"));
  EXPECT_LT(Label("Z"), Label("\x80"));
  Label label("x");
  label = "$p l";
  EXPECT_EQ(label, "PL");
  EXPECT_EQ(label.source(), "$p l");
}

TEST(LdrRecordTest, StringValuesCarryTheirNumber) {
  const Ldr::Record plain("12.5abc", false);
  EXPECT_EQ(plain.type(), jcampdx::REC_STRING);
  EXPECT_EQ(plain.str(), "12.5abc");
  EXPECT_DOUBLE_EQ(plain.num(), 12.5);
  const Ldr::Record angle("abc", true);
  EXPECT_EQ(angle.type(), jcampdx::REC_ANGLE_STRING);
  EXPECT_TRUE(isSignallingNaN(angle.num()));
  EXPECT_TRUE(isSignallingNaN(Ldr::Record("1e999", false).num()));
  EXPECT_DOUBLE_EQ(Ldr::Record(" 12.5 Hz", false).num(), 12.5);
}

// Texts that are not numbers are refused before strtod; every other text gets strtod's number.
TEST(LdrRecordTest, StringNumberAgreesWithStrtod) {
  for (const char* text : {"", "   ", "UV/VIS SPECTRUM", "\v\f\r\n\t-7", ".5e1", "+3", "-", "inf", "INFINITY", "nan",
                           "Nano", "0x1p3", "e5",
                           "\xA0"
                           "5",
                           "\x80"}) {
    char* end = nullptr;
    const double expected = std::strtod(text, &end);
    const double got = Ldr::Record(text, false).num();
    if (end == text)
      EXPECT_TRUE(isSignallingNaN(got)) << text;
    else if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(got) && !isSignallingNaN(got)) << text;
    else
      EXPECT_EQ(got, expected) << text;
  }
}

TEST(LdrRecordTest, FixedTextIsPrintfs) {
  for (const double number : {0.0, -0.0, 200.0, -7.0, 1.5, -0.0915527, 999999999999999.0, 1e15, -1e20, 1e300, 5e-7}) {
    char expected[512];
    std::snprintf(expected, sizeof expected, "%.6f", number);
    EXPECT_EQ(jcampdx::fixedText(number), expected) << number;
    std::string appended = "x ";
    jcampdx::appendFixedText(appended, number);
    EXPECT_EQ(appended, std::string("x ") + expected) << number;
  }
}

TEST(LdrRecordTest, NumbersKeepFixedTextWhenKindChanges) {
  Ldr::Record value(3.0);
  EXPECT_EQ(value.str(), "3.000000");
  EXPECT_EQ(Ldr::Record(1e-7).str(), "0.000000");
  EXPECT_EQ(Ldr::Record(1e20).str(), "100000000000000000000.000000");
  value.setStr("x", false);
  EXPECT_EQ(value.type(), jcampdx::REC_STRING);
  EXPECT_EQ(value.str(), "x");
  EXPECT_DOUBLE_EQ(value.num(), 3.0);

  Ldr::Record abc("abc", false);
  abc.setNum(2);
  EXPECT_EQ(abc.str(), "abc");
  EXPECT_DOUBLE_EQ(abc.num(), 2);
}

TEST(LdrRecordTest, MoveLeavesEmptyTextAndNoGroup) {
  Ldr::Record group(std::make_shared<Ldr>("G"));
  Ldr::Record moved(std::move(group));
  EXPECT_TRUE(moved.hasGroup());
  EXPECT_FALSE(group.hasGroup());  // NOLINT: checking the moved-from state
  EXPECT_EQ(group.type(), jcampdx::REC_GROUP);
}

TEST(LdrRecordTest, GroupOfNonGroupThrows) {
  const Ldr::Record number(4.0);
  try {
    number.group();
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "NULL ldr group");
  }
}

TEST(LdrTest, SetGrowsListWithUndefinedValues) {
  Ldr record("X");
  record.setNum(2, 3);
  ASSERT_EQ(record.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(record.type(i), jcampdx::REC_UNDEFINED);
    EXPECT_EQ(record.str(i), "");
    EXPECT_EQ(record.num(i), 0.0);
  }
  EXPECT_EQ(record.type(3), jcampdx::REC_NUMBER);
  EXPECT_EQ(record.str(3), "");

  Ldr angle("A");
  angle.appendStr("q", true);
  angle.setStr("r", 0);
  EXPECT_EQ(angle.type(0), jcampdx::REC_STRING);
}

TEST(LdrTest, IndexErrorsNameLabelIndexAndCount) {
  Ldr title("TITLE");
  title.appendStr("a", false);
  title.appendStr("b", false);
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { title.str(2); }, "Ldr::str TITLE index error: '2/2'"},
      {[&] { title.str(5); }, "Ldr::str TITLE index error: '5/2'"},
      {[] { Ldr("X").num(0); }, "Ldr::num X index error: '0/0'"},
      {[&] { title.type(9); }, "Ldr::type TITLE index error: '9/2'"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.message;
    } catch (const std::out_of_range& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(LdrTest, SetShapeForms) {
  Ldr record("L");
  record.setShape("(0..63)");
  EXPECT_EQ(record.shapeDims(), std::vector<int32_t>{64});
  EXPECT_EQ(record.shapeType(), Ldr::SHAPE_TYPE_LIST);
  record.setShape("(X++(Y..Y))");
  EXPECT_EQ(record.shapeDims(), std::vector<int32_t>{64});
  record.setShape("( X++(Y..Y))");  // matches nothing: logged only
  EXPECT_EQ(record.shapeType(), Ldr::SHAPE_TYPE_LIST);
  record.setShape("(1..5");
  EXPECT_EQ(record.shapeDims(), std::vector<int32_t>{5});
  record.setShape("(5..1)");
  EXPECT_EQ(record.shapeDims(), std::vector<int32_t>{-3});
  record.setShape("(1..2)");
  EXPECT_EQ(record.shapeDims(), std::vector<int32_t>{2});
  record.setShape("(XY..XY)");
  EXPECT_EQ(record.shapeType(), Ldr::SHAPE_TYPE_PAIRS);

  Ldr dims("D");
  dims.appendNum(3.9);
  dims.appendNum(-2.5);
  dims.appendNum(std::nan(""));
  Ldr target("T");
  target.setShape(dims);
  EXPECT_EQ(target.shapeDims(), (std::vector<int32_t>{3, -2, 0}));
  EXPECT_EQ(target.shapeType(), Ldr::SHAPE_TYPE_PAIRS);
}

TEST(LdrTest, ClearKeepsCommentAndShapeType) {
  Ldr record("L");
  record.setComment("c");
  record.setShape("(0..2)");
  record.appendNum(1);
  record.clear();
  EXPECT_EQ(record.size(), 0u);
  EXPECT_EQ(record.label(), "");
  EXPECT_TRUE(record.shapeDims().empty());
  EXPECT_EQ(record.comment(), "c");
  EXPECT_EQ(record.shapeType(), Ldr::SHAPE_TYPE_LIST);

  Ldr three("3");
  for (int i = 0; i < 3; ++i) three.appendNum(i);
  three.setShapeDims({64});
  EXPECT_EQ(three.shape(), std::vector<int32_t>{3});
}

TEST(LdrTest, CopiesAndMovesCarryCommentAndShape) {
  Ldr record("L");
  record.setComment("c");
  record.setShape("(0..2)");
  Ldr copy(record);
  copy.setComment("d");
  EXPECT_EQ(record.comment(), "c");
  EXPECT_EQ(copy.shapeDims(), std::vector<int32_t>{3});
  Ldr assigned;
  assigned = copy;
  EXPECT_EQ(assigned.comment(), "d");
  EXPECT_EQ(assigned.shapeType(), Ldr::SHAPE_TYPE_LIST);
  const Ldr moved(std::move(copy));
  EXPECT_EQ(moved.comment(), "d");
  EXPECT_EQ(moved.shapeDims(), std::vector<int32_t>{3});
  EXPECT_EQ(Ldr("plain").comment(), "");
  EXPECT_EQ(Ldr("plain").shapeType(), Ldr::SHAPE_TYPE_NONE);
}

TEST(LdrTest, CopiesShareNestedGroups) {
  auto group = std::make_shared<Ldr>();
  Ldr outer("O");
  outer.appendGroup(group);
  const Ldr copy = outer;
  group->appendNum(7);
  EXPECT_EQ(outer.value(0).group().size(), 1u);
  EXPECT_EQ(copy.value(0).group().size(), 1u);
}

TEST(LdrTest, TypedConstructorKeepsNumberFromText) {
  const Ldr title(jcampdx::REC_TEXT, "Missing Title", "TITLE");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title.type(0), jcampdx::REC_TEXT);
  EXPECT_EQ(title.str(0), "Missing Title");
  EXPECT_TRUE(isSignallingNaN(title.num(0)));
}

TEST(LdrWriterTest, RecordLines) {
  EXPECT_EQ(text(Ldr("L")), "##L= ");
  Ldr list("L");
  list.setShape("(X++(Y..Y))");
  EXPECT_EQ(text(list), "##L= (0)\n");
  for (int i = 1; i <= 3; ++i) list.appendNum(i);
  EXPECT_EQ(text(list), "##L= (3)\n1 2 3 ");

  Ldr commented("L");
  commented.appendNum(5);
  commented.setComment("c");
  EXPECT_EQ(text(commented), "##L= 5 $$ c");

  Ldr unlabelled;
  unlabelled.appendNum(1);
  unlabelled.setComment("c");
  EXPECT_EQ(text(unlabelled), "1 $$ c");
}

TEST(LdrWriterTest, ValueForms) {
  Ldr values("V");
  for (double n : {0.1, 2.0, 1.5e10, 0.00001, 1.0 / 3.0}) values.appendNum(n);
  values.appendStr("abc", true);
  values.appendValue(Ldr::Record());
  values.appendStr("a b", false);
  EXPECT_EQ(text(values), "##V= 0.1 2 1.5e+10 1e-05 0.333333333 <abc> ? a b ");

  auto group = std::make_shared<Ldr>();
  group->appendNum(1);
  group->appendNum(2);
  Ldr nested("A");
  nested.appendGroup(group);
  nested.appendNum(3);
  EXPECT_EQ(text(nested), "##A= (1 2 ) 3 ");

  std::ostringstream direct;
  direct << Ldr::Record(1.0);
  EXPECT_EQ(direct.precision(), 9);
}

TEST(LdrWriterTest, LongListsStayOnOneLine) {
  Ldr record("L");
  for (int i = 0; i < 40; ++i) record.appendNum(123456.0 + i);
  const std::string line = text(record);
  EXPECT_GT(line.size(), 200u);
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(LdrWriterTest, MissingGroupIsLoggedAndRethrown) {
  Ldr bad("B");
  Ldr::Record group(std::make_shared<Ldr>());
  Ldr::Record moved(std::move(group));  // leaves `group` a group value without its record
  bad.appendValue(group);
  std::ostringstream out;
  EXPECT_THROW(out << bad, std::out_of_range);
  EXPECT_EQ(out.str(), "##B= ");
}
