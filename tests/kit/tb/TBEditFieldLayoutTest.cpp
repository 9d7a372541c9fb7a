// Edit fields from layout text, their preferred size, and bound values.
#include "TBEditFieldTestSupport.h"
#include "tb_node.h"
#include "tb_value_group.h"
#include "tb_widgets_reader.h"

using namespace tb;
using tbtest::EditFieldFixture;

namespace {

class EditFieldLayout : public EditFieldFixture {
 protected:
  TBEditField* Load(const char* layout, const char* id) {
    auto* holder = new TBWidget();
    root.AddChild(holder);
    holder->SetRect(TBRect(0, 0, 400, 300));
    EXPECT_TRUE(g_widgets_reader->LoadData(holder, layout)) << layout;
    return holder->GetWidgetByIDAndType<TBEditField>(TBID(id));
  }
};

}  // namespace

TEST_F(EditFieldLayout, ReadsEveryPropertyFromLayoutText) {
  TBEditField* e = Load(
      "TBEditField: id:e, multiline:1, styling:1, readonly:1, adapt-to-content:1, wrap:0, "
      "placeholder:\"New Name\", text:hi, virtual-width:420, text-align:right",
      "e");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->GetMultiline());
  EXPECT_TRUE(e->GetStyling());
  EXPECT_TRUE(e->GetReadOnly());
  EXPECT_TRUE(e->GetAdaptToContentSize());
  EXPECT_FALSE(e->GetWrapping());
  EXPECT_EQ(e->GetPlaceholderText().Std(), "New Name");
  EXPECT_EQ(e->GetText().Std(), "hi");
  EXPECT_EQ(e->GetVirtualWidth(), 420);
  EXPECT_EQ(e->GetTextAlign(), TB_TEXT_ALIGN_RIGHT);
  EXPECT_TRUE(e->GetIsFocusable());
}

TEST_F(EditFieldLayout, ProgramLayoutsGiveTheExpectedFields) {
  TBEditField* info = Load(
      "TBLayout: axis:y\n"
      "\tTBEditField: id:info, multiline:1, styling:1, gravity:all, autofocus:1, readonly:1, adapt-to-content:1\n"
      "\t\tlp: min-height:100\n"
      "\t\tfont: name:RobotoMono, size:10\n",
      "info");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->GetWrapping());  // multi-line wraps unless told otherwise
  EXPECT_TRUE(info->GetAutoFocus());

  TBEditField* name =
      Load("TBEditField: id:GetNameWindow.edit, multiline:0, gravity:all, autofocus:1", "GetNameWindow.edit");
  ASSERT_NE(name, nullptr);
  EXPECT_FALSE(name->GetMultiline());
  EXPECT_FALSE(name->GetReadOnly());

  // A single-line field shows a text's trailing line break as nothing.
  auto* holder = new TBWidget();
  root.AddChild(holder);
  holder->SetRect(TBRect(0, 0, 400, 300));
  g_widgets_reader->LoadData(holder, "TBEditField: text:\"EMPTY SEQUENCE\n\"\n");
  auto* frame_text = TBSafeCast<TBEditField>(holder->GetFirstChild());
  ASSERT_NE(frame_text, nullptr);
  EXPECT_EQ(frame_text->GetText().Std(), "EMPTY SEQUENCE\n");
  field->SetFocus();
  Paint();
  EXPECT_EQ(env.TextsContaining("EMPTY").size(), 1u);
  EXPECT_EQ(env.TextsContaining("EMPTY")[0].text, "EMPTY SEQUENCE");
}

TEST_F(EditFieldLayout, PreferredSizeFollowsTheTextWhenAdapting) {
  struct Case {
    const char* text;
    bool multiline;
    int virtual_width;
    int pref_w, pref_h;
  };
  const Case cases[] = {
      {"ab", false, 0, 2 * kGlyphW + 1, kLineH},
      {"", false, 0, 1, kLineH},
      {"a\nbbb", true, 0, 3 * kGlyphW + 1, 2 * kLineH},
      {"aaaa bbbb cccc", true, 70, 10 * kGlyphW + 1, 2 * kLineH},  // wrapped in the virtual width
  };
  field->SetAdaptToContentSize(true);
  for (const Case& c : cases) {
    field->SetMultiline(c.multiline);
    field->SetVirtualWidth(c.virtual_width);
    field->SetText(c.text);
    const PreferredSize ps = field->GetPreferredSize();
    EXPECT_EQ(ps.pref_w, c.pref_w) << c.text;
    EXPECT_EQ(ps.pref_h, c.pref_h) << c.text;
  }
  // Typing changes it too.
  field->SetMultiline(false);
  field->SetVirtualWidth(0);
  field->SetText("");
  Type("abc");
  EXPECT_EQ(field->GetPreferredSize().pref_w, 3 * kGlyphW + 1);
}

TEST_F(EditFieldLayout, FixedPreferredSizeWithoutAdapting) {
  field->SetText("a long text that does not matter");
  EXPECT_EQ(field->GetPreferredSize().pref_w, 10 * kLineH);
  EXPECT_EQ(field->GetPreferredSize().pref_h, kLineH);
  field->SetMultiline(true);
  EXPECT_EQ(field->GetPreferredSize().pref_h, 3 * kLineH);
  EXPECT_EQ(field->GetPreferredSize().min_h, kLineH);
}

TEST_F(EditFieldLayout, ConnectionsCarryTextAndNumbers) {
  TBWidgetValue* number = g_value_group.CreateValueIfNeeded(TBID("EditFieldTestNumber"), TBValue::TYPE_FLOAT);
  number->SetDouble(0.25);
  TBEditField* e = Load("TBEditField: id:num, connection:EditFieldTestNumber", "num");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetText().Std(), "0.25");
  e->SetFocus();
  Press(TB_KEY_END);
  Type("5");
  EXPECT_DOUBLE_EQ(number->GetDouble(), 0.255);

  TBEditField* t = Load("TBEditField: id:txt, connection:EditFieldTestText", "txt");
  ASSERT_NE(t, nullptr);
  t->SetFocus();
  Type("hi");
  TBWidgetValue* text = g_value_group.GetValue(TBID("EditFieldTestText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText().Std(), "hi");
}
