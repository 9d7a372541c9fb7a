// Selection by keys and pointer, the clipboard shortcuts, and undo/redo.
#include <SDL.h>

#include "TBEditFieldTestSupport.h"
#include "support/Display.h"

using namespace tb;
using tbtest::EditFieldFixture;

namespace {

class EditFieldSelection : public EditFieldFixture {
 protected:
  // The field is at x 10 in the root; a single line is centred at y 18..32.
  static int XOfBoundary(int index) { return 10 + index * kGlyphW; }
  void Press(int x, int count = 1, MODIFIER_KEYS mods = TB_MODIFIER_NONE) {
    root.InvokePointerDown(x, 25, count, mods, false);
  }
  void Release(int x, int count = 1) { root.InvokePointerUp(x, 25, count, TB_MODIFIER_NONE, false); }
};

// SDL keeps the clipboard in memory with its dummy video driver, so the
// clipboard shortcuts run headless.
class EditFieldClipboard : public EditFieldFixture {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) QV_SKIP_OR_FAIL(std::string("no SDL video: ") + SDL_GetError());
    video_ = true;
    EditFieldFixture::SetUp();
    TBClipboard::Empty();
  }
  void TearDown() override {
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  static std::string Clipboard() {
    TBStr text;
    TBClipboard::GetText(text);
    return text.Std();
  }

 private:
  bool video_ = false;
};

class EditFieldUndo : public EditFieldFixture {};

}  // namespace

TEST_F(EditFieldSelection, ShiftExtendsAndTypingReplacesTheSelection) {
  Type("hello world");
  EditFieldFixture::Press(TB_KEY_LEFT, TB_SHIFT | TB_CTRL);
  EXPECT_EQ(Selected(), "world");
  EditFieldFixture::Press(TB_KEY_LEFT, TB_SHIFT);
  EXPECT_EQ(Selected(), " world");
  // An arrow without shift collapses to that end of the selection.
  EditFieldFixture::Press(TB_KEY_RIGHT);
  EXPECT_FALSE(field->HasSelection());
  EXPECT_EQ(field->GetCaretPosition(), 11u);
  EditFieldFixture::Press(TB_KEY_HOME, TB_SHIFT);
  Type("J");
  EXPECT_EQ(Text(), "J");
  EXPECT_TRUE(Shortcut("selectall"));
  EXPECT_EQ(Selected(), "J");
}

TEST_F(EditFieldSelection, ClickPlacesTheCaretAtTheNearestBoundary) {
  field->SetText("abcdef");
  struct Case {
    int x;
    size_t caret;
  };
  const Case cases[] = {
      {XOfBoundary(2) + 1, 2}, {XOfBoundary(2) - 1, 2}, {XOfBoundary(3) - 5, 2}, {XOfBoundary(3) - 3, 3}, {11, 0},
      {XOfBoundary(6) + 50, 6}};
  for (const Case& c : cases) {
    Press(c.x);
    Release(c.x);
    EXPECT_EQ(field->GetCaretPosition(), c.caret) << "x " << c.x;
  }
}

TEST_F(EditFieldSelection, DragShiftClickAndDoubleClickSelect) {
  field->SetText("one two three");
  Press(XOfBoundary(4));
  root.InvokePointerMove(XOfBoundary(6), 25, TB_MODIFIER_NONE, false);
  root.InvokePointerMove(XOfBoundary(7), 25, TB_MODIFIER_NONE, false);
  Release(XOfBoundary(7));
  EXPECT_EQ(Selected(), "two");
  // Moving without a pressed button selects nothing more.
  root.InvokePointerMove(XOfBoundary(12), 25, TB_MODIFIER_NONE, false);
  EXPECT_EQ(Selected(), "two");

  Press(XOfBoundary(13), 1, TB_SHIFT);
  Release(XOfBoundary(13));
  EXPECT_EQ(Selected(), "two three");

  Press(XOfBoundary(9) + 2, 2);  // inside "three"
  Release(XOfBoundary(9) + 2, 2);
  EXPECT_EQ(Selected(), "three");
  Press(XOfBoundary(1), 3);
  EXPECT_EQ(Selected(), "one two three");
}

TEST_F(EditFieldSelection, ClickInAMultiLineFieldFindsTheLine) {
  field->SetMultiline(true);
  field->SetRect(TBRect(10, 10, 200, 100));
  field->SetText("first\nsecond\nthird");
  root.InvokePointerDown(XOfBoundary(3), 10 + kLineH + 3, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(field->GetCaretPosition(), 9u);  // "sec|ond"
  root.InvokePointerMove(XOfBoundary(2), 10 + 2 * kLineH + 3, TB_MODIFIER_NONE, false);
  root.InvokePointerUp(XOfBoundary(2), 10 + 2 * kLineH + 3, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(Selected(), "ond\nth");
  // Below the last line: that line.
  root.InvokePointerDown(XOfBoundary(1), 105, 1, TB_MODIFIER_NONE, false);
  EXPECT_EQ(field->GetCaretPosition(), 14u);
}

TEST_F(EditFieldClipboard, CopyCutAndPaste) {
  Type("alpha beta");
  EditFieldFixture::Press(TB_KEY_LEFT, TB_SHIFT | TB_CTRL);
  EXPECT_TRUE(Shortcut("copy"));
  EXPECT_EQ(Clipboard(), "beta");
  EXPECT_TRUE(Shortcut("cut"));
  EXPECT_EQ(Text(), "alpha ");
  EditFieldFixture::Press(TB_KEY_HOME);
  EXPECT_TRUE(Shortcut("paste"));
  EXPECT_EQ(Text(), "betaalpha ");
  EXPECT_EQ(field->GetCaretPosition(), 4u);
  EXPECT_EQ(parent->Count(EVENT_TYPE_SHORTCUT), 0);
}

// A styled field copies what it shows: its colour tags, and the empty pairs that
// keep an outside '<' from being read as one, stay behind.
TEST_F(EditFieldClipboard, AStyledFieldCopiesTheTextAsShown) {
  field->SetMultiline(true);
  field->SetStyling(true);
  field->SetReadOnly(true);
  field->SetText("Version <color #8f8>1.2</color>\na <<color #000></color>b> c");
  EXPECT_TRUE(Shortcut("selectall"));
  EXPECT_TRUE(Shortcut("copy"));
  EXPECT_EQ(Clipboard(), "Version 1.2\na <b> c");
  // Part of it: from inside the coloured text to the end of the first line.
  field->Select(std::string("Version <color #8f8>1").size(), std::string("Version <color #8f8>1.2</color>").size());
  EXPECT_TRUE(Shortcut("copy"));
  EXPECT_EQ(Clipboard(), ".2");
  field->SetStyling(false);
  field->SelectAll();
  EXPECT_TRUE(Shortcut("copy"));
  EXPECT_EQ(Clipboard(), "Version <color #8f8>1.2</color>\na <<color #000></color>b> c");
}

TEST_F(EditFieldClipboard, SingleLinePasteDropsLineBreaks) {
  TBClipboard::SetText("two\r\nlines\n");
  Shortcut("paste");
  EXPECT_EQ(Text(), "twolines");
  field->SetMultiline(true);
  field->SetText("");
  Shortcut("paste");
  EXPECT_EQ(Text(), "two\r\nlines\n");
}

TEST_F(EditFieldClipboard, ReadOnlyCopiesButLeavesEditingShortcutsToTheWindow) {
  field->SetText("fixed text");
  field->SetReadOnly(true);
  TBClipboard::SetText("other");
  EXPECT_TRUE(Shortcut("selectall"));
  EXPECT_TRUE(Shortcut("copy"));
  EXPECT_EQ(Clipboard(), "fixed text");
  for (const char* command : {"cut", "paste", "undo", "redo", "close"}) EXPECT_FALSE(Shortcut(command)) << command;
  EXPECT_EQ(Text(), "fixed text");
  EXPECT_EQ(parent->Count(EVENT_TYPE_SHORTCUT), 5);
}

TEST_F(EditFieldUndo, TypingRunsUndoAsOneStep) {
  Type("abc");
  EditFieldFixture::Press(TB_KEY_LEFT);  // a caret move ends the run
  Type("XY");
  EXPECT_EQ(Text(), "abXYc");
  EXPECT_TRUE(Shortcut("undo"));
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(field->GetCaretPosition(), 2u);
  EXPECT_TRUE(Shortcut("undo"));
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(Shortcut("undo"));  // nothing left: still the field's command
  EXPECT_TRUE(Shortcut("redo"));
  EXPECT_EQ(Text(), "abc");
  EXPECT_TRUE(Shortcut("redo"));
  EXPECT_EQ(Text(), "abXYc");
  EXPECT_EQ(field->GetCaretPosition(), 4u);
}

TEST_F(EditFieldUndo, BackspaceRunsAndSelectionReplacementUndoWhole) {
  Type("hello world");
  EditFieldFixture::Press(TB_KEY_BACKSPACE, TB_MODIFIER_NONE, 3);
  EXPECT_EQ(Text(), "hello wo");
  Shortcut("undo");
  EXPECT_EQ(Text(), "hello world");

  Shortcut("selectall");
  Type("new");
  Shortcut("undo");
  EXPECT_EQ(Text(), "hello world");
  EXPECT_EQ(Selected(), "hello world");
  // A new edit after undo drops the redo history.
  EditFieldFixture::Press(TB_KEY_END);
  Type("!");
  Shortcut("redo");
  EXPECT_EQ(Text(), "hello world!");
}

TEST_F(EditFieldUndo, SetTextForgetsTheHistory) {
  Type("typed");
  field->SetText("preset");
  Shortcut("undo");
  EXPECT_EQ(Text(), "preset");
}
