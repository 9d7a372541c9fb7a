#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/TempDir.h"
#include "tb_node.h"
#include "tb_system.h"

using namespace tb;

namespace {

// Children names and string values, flattened as "name=value" with depth marks.
void Flatten(const TBNode* node, int depth, std::string& out) {
  for (const TBNode* child = node->GetFirstChild(); child; child = child->GetNext()) {
    out += std::string(depth, '>') + child->GetName();
    if (!child->GetValue().IsNull()) out += std::string("=") + child->GetValue().GetString();
    out += ";";
    Flatten(child, depth + 1, out);
  }
}

std::string Flatten(const TBNode& node) {
  std::string out;
  Flatten(&node, 0, out);
  return out;
}

}  // namespace

// Each case: node text as the program writes it, and the tree it must give.
TEST(TBNode, SyntaxTable) {
  struct Case {
    const char* name;
    const char* text;
    const char* tree;
  };
  const Case cases[] = {
      {"bare names and nesting by tabs", "TBLayout\n\tTBSeparator\n\t\tTBWidget\nTBButton",
       "TBLayout;>TBSeparator;>>TBWidget;TBButton;"},
      {"empty lines anywhere", "\n\nTBLayout\n\n\tTBSeparator\n\n", "TBLayout;>TBSeparator;"},
      {"inline children", "TBLayout: axis:y, size:available, distribution:gravity",
       "TBLayout;>axis=y;>size=available;>distribution=gravity;"},
      {"blanks after colon and comma optional", "TBButton: id: ok,text:x ,  skin:Foo",
       "TBButton;>id=ok;>text=x;>skin=Foo;"},
      {"key value form", "TBLayout\n\tid toplayout\n\tgravity all\n\tspacing 14",
       "TBLayout;>id=toplayout;>gravity=all;>spacing=14;"},
      {"value after colon", "WindowInfo\n\tsize: 300 520\n\ttext: x\n\tid: Layoutxz",
       "WindowInfo;>size=;>text=x;>id=Layoutxz;"},
      {"nested inline child", "TBTextField\n\tlp: width: 77\n\tfont: name:RobotoMono, size:10",
       "TBTextField;>lp;>>width=77;>font;>>name=RobotoMono;>>size=10;"},
      {"lp with min-height", "lp: min-height:100", "lp;>min-height=100;"},
      {"double quotes hold separators",
       "TBTextField: text:\"Save Sequence As:\", id:\"Layout__{1,2}_00\", t2:\"?\", t3:\"I1,I2\"",
       "TBTextField;>text=Save Sequence As:;>id=Layout__{1,2}_00;>t2=?;>t3=I1,I2;"},
      {"quoted text across a line break", "TBEditField: text:\"EMPTY SEQUENCE\n\"\nTBButton",
       "TBEditField;>text=EMPTY SEQUENCE\n;TBButton;"},
      {"single quotes", "TBTextField: text: '0.5', skin:Rect3x255\n\tlp: width: 76",
       "TBTextField;>text=0.5;>skin=Rect3x255;>lp;>>width=76;"},
      {"empty values", "TBTextField: text:, skin:Rect3x255\nTBWidget: text:, id:",
       "TBTextField;>text=;>skin=Rect3x255;TBWidget;>text=;>id=;"},
      {"unquoted values keep blanks, dots and UTF-8",
       "A: text:Real Part\nB: text:Imag. Part\nC\n\tgravity top right\nD: text:½, t:2√2",
       "A;>text=Real Part;B;>text=Imag. Part;C;>gravity=top right;D;>text=½;>t=2√2;"},
      {"escapes in quotes", "A: text:\"say \\\"hi\\\" \\\\ \"", "A;>text=say \"hi\" \\ ;"},
      {"comments and CRLF", "# comment\r\nA: x:1\r\n\t# inner\r\n\tB 2\r\n", "A;>x=1;>B=2;"},
      {"state after group id",
       "TBTextField: text: '0.5', skin:Rect3x255, id:OEWreal0, group-id:ValueTableReal, state: selected\n",
       "TBTextField;>text=0.5;>skin=Rect3x255;>id=OEWreal0;>group-id=ValueTableReal;>state=selected;"},
      {"a value holding a colon after a capital", "W\n\ttitle: Note: read me\n\ttext:Time: 5 s",
       "W;>title=Note: read me;>text=Time: 5 s;"},
      {"blank lines of spaces between nodes", "A\n   \n\tB\n \t # note\n", "A;>B;"},
  };
  for (const auto& c : cases) {
    TBNode root;
    EXPECT_TRUE(root.ReadData(c.text)) << c.name << ": " << root.GetReadError();
    EXPECT_EQ(Flatten(root), c.tree) << c.name;
  }
}

TEST(TBNode, ValueTyping) {
  TBNode root;
  ASSERT_TRUE(
      root.ReadData("W\n\tspacing -21\n\topacity 1\n\talpha 0.5\n\tsize 200 150\n"
                    "\tq \"1\"\n\ts '-1e-05'\n\tf -1e-05\n\tt 12dp"));
  struct Case {
    const char* path;
    TBValue::TYPE type;
  };
  const Case cases[] = {
      {"W>spacing", TBValue::TYPE_INT}, {"W>opacity", TBValue::TYPE_INT}, {"W>alpha", TBValue::TYPE_FLOAT},
      {"W>size", TBValue::TYPE_ARRAY},  {"W>q", TBValue::TYPE_STRING},    {"W>s", TBValue::TYPE_STRING},
      {"W>f", TBValue::TYPE_FLOAT},     {"W>t", TBValue::TYPE_STRING},
  };
  for (const auto& c : cases) {
    const TBNode* node = root.GetNode(c.path);
    ASSERT_NE(node, nullptr) << c.path;
    EXPECT_EQ(node->GetValue().GetType(), c.type) << c.path;
  }
  EXPECT_EQ(root.GetValueInt("W>spacing", 0), -21);
  EXPECT_DOUBLE_EQ(root.GetValueFloat("W>alpha", 0), 0.5);
  EXPECT_STREQ(root.GetValueString("W>s", ""), "-1e-05");
  EXPECT_EQ(root.GetValueInt("W>missing", 7), 7);
  EXPECT_EQ(root.GetNode("W>size>x"), nullptr);
  EXPECT_EQ(root.GetNode("Nothing"), nullptr);
}

// Layout texts the program builds, parsed whole.
TEST(TBNode, ProgramLayoutTexts) {
  TBNode basis;
  ASSERT_TRUE(basis.ReadData(
      "\nTBLayout: axis:x, spacing:1, size:available\n\tTBTextField: text:, skin:Square200\n"
      "\tTBTextField: text:I1, skin:Square200\n\n\tTBSeparator\n\tTBTextField: text:Real Part, skin:Rect3x200\n"
      "\tTBTextField: text:Imag. Part, skin:Rect3x200\nTBSeparator\n"
      "TBLayout: axis: x, id:\"LayoutIx\", spacing:1, size:available\n\tTBTextField: text:, skin:Square200\n"
      "\tTBTextField: text:x, skin:Square90\n\tTBSeparator\n"
      "\tTBTextField: text:\"0.00\", skin:Rect3x255, id:\"realIx\"\n"
      "\tTBTextField: text:\"0.00\", skin:Rect3x255, id:\"imagIx\"\n"));
  const TBNode* header = basis.GetFirstChild();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetChildCount(), 3 + 5);  // three values, five cells
  const TBNode* row = basis.GetLastChild();
  EXPECT_STREQ(row->GetValueString("id", ""), "LayoutIx");
  const TBNode* cell = row->GetLastChild();
  EXPECT_STREQ(cell->GetValueString("text", ""), "0.00");
  EXPECT_EQ(cell->GetNode("text")->GetValue().GetType(), TBValue::TYPE_STRING);

  TBNode section;
  ASSERT_TRUE(section.ReadData(
      "\nTBSection: value:0, text:Colors, id:Colors\n\tTBLayout: size:available, axis:y, id:grouplayout\n"));
  EXPECT_STREQ(section.GetValueString("TBSection>TBLayout>id", ""), "grouplayout");
}

TEST(TBNode, MalformedInputGivesClearErrors) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"A\n\t\t\tB", "Line 2: indented by 3 tabs where at most 1 can follow"},
      {"\tA", "Line 1: indented by 1 tabs where at most 0 can follow"},
      {"A: text:\"never closed\nB", "Line 1: unterminated \" quote"},
      {"A: x:1, 2", "Line 1: expected \"key:\" in the children of \"A\""},
      {"A: x:\"a\" b", "Line 1: expected \",\" after the value of \"x\""},
      {"A \"q\" tail", "Line 1: unexpected text after the value of \"A\""},
      {"B\n:x", "Line 2: expected a node name"},
      {"A\n\tB\n    C", "Line 3: indented with spaces; nesting uses tabs"},
      {"A\n\tB\n\t C", "Line 3: indented with spaces; nesting uses tabs"},
      {"A\n\n  \tB", "Line 3: indented with spaces; nesting uses tabs"},
      {"A: x:1, Y:2", "Line 1: expected \"key:\" in the children of \"A\""},
  };
  for (const auto& c : cases) {
    TBNode root;
    EXPECT_FALSE(root.ReadData(c.text)) << c.text;
    EXPECT_EQ(root.GetReadError(), c.error) << c.text;
    EXPECT_EQ(root.GetReadErrorLine(), std::stoi(c.error + 5)) << c.text;
  }
  // A line indented with spaces is dropped, not moved to another parent.
  TBNode spaced;
  EXPECT_FALSE(spaced.ReadData("A\n\tB\n    C\nD"));
  EXPECT_EQ(Flatten(spaced), "A;>B;D;");
  // Good lines around an error are kept.
  TBNode root;
  EXPECT_FALSE(root.ReadData("A\n\t\t\tB\nC"));
  EXPECT_EQ(Flatten(root), "A;C;");

  // Arbitrary bytes never crash.
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) % 256);
  TBNode noise;
  noise.ReadData(junk.data(), junk.size());

  // Nesting is limited.
  std::string deep;
  for (int d = 0; d < 300; ++d) deep += std::string(d, '\t') + "N\n";
  TBNode nested;
  EXPECT_FALSE(nested.ReadData(deep.c_str()));
  EXPECT_NE(nested.GetReadError().find("nesting deeper than 256"), std::string::npos);
}

TEST(TBNode, ReadFileIsRootRelative) {
  const testsupport::TempDir folder;
  const std::string dir = folder.path();
  TBSystem::SetRoot(dir);
  {
    std::ofstream out(dir + "/tbnode_test.tb.txt");
    out << "WindowInfo\n\tsize 170 170\n";
  }
  TBNode root;
  EXPECT_TRUE(root.ReadFile("tbnode_test.tb.txt"));
  EXPECT_EQ(root.GetNode("WindowInfo>size")->GetValue().GetArrayLength(), 2);
  TBNode absolute;
  EXPECT_TRUE(absolute.ReadFile((dir + "/tbnode_test.tb.txt").c_str()));

  TBNode missing;
  EXPECT_FALSE(missing.ReadFile("no/such/file.tb.txt"));
  EXPECT_EQ(missing.GetReadError(), "Unable to read \"no/such/file.tb.txt\"");
  TBNode directory;
  EXPECT_FALSE(directory.ReadFile(dir.c_str()));
  TBSystem::SetRoot("");
}
