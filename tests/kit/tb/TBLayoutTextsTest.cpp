// The layout texts the program inflates, copied as test data: each must read
// without error, skip the program's own widget names and lay out as stated.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/tb_test_support.h"
#include "tb_button.h"
#include "tb_editfield.h"
#include "tb_layout.h"
#include "tb_scroll_container.h"
#include "tb_section.h"
#include "tb_slider.h"
#include "tb_text_field.h"
#include "tb_widgets_reader.h"
#include "tb_window.h"

using namespace tb;

namespace {

struct LayoutText {
  const char* name;
  const char* text;
  int widgets;  // widgets inflated directly into the target
  std::function<void(TBWidget& target)> check;
};

// The first inflated widget (the window's title bar comes before it).
TBWidget* FirstContent(TBWidget& window) { return window.GetFirstChild()->GetNext(); }

template <class T>
T* Find(TBWidget& target, const char* id) {
  T* found = target.GetWidgetByIDAndType<T>(TBID(id));
  EXPECT_NE(found, nullptr) << id;
  return found;
}

const std::vector<LayoutText>& Texts() {
  static const std::vector<LayoutText> texts = {
      {"event capture window", "WindowInfo: size: 120 120\nTBWidget: id:event_capture, is-focusable:1\n", 1,
       [](TBWidget& t) {
         TBWidget* w = Find<TBWidget>(t, "event_capture");
         ASSERT_NE(w, nullptr);
         EXPECT_TRUE(w->GetIsFocusable());
       }},
      {"about window",
       "\nTBLayout: axis:y, size:available, distribution:gravity\n"
       "\tTBEditField: id:info, multiline:1, styling:1, gravity:all, autofocus:1, readonly:1, adapt-to-content:1\n"
       "\t\tlp: min-height:100\n"
       "\t\tfont: name:RobotoMono, size:10\n"
       "\tTBEditField: id:licenses, multiline:1, autofocus:1, readonly:1, wrap:0\n"
       "\t\tlp: max-height:100\n"
       "\t\tfont: name:RobotoMono, size:9\n",
       1,
       [](TBWidget& t) {
         auto* info = Find<TBEditField>(t, "info");
         auto* licenses = Find<TBEditField>(t, "licenses");
         ASSERT_TRUE(info && licenses);
         EXPECT_EQ(info->GetPreferredSize().min_h, 100);
         EXPECT_EQ(licenses->GetPreferredSize().max_h, 100);
         EXPECT_EQ(info->GetFontDescription().GetSize(), 10);
         EXPECT_EQ(uint32_t(licenses->GetFontDescription().GetID()), uint32_t(TBID("RobotoMono")));
         EXPECT_FALSE(licenses->GetWrapping());
       }},
      {"name prompt",
       "\nWindowInfo: size:200 150\n"
       "TBLayout: axis:y\n"
       "\tTBTextField: id:prompt, text:\"Save Sequence As:\"\n"
       "\tTBEditField: id:GetNameWindow.edit, multiline:0, gravity:all, autofocus:1\n"
       "\tTBLayout: axis:x, spacing:0, size:available\n"
       "\t\tTBButton: skin:\"TBButton.flat\", text:\"Cancel\", id:\"GetNameWindow.cancel\"\n"
       "\t\tTBButton: skin:\"TBButton.flat\", text:\"Ok\", id:\"GetNameWindow.ok\"\n",
       1,
       [](TBWidget& t) {
         auto* prompt = Find<TBTextField>(t, "prompt");
         auto* ok = Find<TBButton>(t, "GetNameWindow.ok");
         ASSERT_TRUE(prompt && ok);
         EXPECT_STREQ(prompt->GetText().CStr(), "Save Sequence As:");
         EXPECT_STREQ(ok->GetText().CStr(), "Ok");
         ASSERT_TRUE(static_cast<TBWindow&>(t).EnsureFocus());  // autofocus
         EXPECT_EQ(TBWidget::focused_widget, t.GetWidgetByID(TBID("GetNameWindow.edit")));
       }},
      {"preferences window",
       "WindowInfo: size: 300 520\n"
       "TBLayout: id:Preferences, axis:y\n"
       "\tsize available\n"
       "\tposition left\n"
       "\tdistribution gravity\n"
       "\tdistribution-position top\n"
       "\tTBLayout\n"
       "\t\tTBTextField: text:\"Schema: \"\n"
       "\t\tTBSelectDropdown: id:select_schema, text:Default\n"
       "\tTBLayout\n"
       "\t\tTBTextField: text:\" \"\n"
       "\t\tTBButton: id:reset, is-focusable:0, text:\"Reset Settings\"\n"
       "\t\tTBButton: id:delete, is-focusable:0, text:\"Remove Schema\"\n"
       "\tTBSeparator\n"
       "\tTBLayout\n"
       "\t\tTBTextField: text:\"Create Schema: \"\n"
       "\t\tTBEditField: id:newname, text:\"\", placeholder:\"New Name\"\n"
       "\t\tTBButton: id:but_newschema, is-focusable:0, text:Create\n"
       "\tTBSeparator\n"
       "\tTBScrollContainer: adapt-content:1, gravity:all, scroll-mode:y-auto\n"
       "\t\tTBLayout: id:toplayout, size:available, axis:y, distribution-position:top\n",
       1,
       [](TBWidget& t) {
         auto* prefs = Find<TBLayout>(t, "Preferences");
         auto* top = Find<TBLayout>(t, "toplayout");
         ASSERT_TRUE(prefs && top);
         EXPECT_EQ(prefs->GetLayoutPosition(), LAYOUT_POSITION_LEFT_TOP);
         EXPECT_EQ(prefs->GetLayoutDistributionPosition(), LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
         EXPECT_TRUE(top->GetParent()->GetParent()->IsOfType<TBScrollContainer>());
         EXPECT_NE(t.GetWidgetByID(TBID("select_schema")), nullptr);
         EXPECT_FALSE(Find<TBButton>(t, "reset")->GetIsFocusable());
       }},
      {"preferences section",
       "\nTBSection: value:0, text:Colors, id:Colors\n\tTBLayout: size:available, axis:y, id:grouplayout\n", 1,
       [](TBWidget& t) {
         auto* section = Find<TBSection>(t, "Colors");
         ASSERT_NE(section, nullptr);
         EXPECT_EQ(section->GetValue(), 0);
         EXPECT_STREQ(section->GetText().CStr(), "Colors");
         EXPECT_TRUE(section->GetContentRoot()->IsAncestorOf(t.GetWidgetByID(TBID("grouplayout"))));
       }},
      {"preferences row: label left, value right",
       "TBLayout: id:grouplayout, size:available, axis:y, gravity:all\n"
       "\tTBWidget: gravity:left right\n"
       "\t\tTBClickLabel: id:label, gravity:left, text:\"Apply RX Phase\"\n"
       "\t\tTBCheckBox: id:boolean, gravity:right\n",
       1,
       [](TBWidget& t) {
         t.GetParentRoot()->ValidateLayout();
         TBWidget* label = t.GetWidgetByID(TBID("label"));
         TBWidget* box = t.GetWidgetByID(TBID("boolean"));
         ASSERT_TRUE(label && box);
         const TBRect row = box->GetParent()->GetRect();
         EXPECT_EQ(row.w, t.GetPaddingRect().w);
         EXPECT_EQ(label->GetRect().x, 0);
         EXPECT_EQ(label->GetRect().w, label->GetPreferredSize().pref_w);
         EXPECT_EQ(box->GetRect().x + box->GetRect().w, row.w);
         EXPECT_GE(label->GetRect().y, 0);
       }},
      {"operator window (program widget only)",
       "WindowInfo\n\tsize 170 170\n"
       "OperatorWidget: id:opwidget, gravity:all\n"
       "\tconnection CView\n\tenable-list 1\n\tenable-opsel 0\n\tskin OperatorWidget\n",
       0, nullptr},
      {"frame panel",
       "\nTBWidget: id:rxphasegroup, gravity:top right, is-focusable:0\n"
       "\tColorImageWidget: id:rxphase, gravity:top right\n"
       "\t\tfilename x/resources/skin/rx_circle.png\n"
       "\tTBTextField: id:frameid, text:--, gravity:all\n"
       "OperatorWidget: id:operatorwidget, gravity:all, connection:CView, enable-mode:0, enable-opsel:0\n"
       "TBLayout: id:SequenceBox, skin:SequenceBox\n"
       "\taxis y\n\tsize available\n\tdistribution gravity\n\tdistribution-position bottom\n\tspacing -21\n",
       2,
       [](TBWidget& t) {
         auto* box = Find<TBLayout>(t, "SequenceBox");
         ASSERT_NE(box, nullptr);
         EXPECT_EQ(box->GetSpacing(), -21);
         EXPECT_EQ(box->GetAxis(), AXIS_Y);
         EXPECT_EQ(box->GetLayoutDistribution(), LAYOUT_DISTRIBUTION_GRAVITY);
         EXPECT_EQ(box->GetLayoutDistributionPosition(), LAYOUT_DISTRIBUTION_POSITION_RIGHT_BOTTOM);
         TBWidget* group = t.GetWidgetByID(TBID("rxphasegroup"));
         ASSERT_NE(group, nullptr);
         EXPECT_EQ(group->GetGravity(), WIDGET_GRAVITY_TOP | WIDGET_GRAVITY_RIGHT);
         EXPECT_STREQ(Find<TBTextField>(t, "frameid")->GetText().CStr(), "--");
       }},
      {"sequence strip",
       "TBLayout: distribution:gravity, skin:seqWidPad, id:swl\n"
       "\tSeqWidget: id:sequenceWidget, gravity:bottom left right, is-focusable:0\n"
       "TBSlider: id:time_slider, min:0, max:10000, step:1, skin:TimeSlider, is-focusable:0, connection:CTimeFrac\n",
       2,
       [](TBWidget& t) {
         auto* slider = Find<TBSlider>(t, "time_slider");
         ASSERT_NE(slider, nullptr);
         EXPECT_DOUBLE_EQ(slider->GetMaxValue(), 10000);
         ASSERT_NE(slider->GetFirstChild(), nullptr);  // the handle
         EXPECT_EQ(t.GetWidgetByID(TBID("sequenceWidget")), nullptr);
       }},
      {"sequence diagram rows",
       "\nTBLayout\n\tid toplayout\n\tgravity all\n\taxis y\n\tsize available\n\tdistribution preferred\n"
       "\tdistribution-position bottom\n\tspacing 14\n",
       1,
       [](TBWidget& t) {
         auto* top = Find<TBLayout>(t, "toplayout");
         ASSERT_NE(top, nullptr);
         EXPECT_EQ(top->GetSpacing(), 14);
         EXPECT_EQ(top->GetGravity(), WIDGET_GRAVITY_ALL);
         EXPECT_EQ(top->GetLayoutDistribution(), LAYOUT_DISTRIBUTION_PREFERRED);
       }},
      {"sequence diagram unknown", "TBTextField: text:\"?\"\n", 1,
       [](TBWidget& t) { EXPECT_STREQ(FirstContent(t)->GetText().CStr(), "?"); }},
      {"sequence diagram row", "SeqWidget: id:CH_0,text:\"I1,I2\"\n", 0, nullptr},
      {"sequence diagram bad frame", "TBEditField: text:\"UNKNOWN FRAME 7\n\"\n", 1,
       [](TBWidget& t) { EXPECT_STREQ(FirstContent(t)->GetText().CStr(), "UNKNOWN FRAME 7\n"); }},
      {"sequence diagram empty", "TBEditField: text:\"EMPTY SEQUENCE\n\"\n", 1,
       [](TBWidget& t) { EXPECT_STREQ(FirstContent(t)->GetText().CStr(), "EMPTY SEQUENCE\n"); }},
      {"basis list, product operators",
       "\nTBLayout: axis:x, spacing:1, size:available\n"
       "\tTBTextField: text:, skin:Square200\n"
       "\tTBTextField: text:I1, skin:Square200\n"
       "\tTBTextField: text:I2, skin:Square200\n"
       "\n\tTBSeparator\n\tTBTextField: text:Real Part, skin:Rect3x200\n\tTBTextField: text:Imag. Part, "
       "skin:Rect3x200\n"
       "TBSeparator\n"
       "TBLayout: axis: x, id:\"LayoutIxz\", spacing:1, size:available\n"
       "\tTBTextField: text:2, skin:Square200\n"
       "\tTBTextField: text:x, skin:Square90\n"
       "\tTBTextField: text:z, skin:Square90\n"
       "\tTBSeparator\n\tTBTextField: text:\"0.00\", skin:Rect3x255, id:\"realIxz\"\n"
       "\tTBTextField: text:\"0.00\", skin:Rect3x255, id:\"imagIxz\"\n"
       "TBLayout: axis: x, id:\"LayoutIee\", spacing:1, size:available\n"
       "\tTBTextField: text:½, skin:Rect2x200\n"
       "\tTBTextField: text:e, skin:Square200W\n"
       "\tTBTextField: text:e, skin:Square200W\n"
       "\tTBSeparator\n\tTBTextField: text:\"0.00\", skin:Rect3x255, id:\"realIee\"\n"
       "\tTBTextField: text:\"0.00\", skin:Rect3x255, id:\"imagIee\"\n",
       4,
       [](TBWidget& t) {
         auto* row = Find<TBLayout>(t, "LayoutIxz");
         ASSERT_NE(row, nullptr);
         EXPECT_EQ(row->GetSpacing(), 1);
         EXPECT_EQ(row->GetChildCount(), 6);
         EXPECT_STREQ(Find<TBTextField>(t, "realIxz")->GetText().CStr(), "0.00");
         EXPECT_STREQ(Find<TBLayout>(t, "LayoutIee")->GetFirstChild()->GetText().CStr(), "½");
         EXPECT_EQ(FirstContent(t)->GetChildCount(), 6);  // header: 3 cells, separator, 2 titles
       }},
      {"basis list, named rows",
       "\nTBLayout: axis:x, spacing:1, size:available\n"
       "\tTBTextField: text:, skin:Rect3x255, state:disabled\n"
       "\n\tTBSeparator\n\tTBTextField: text:Real Part, skin:Rect3x200\n\tTBTextField: text:Imag. Part, "
       "skin:Rect3x200\n"
       "TBSeparator\n"
       "TBLayout: axis: x, id:\"Layout__{1,2}_00\", spacing:1\n"
       "\tTBTextField: text:\"{1,2}_00\", skin:Rect3x255\n"
       "\tTBSeparator\n\tTBTextField: text:\"0.00\", skin:Rect3x255, id:\"real__{1,2}_00\"\n"
       "\tTBTextField: text:\"0.00\", skin:Rect3x255, id:\"imag__{1,2}_00\"\n",
       3,
       [](TBWidget& t) {
         EXPECT_TRUE(FirstContent(t)->GetFirstChild()->GetState(WIDGET_STATE_DISABLED));
         auto* row = Find<TBLayout>(t, "Layout__{1,2}_00");
         ASSERT_NE(row, nullptr);
         EXPECT_STREQ(row->GetFirstChild()->GetText().CStr(), "{1,2}_00");
       }},
      {"initial state term row",
       "TBLayout: axis: x, id: Layoutxz\n"
       "\tspacing 1\n"
       "\tTBTextField: text: x, skin: Square90\n"
       "\tTBTextField: text: z, skin: Square90\n"
       "\tTBSeparator\n"
       "\tTBTextField: text: '0.5', skin:Rect3x255, id:OEWreal0, group-id:ValueTableReal, state: selected\n"
       "\t\tlp: width: 77\n"
       "\tTBTextField: text: '-1e-05', skin:Rect3x200W, id:OEWimag0, group-id:ValueTableImag, state: selected\n"
       "\t\tlp: width: 76\n",
       1,
       [](TBWidget& t) {
         auto* row = Find<TBLayout>(t, "Layoutxz");
         auto* real = Find<TBTextField>(t, "OEWreal0");
         auto* imag = Find<TBTextField>(t, "OEWimag0");
         ASSERT_TRUE(row && real && imag);
         EXPECT_EQ(row->GetSpacing(), 1);
         EXPECT_STREQ(real->GetText().CStr(), "0.5");
         EXPECT_STREQ(imag->GetText().CStr(), "-1e-05");
         EXPECT_TRUE(real->GetState(WIDGET_STATE_SELECTED));
         EXPECT_EQ(uint32_t(real->GetGroupID()), uint32_t(TBID("ValueTableReal")));
         row->SetRect(TBRect(0, 0, 400, 30));
         EXPECT_EQ(real->GetRect().w, 77);
         EXPECT_EQ(imag->GetRect().w, 76);
         EXPECT_EQ(imag->GetRect().x, real->GetRect().x + 77 + 1);
       }},
      {"initial state editor",
       "TBLayout: axis:y, size:available, position:center, distribution-position:center, id:layout, "
       "distribution:available\n"
       "\tTBWidget: id:dropfield, gravity:all, skin:PrOpWindow, visibility:visible\n"
       "\tTBTextField: text:\"Product Op. Expression:\"\n"
       "\tTBEditField: multiline:0, gravity:all, id:editfield, autofocus:1\n"
       "\tTBLayout: axis:x, spacing:0, size:preferred\n"
       "\t\tTBButton: skin:\"TBButton.flat\", text:\"Cancel\", id:\"EditProdOpWindow.cancel\"\n"
       "\t\tTBButton: skin:\"TBButton.flat\", text:\"Apply\", id:\"EditProdOpWindow.apply\"\n"
       "\t\tTBButton: skin:\"TBButton.flat\", text:\"OK\", id:\"EditProdOpWindow.ok\"\n",
       1,
       [](TBWidget& t) {
         auto* layout = Find<TBLayout>(t, "layout");
         ASSERT_NE(layout, nullptr);
         EXPECT_EQ(layout->GetLayoutDistribution(), LAYOUT_DISTRIBUTION_AVAILABLE);
         EXPECT_EQ(uint32_t(t.GetWidgetByID(TBID("dropfield"))->GetSkinBg()), uint32_t(TBID("PrOpWindow")));
         EXPECT_NE(t.GetWidgetByID(TBID("EditProdOpWindow.apply")), nullptr);
       }},
      {"main window (program widget only)", "MainFrame: gravity:all\n", 0, nullptr},
  };
  return texts;
}

}  // namespace

TEST(TBLayoutTexts, EveryProgramLayoutTextInflates) {
  for (const LayoutText& text : Texts()) {
    SCOPED_TRACE(text.name);
    tbtest::ToolkitEnvironment env;
    TBWidget root;
    root.SetRect(TBRect(0, 0, 800, 600));
    auto* window = new TBWindow();
    root.AddChild(window);
    window->SetRect(TBRect(0, 0, 400, 500));
    EXPECT_TRUE(g_widgets_reader->LoadData(window, text.text)) << g_widgets_reader->GetLastError();
    int inflated = -2;  // the window's title bar and resizer
    for (TBWidget* w = window->GetFirstChild(); w; w = w->GetNext()) ++inflated;
    EXPECT_EQ(inflated, text.widgets);
    if (text.check) text.check(*window);
    // Everything lays out and paints without trouble.
    window->ResizeToFitContent();
    env.RunFrame(root, 800, 600);
  }
}
