// Typing, caret movement, deleting and the keys a field leaves to its window.
#include "TBEditFieldTestSupport.h"

using namespace tb;
using tbtest::EditFieldFixture;

namespace {

class EditFieldTyping : public EditFieldFixture {};

}  // namespace

TEST_F(EditFieldTyping, InsertsAsciiAndUtf8CodePoints) {
  Type("ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a b é € 😀
  EXPECT_EQ(Text(), "ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(field->GetCaretPosition(), Text().size());
}

TEST_F(EditFieldTyping, CaretAndBackspaceStepByCodePoint) {
  Type(
      "a\xC3\xA9\xE2\x82\xAC"
      "b");  // a é € b: bytes 0, 1, 3, 6, 7
  struct Step {
    SPECIAL_KEY key;
    size_t caret_after;
  };
  const Step steps[] = {{TB_KEY_LEFT, 6},  {TB_KEY_LEFT, 3},  {TB_KEY_LEFT, 1}, {TB_KEY_LEFT, 0}, {TB_KEY_LEFT, 0},
                        {TB_KEY_RIGHT, 1}, {TB_KEY_RIGHT, 3}, {TB_KEY_END, 7},  {TB_KEY_HOME, 0}};
  for (const Step& step : steps) {
    EXPECT_TRUE(Press(step.key));
    EXPECT_EQ(field->GetCaretPosition(), step.caret_after) << "key " << step.key;
  }
  Press(TB_KEY_END);
  Press(TB_KEY_LEFT);
  EXPECT_TRUE(Press(TB_KEY_BACKSPACE));  // removes € (3 bytes)
  EXPECT_EQ(Text(),
            "a\xC3\xA9"
            "b");
  EXPECT_EQ(field->GetCaretPosition(), 3u);
  EXPECT_TRUE(Press(TB_KEY_DELETE));  // removes b
  EXPECT_EQ(Text(), "a\xC3\xA9");
  Press(TB_KEY_BACKSPACE, TB_MODIFIER_NONE, 5);  // stops at the start
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(Press(TB_KEY_DELETE));
}

TEST_F(EditFieldTyping, CtrlMovesAndDeletesByWord) {
  Type("one two, three");
  Press(TB_KEY_LEFT, TB_CTRL);
  EXPECT_EQ(field->GetCaretPosition(), 9u);  // start of "three"
  Press(TB_KEY_LEFT, TB_CTRL);
  EXPECT_EQ(field->GetCaretPosition(), 7u);  // the comma
  Press(TB_KEY_LEFT, TB_CTRL);
  EXPECT_EQ(field->GetCaretPosition(), 4u);  // start of "two"
  Press(TB_KEY_RIGHT, TB_CTRL);
  EXPECT_EQ(field->GetCaretPosition(), 7u);
  Press(TB_KEY_END);
  Press(TB_KEY_BACKSPACE, TB_CTRL);
  EXPECT_EQ(Text(), "one two, ");
}

TEST_F(EditFieldTyping, RejectsControlCharactersAndInvalidCodePoints) {
  const int rejected[] = {0x07, 0x7F, 0xD800, 0x110000, -5};
  for (int key : rejected) EXPECT_FALSE(root.InvokeKey(key, TB_KEY_UNDEFINED, TB_MODIFIER_NONE, true)) << key;
  Type("x", TB_CTRL);  // a Ctrl chord is a command, not text
  Type("y", TB_SUPER);
  EXPECT_EQ(Text(), "");
  Type("z", TB_SHIFT | TB_ALT);
  EXPECT_EQ(Text(), "z");
}

TEST_F(EditFieldTyping, SingleLineLeavesEnterAndEscToTheWindow) {
  Type("ab");
  EXPECT_FALSE(Press(TB_KEY_ENTER));
  EXPECT_FALSE(Press(TB_KEY_ESC));
  EXPECT_FALSE(Press(TB_KEY_TAB));
  EXPECT_EQ(parent->Count(EVENT_TYPE_KEY_DOWN), 3);
  EXPECT_EQ(Text(), "ab");
  // Up and down go to the ends of the single line.
  EXPECT_TRUE(Press(TB_KEY_UP));
  EXPECT_EQ(field->GetCaretPosition(), 0u);
  EXPECT_TRUE(Press(TB_KEY_DOWN));
  EXPECT_EQ(field->GetCaretPosition(), 2u);
}

TEST_F(EditFieldTyping, MultiLineEnterInsertsLineBreakAndArrowsKeepTheColumn) {
  field->SetMultiline(true);
  field->SetRect(TBRect(10, 10, 200, 100));
  Type("abcdef");
  EXPECT_TRUE(Press(TB_KEY_ENTER));
  Type("xy");
  EXPECT_TRUE(Press(TB_KEY_ENTER));
  Type("123456");
  EXPECT_EQ(Text(), "abcdef\nxy\n123456");
  EXPECT_FALSE(Press(TB_KEY_ESC));
  // From column 5 of the last line up through the short line and back down.
  Press(TB_KEY_LEFT);
  EXPECT_EQ(field->GetCaretPosition(), 15u);
  Press(TB_KEY_UP);
  EXPECT_EQ(field->GetCaretPosition(), 9u);  // end of "xy", before its line break
  Press(TB_KEY_UP);
  EXPECT_EQ(field->GetCaretPosition(), 5u);
  Press(TB_KEY_DOWN, TB_MODIFIER_NONE, 2);
  EXPECT_EQ(field->GetCaretPosition(), 15u);
  Press(TB_KEY_HOME);
  EXPECT_EQ(field->GetCaretPosition(), 10u);
  Press(TB_KEY_UP);
  Press(TB_KEY_END);
  EXPECT_EQ(field->GetCaretPosition(), 9u);
  Press(TB_KEY_PAGE_UP);
  EXPECT_EQ(field->GetCaretPosition(), 0u);
  Press(TB_KEY_END, TB_CTRL);
  EXPECT_EQ(field->GetCaretPosition(), Text().size());
}

TEST_F(EditFieldTyping, ReadOnlyLetsCharacterKeysThroughButStillMovesAndSelects) {
  field->SetText("12.5");
  field->SetReadOnly(true);
  Type("5");
  EXPECT_FALSE(Press(TB_KEY_BACKSPACE));
  EXPECT_FALSE(Press(TB_KEY_DELETE));
  EXPECT_EQ(Text(), "12.5");
  EXPECT_EQ(parent->Count(EVENT_TYPE_KEY_DOWN), 3);
  EXPECT_TRUE(Press(TB_KEY_RIGHT, TB_SHIFT, 2));
  EXPECT_EQ(Selected(), "12");
}

TEST_F(EditFieldTyping, DisabledTakesNoInput) {
  field->SetText("abc");
  field->SetState(WIDGET_STATE_DISABLED, true);
  Type("x");
  EXPECT_FALSE(Press(TB_KEY_BACKSPACE));
  EXPECT_FALSE(Shortcut("selectall"));
  root.InvokePointerDown(20, 20, 1, TB_MODIFIER_NONE, false);
  root.InvokePointerUp(20, 20, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(Text(), "abc");
  EXPECT_FALSE(field->HasSelection());
}

TEST_F(EditFieldTyping, ChangedBubblesOnlyWhenTheTextChanges) {
  EXPECT_TRUE(field->SetText("same"));
  EXPECT_EQ(parent->Count(EVENT_TYPE_CHANGED), 1);
  field->SetText("same");
  EXPECT_EQ(parent->Count(EVENT_TYPE_CHANGED), 1);
  Press(TB_KEY_LEFT);
  Press(TB_KEY_DELETE);  // the caret starts at 0: removes "s"
  EXPECT_EQ(parent->Count(EVENT_TYPE_CHANGED), 2);
  Press(TB_KEY_HOME);
  Press(TB_KEY_BACKSPACE);  // nothing before the caret
  EXPECT_EQ(parent->Count(EVENT_TYPE_CHANGED), 2);
  Type("ab");
  EXPECT_EQ(parent->Count(EVENT_TYPE_CHANGED), 4);
  field->SetText(nullptr);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(parent->Count(EVENT_TYPE_CHANGED), 5);
}

TEST_F(EditFieldTyping, ChangedHandlerMayDeleteTheField) {
  class Closer : public TBWidget {
   public:
    bool OnEvent(const TBWidgetEvent& ev) override {
      if (ev.type == EVENT_TYPE_CHANGED && ev.target) ev.target->Die();
      return true;
    }
  };
  auto* closer = new Closer();
  root.AddChild(closer);
  auto* doomed = new TBEditField();
  closer->AddChild(doomed);
  doomed->SetFocus();
  TBWidgetSafePointer safe(doomed);
  Type("q");
  EXPECT_EQ(safe.Get(), nullptr);
}

TEST_F(EditFieldTyping, FloatValuesShowAndParseNumbers) {
  field->SetValueDouble(0.1);
  EXPECT_EQ(Text(), "0.1");
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"2.5e3", 2500.0}, {" -7", -7.0}, {"abc", 0.0}, {"", 0.0}};
  for (const Case& c : cases) {
    field->SetText(c.text);
    EXPECT_DOUBLE_EQ(field->GetValueDouble(), c.value) << c.text;
  }
}
