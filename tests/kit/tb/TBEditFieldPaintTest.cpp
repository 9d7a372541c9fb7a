// What an edit field draws: text runs and their colours, placeholder,
// selection, caret and its blink, wrapping, alignment and scrolling.
#include "TBEditFieldTestSupport.h"
#include "tb_message.h"
#include "tb_scroll_container.h"
#include "tb_skin.h"

using namespace tb;
using tbtest::EditFieldFixture;

namespace {

const char* kSkin =
    "elements\n"
    "\tTBEditField\n"
    "\t\tbackground-color #202020\n"
    "\t\ttext-color #e0e0e0\n"
    "\t\tpadding 2 4\n"
    "\t\tfocused\n"
    "\t\t\tbackground-color #303060\n"
    "\tTBEditField.selection\n"
    "\t\tbackground-color #3366cc\n"
    "\tTBEditField.caret\n"
    "\t\tbackground-color #ff0000\n"
    "\tTBEditField.placeholder\n"
    "\t\ttext-color #888888\n";

const TBColor kText(0xe0, 0xe0, 0xe0);
const TBColor kSelection(0x33, 0x66, 0xcc);
const TBColor kCaret(255, 0, 0);

// The field sits at (10, 10); its skin padding is 2 above and below, 4 at the sides.
class EditFieldPaint : public EditFieldFixture {
 protected:
  static constexpr int kAreaX = 14;
  static constexpr int kAreaY = 12;

  void SetUp() override {
    EditFieldFixture::SetUp();
    ASSERT_TRUE(g_tb_skin->LoadData(kSkin));
    other = new TBWidget();
    other->SetIsFocusable(true);
    root.AddChild(other);
  }
  void Unfocus() { other->SetFocus(); }
  std::vector<tbtest::DrawCall> Fills(const TBColor& color) const {
    std::vector<tbtest::DrawCall> found;
    for (const auto& call : env.renderer.calls)
      if (call.what == "fill" && call.color == color) found.push_back(call);
    return found;
  }

  TBWidget* other = nullptr;
};

struct StyledRun {
  std::string text;
  TBColor color;
};

}  // namespace

TEST_F(EditFieldPaint, StylingMarkupColoursTheRuns) {
  struct Case {
    const char* markup;
    std::vector<StyledRun> runs;
  };
  const TBColor red(255, 34, 34), green(0, 255, 0);
  const Case cases[] = {
      {"a<color #f22>bc<color #00ff00>d</color>e</color>f",
       {{"a", kText}, {"bc", red}, {"d", green}, {"e", red}, {"f", kText}}},
      {"<b>x</b> <color #12>y", {{"<b>x</b> <color #12>y", kText}}},
      {"</color>a<color #F22>", {{"a", kText}}},
      {"<color #ff2222>open", {{"open", red}}},
  };
  field->SetStyling(true);
  Unfocus();
  for (const Case& c : cases) {
    field->SetText(c.markup);
    Paint();
    ASSERT_EQ(env.texts.size(), c.runs.size()) << c.markup;
    int x = kAreaX;
    for (size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(env.texts[i].text, c.runs[i].text) << c.markup;
      EXPECT_EQ(env.texts[i].color, c.runs[i].color) << c.markup << " run " << i;
      EXPECT_EQ(env.texts[i].x, x) << c.markup << " run " << i;
      for (size_t p = 0; p < c.runs[i].text.size(); p = tb::utf8::Next(c.runs[i].text, p)) x += kGlyphW;
    }
  }
  // Without styling the markup is plain text.
  field->SetStyling(false);
  field->SetText("a<color #f22>b</color>");
  Paint();
  ASSERT_EQ(env.texts.size(), 1u);
  EXPECT_EQ(env.texts[0].text, "a<color #f22>b</color>");
}

TEST_F(EditFieldPaint, StyledTextKeepsItsMarkupAndTheCaretStepsOverTags) {
  field->SetStyling(true);
  field->SetText("a<color #f22>b</color>c");
  Press(TB_KEY_END);
  Press(TB_KEY_LEFT);
  Press(TB_KEY_BACKSPACE);
  EXPECT_EQ(Text(), "a<color #f22></color>c");
  Press(TB_KEY_LEFT);
  EXPECT_EQ(field->GetCaretPosition(), 0u);
}

TEST_F(EditFieldPaint, PlaceholderOnlyWhenEmptyAndUnfocused) {
  field->SetPlaceholderText("New Name");
  Paint();
  EXPECT_TRUE(env.TextsContaining("New Name").empty());  // focused
  Unfocus();
  Paint();
  const auto shown = env.TextsContaining("New Name");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].color, TBColor(0x88, 0x88, 0x88));
  EXPECT_EQ(shown[0].x, kAreaX);
  field->SetText("x");
  Paint();
  EXPECT_TRUE(env.TextsContaining("New Name").empty());
}

TEST_F(EditFieldPaint, MultiLineWrapsAtBlanksAndLineBreaks) {
  // 10 glyphs fit: the padding takes 8 px and the caret 1 px of 79.
  field->SetMultiline(true);
  field->SetRect(TBRect(10, 10, 79, 100));
  struct Case {
    const char* text;
    bool wrap;
    size_t lines;
  };
  const Case cases[] = {
      {"aaaa bbbb cccc dddd", true, 2},
      {"aaaa bbbb cccc dddd", false, 1},
      {"abcdefghijklmnop", true, 2},
      {"one\ntwo\n", true, 3},
      {"", true, 1},
      {"0123456789", true, 1},
  };
  for (const Case& c : cases) {
    field->SetWrapping(c.wrap);
    field->SetText(c.text);
    EXPECT_EQ(field->GetTextLayout().Lines().size(), c.lines) << c.text << " wrap " << c.wrap;
  }
  field->SetWrapping(true);
  field->SetText("aaaa bbbb cccc dddd");
  Unfocus();
  Paint();
  ASSERT_EQ(env.texts.size(), 2u);
  EXPECT_EQ(env.texts[0].text, "aaaa bbbb ");
  EXPECT_EQ(env.texts[1].text, "cccc dddd");
  EXPECT_EQ(env.texts[1].x, kAreaX);
  EXPECT_EQ(env.texts[1].y, kAreaY + kLineH);
}

TEST_F(EditFieldPaint, SelectionPaintsTheSkinColourUnderTheText) {
  field->SetMultiline(true);
  field->SetRect(TBRect(10, 10, 200, 100));
  field->SetText("hello world\nnext");
  field->Select(6, 14);  // "world\nne"
  Paint();
  const auto fills = Fills(kSelection);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, TBRect(kAreaX + 6 * kGlyphW, kAreaY, 5 * kGlyphW + kLineH / 3, kLineH));
  EXPECT_EQ(fills[1].rect, TBRect(kAreaX, kAreaY + kLineH, 2 * kGlyphW, kLineH));
}

TEST_F(EditFieldPaint, CaretBlinksWhileFocusedAndEditable) {
  Type("ab");
  Paint();
  auto carets = Fills(kCaret);
  ASSERT_EQ(carets.size(), 1u);
  EXPECT_EQ(carets[0].rect, TBRect(kAreaX + 2 * kGlyphW, 18, 1, kLineH));

  env.now += 500;
  TBMessageHandler::ProcessMessages();
  EXPECT_FALSE(field->GetCaretVisible());
  Paint();
  EXPECT_TRUE(Fills(kCaret).empty());
  env.now += 500;
  TBMessageHandler::ProcessMessages();
  EXPECT_TRUE(field->GetCaretVisible());

  env.now += 500;
  TBMessageHandler::ProcessMessages();
  Type("c");  // typing shows the caret at once
  EXPECT_TRUE(field->GetCaretVisible());

  field->SetReadOnly(true);
  Paint();
  EXPECT_TRUE(Fills(kCaret).empty());
  field->SetReadOnly(false);
  Unfocus();
  EXPECT_FALSE(field->GetCaretVisible());
  env.now += 500;
  TBMessageHandler::ProcessMessages();
  EXPECT_FALSE(field->GetCaretVisible());
}

TEST_F(EditFieldPaint, AlignsLinesInTheTextArea) {
  struct Case {
    TB_TEXT_ALIGN align;
    int x;
  };
  // Text area 192 px, less 1 for the caret; "abc" is 21 px.
  const Case cases[] = {
      {TB_TEXT_ALIGN_LEFT, kAreaX}, {TB_TEXT_ALIGN_RIGHT, kAreaX + 170}, {TB_TEXT_ALIGN_CENTER, kAreaX + 85}};
  field->SetText("abc");
  for (const Case& c : cases) {
    field->SetTextAlign(c.align);
    Paint();
    ASSERT_EQ(env.texts.size(), 1u);
    EXPECT_EQ(env.texts[0].x, c.x) << c.align;
  }
}

TEST_F(EditFieldPaint, ScrollsToKeepTheCaretVisible) {
  field->SetRect(TBRect(10, 10, 79, 30));  // text area 71 px
  Type("0123456789abcdefghij");
  EXPECT_EQ(field->GetScrollX(), 20 * kGlyphW + 1 - 71);
  Paint();
  ASSERT_EQ(env.texts.size(), 1u);
  EXPECT_EQ(env.texts[0].x, kAreaX - field->GetScrollX());
  Press(TB_KEY_HOME);
  EXPECT_EQ(field->GetScrollX(), 0);

  field->SetMultiline(true);
  field->SetRect(TBRect(10, 10, 200, 4 + 3 * kLineH));  // three lines visible
  field->SetText("1\n2\n3\n4\n5\n6");
  Press(TB_KEY_END, TB_CTRL);
  EXPECT_EQ(field->GetScrollY(), 3 * kLineH);
  // The wheel scrolls until the end, then leaves the wheel to the container.
  EXPECT_TRUE(root.InvokeWheel(50, 20, 0, -1, TB_MODIFIER_NONE));
  EXPECT_EQ(field->GetScrollY(), 0);
  EXPECT_FALSE(root.InvokeWheel(50, 20, 0, -1, TB_MODIFIER_NONE));
  EXPECT_EQ(parent->Count(EVENT_TYPE_WHEEL), 1);
}

TEST_F(EditFieldPaint, WithoutAFontDrawsNoTextAndMeasuresNothing) {
  TBFontDescription missing;
  missing.SetID(TBID("NoSuchFont"));
  missing.SetSize(14);
  g_font_manager->SetDefaultFontDescription(missing);
  ASSERT_EQ(field->GetFont(), nullptr);
  Type("still edits");
  EXPECT_EQ(Text(), "still edits");
  field->SetAdaptToContentSize(true);
  const PreferredSize ps = field->GetPreferredSize();
  EXPECT_EQ(ps.pref_h, 4);  // the skin padding only
  Paint();
  EXPECT_TRUE(env.texts.empty());
}

TEST_F(EditFieldPaint, MultiLineShowsAScrollBarWhileTheTextIsTaller) {
  field->SetMultiline(true);
  field->SetRect(TBRect(10, 10, 200, 4 + 3 * kLineH));
  TBScrollBar* bar = field->GetScrollBarY();
  field->SetText("1\n2\n3");
  EXPECT_EQ(bar->GetVisibility(), WIDGET_VISIBILITY_GONE);
  field->SetText("1\n2\n3\n4\n5\n6");
  ASSERT_EQ(bar->GetVisibility(), WIDGET_VISIBILITY_VISIBLE);
  EXPECT_EQ(bar->GetRect().x + bar->GetRect().w, 200 - 4);  // inside the padding, at the right
  EXPECT_DOUBLE_EQ(bar->GetMaxValue(), 3 * kLineH);
  // Moving the bar scrolls the text; its change stays inside the field.
  const int changed_before = parent->Count(EVENT_TYPE_CHANGED);
  bar->SetValueDouble(2 * kLineH);
  EXPECT_EQ(field->GetScrollY(), 2 * kLineH);
  EXPECT_EQ(parent->Count(EVENT_TYPE_CHANGED), changed_before);
  // Keys move the bar with the caret.
  Press(TB_KEY_HOME, TB_CTRL);
  EXPECT_DOUBLE_EQ(bar->GetValueDouble(), 0);
  Shortcut("selectall");
  Press(TB_KEY_BACKSPACE);
  EXPECT_EQ(bar->GetVisibility(), WIDGET_VISIBILITY_GONE);
}
