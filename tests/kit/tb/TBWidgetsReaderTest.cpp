#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TBImageTestFiles.h"
#include "support/TempDir.h"
#include "testing/tb_test_support.h"
#include "tb_dimension.h"
#include "tb_language.h"
#include "tb_node.h"
#include "tb_skin.h"
#include "tb_value_group.h"
#include "tb_widget.h"
#include "tb_widgets_reader.h"

using namespace tb;

namespace {

// A labelled widget: keeps its text and reads one property of its own.
class TestLabel : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TestLabel, TBWidget);
  bool SetText(const char* text) override {
    text_ = text ? text : "";
    return true;
  }
  TBStr GetText() const override { return TBStr(text_); }
  void OnInflate(const INFLATE_INFO& info) override {
    TBWidget::OnInflate(info);
    mode = info.node->GetValueInt("enable-mode", -1);
  }
  bool custom_props_read = false;
  std::string text_;
  int mode = 0;
};

// Synchronises an object value, like the program's operator view.
class TestView : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TestView, TBWidget);
  void SetValue(const TBValue& value) override {
    TBWidget::SetValue(value);
    ++received;
  }
  int received = 0;
};

// Inflates its children below the others.
class TestPanel : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TestPanel, TBWidget);
};

}  // namespace

TB_WIDGET_FACTORY(TestLabel, TBValue::TYPE_STRING, WIDGET_Z_TOP) {
  widget->custom_props_read = info->node != nullptr && info->reader == g_widgets_reader;
}
TB_WIDGET_FACTORY(TestView, TBValue::TYPE_OBJECT, WIDGET_Z_TOP) {}
TB_WIDGET_FACTORY(TestPanel, TBValue::TYPE_NULL, WIDGET_Z_BOTTOM) {}

namespace {
// Registration is explicit, as in the program's start-up.
void RegisterTestFactories() {
  TestLabel_RegisterWidgetFactory();
  TestView_RegisterWidgetFactory();
  TestPanel_RegisterWidgetFactory();
}
}  // namespace

TEST(TBWidgetsReader, InflatesCustomFactoriesWithStandardProperties) {
  tbtest::ToolkitEnvironment env;
  RegisterTestFactories();
  TBSystem::SetDPI(192);
  g_tb_skin->LoadData("elements\n\tBox\n\t\tpadding 2\n");  // converter now at 192 dpi
  TBWidget root;
  root.SetRect(TBRect(0, 0, 400, 300));
  tbtest::DebugLog log;
  const bool ok = g_widgets_reader->LoadData(
      &root,
      "WindowInfo\n"
      "\tsize 170 170\n"
      "\topacity 1\n"
      "TestPanel: id:panel, gravity:all, skin:Box\n"
      "\tTestLabel: id:\"label one\", text:\"Save Sequence As:\", group-id:Cells, state: selected\n"
      "\t\tlp: width: 77\n"
      "\t\tfont: name:RobotoMono, size:10\n"
      "\t\tenable-mode 3\n"
      "\tTestLabel: id:second, text:, visibility:invisible, is-focusable:1, gravity: top right\n"
      "\tTBWidget: id:group, skin:none, data:42, value:5, opacity:0.5\n"
      "\t\tNoSuchWidget: id:lost\n"
      "TestView: id:view, connection: CViewTest, want-long-click:1\n");
  EXPECT_TRUE(ok);
  EXPECT_EQ(root.GetWidgetByID(TBID("WindowInfo")), nullptr);
  EXPECT_EQ(root.GetWidgetByID(TBID("lost")), nullptr);
  // Only the unknown widget is reported, as an error; property nodes are not.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "TBWidgetsReader: unknown widget \"NoSuchWidget\"\n");
  EXPECT_EQ(log.levels[0], TBDebugLevel::Error);

  auto* panel = root.GetWidgetByIDAndType<TestPanel>(TBID("panel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetRect(), TBRect(0, 0, 400, 300));  // gravity all fills the target
  EXPECT_EQ(panel->GetPaddingRect(), TBRect(4, 4, 392, 292));

  auto* label = root.GetWidgetByIDAndType<TestLabel>(TBID("label one"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText().Std(), "Save Sequence As:");
  EXPECT_EQ(uint32_t(label->GetGroupID()), uint32_t(TBID("Cells")));
  EXPECT_TRUE(label->GetState(WIDGET_STATE_SELECTED));
  ASSERT_NE(label->GetLayoutParams(), nullptr);
  EXPECT_EQ(label->GetLayoutParams()->pref_w, 154);  // 77 dp at 192 dpi
  EXPECT_EQ(label->GetFontDescription().GetSize(), 20);
  EXPECT_EQ(uint32_t(label->GetFontDescription().GetID()), uint32_t(TBID("RobotoMono")));
  EXPECT_EQ(label->mode, 3);
  EXPECT_TRUE(label->custom_props_read);

  auto* second = root.GetWidgetByIDAndType<TestLabel>(TBID("second"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetText().Std(), "");
  EXPECT_EQ(second->GetVisibility(), WIDGET_VISIBILITY_INVISIBLE);
  EXPECT_TRUE(second->GetIsFocusable());
  EXPECT_EQ(second->GetGravity(), WIDGET_GRAVITY_TOP | WIDGET_GRAVITY_RIGHT);

  TBWidget* group = root.GetWidgetByID(TBID("group"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->data.GetInt(), 42);
  EXPECT_EQ(group->GetValue(), 5);
  EXPECT_FLOAT_EQ(group->GetOpacity(), 0.5f);
  // The panel inflates at the bottom: children in reverse order of the layout.
  EXPECT_EQ(panel->GetFirstChild(), group);
  EXPECT_EQ(panel->GetLastChild(), label);

  // A connection creates the value with the factory's sync type.
  TBWidgetValue* value = g_value_group.GetValue(TBID("CViewTest"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetValue().GetType(), TBValue::TYPE_OBJECT);
  auto* view = root.GetWidgetByIDAndType<TestView>(TBID("view"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetConnection(), value);
  EXPECT_TRUE(view->GetWantLongClick());
  view->Connect(nullptr);
  TBSystem::SetDPI(96);
}

TEST(TBWidgetsReader, PlacesChildrenAtPreferredSizeAfterTheirOwnChildren) {
  tbtest::ToolkitEnvironment env;
  RegisterTestFactories();
  TBWidget root;
  root.SetRect(TBRect(0, 0, 300, 200));
  g_widgets_reader->LoadData(&root,
                             "TBWidget: id:rxphasegroup, gravity:top right\n"
                             "\tTBWidget\n"
                             "\t\tlp: width: 30, height: 20\n");
  TBWidget* group = root.GetWidgetByID(TBID("rxphasegroup"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetRect(), TBRect(270, 0, 30, 20));
}

TEST(TBWidgetsReader, AutofocusTextLookupAndBadInput) {
  tbtest::ToolkitEnvironment env;
  RegisterTestFactories();
  g_tb_lng->LoadData("TBMessageWindow.ok OK\nhello \"Hello, world\"\n");
  EXPECT_STREQ(g_tb_lng->GetString(TBID("TBMessageWindow.ok")), "OK");
  EXPECT_STREQ(g_tb_lng->GetString(TBID("absent"), "fallback"), "fallback");

  TBWidget root;
  root.SetRect(TBRect(0, 0, 100, 100));
  g_widgets_reader->LoadData(&root,
                             "TestLabel: id:greeting, text:@hello\n"
                             "TestLabel: id:edit, is-focusable:1, autofocus:1\n");
  auto* greeting = root.GetWidgetByIDAndType<TestLabel>(TBID("greeting"));
  ASSERT_NE(greeting, nullptr);
  EXPECT_EQ(greeting->GetText().Std(), "Hello, world");
  // Inflation only records autofocus; a window resolves it when it takes focus.
  EXPECT_EQ(TBWidget::focused_widget, nullptr);
  EXPECT_TRUE(root.GetWidgetByID(TBID("edit"))->GetAutoFocus());

  // Broken text: an error, what parsed is still built, nothing crashes.
  EXPECT_FALSE(g_widgets_reader->LoadData(&root, "TestLabel: id:ok\nTestLabel: text:\"open"));
  EXPECT_EQ(g_widgets_reader->GetLastError(), "Line 2: unterminated \" quote");
  EXPECT_NE(root.GetWidgetByID(TBID("ok")), nullptr);
  EXPECT_FALSE(g_widgets_reader->LoadFile(&root, "no/such/layout.tb.txt"));
  EXPECT_EQ(g_widgets_reader->GetLastError(), "Unable to read \"no/such/layout.tb.txt\"");
  EXPECT_TRUE(g_widgets_reader->LoadData(&root, "TestLabel: id:fine"));
  EXPECT_EQ(g_widgets_reader->GetLastError(), "");
  root.DeleteAllChildren();
}

TEST(TBWidgetsReader, LoadsLayoutFilesFromTheRoot) {
  tbtest::ToolkitEnvironment env;
  RegisterTestFactories();
  const testsupport::TempDir folder;
  const std::string dir = folder.path();
  TBSystem::SetRoot(dir);
  std::ofstream(dir + "/reader_test.tb.txt") << "TestLabel: id:fromfile, text:Imag. Part\n";
  TBWidget root;
  EXPECT_TRUE(g_widgets_reader->LoadFile(&root, "reader_test.tb.txt"));
  auto* label = root.GetWidgetByIDAndType<TestLabel>(TBID("fromfile"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText().Std(), "Imag. Part");
  std::remove((dir + "/reader_test.tb.txt").c_str());
  TBSystem::SetRoot("");
}

TEST(TBDimensionConverter, UnitsAndDefaults) {
  TBDimensionConverter dim;
  dim.SetDstDPI(144);
  struct Case {
    const char* text;
    int px;
  };
  const Case cases[] = {
      {"10", 15}, {"10dp", 15},  {"10px", 10}, {"7 px", 7}, {"25.4mm", 144},         {"-21", -32},
      {"2.5", 4}, {"auto", -99}, {"", -99},    {"dp", -99}, {"1e300px", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(dim.GetPxFromString(c.text, -99), c.px) << c.text;
  EXPECT_EQ(dim.DpToPx(48), 72);
  TBValue number(14);
  EXPECT_EQ(dim.GetPxFromValue(&number, 0), 21);
  EXPECT_EQ(dim.GetPxFromValue(nullptr, 5), 5);

  TBValue size;
  size.SetFromStringAuto("12dp 300px");
  ASSERT_TRUE(size.IsArray());
  dim.ConvertArrayToPx(size);
  EXPECT_EQ(size.GetArray()->GetValue(0)->GetInt(), 18);
  EXPECT_EQ(size.GetArray()->GetValue(1)->GetInt(), 300);

  dim.SetDstDPI(-1);  // an unset system DPI counts as 96
  EXPECT_EQ(dim.GetDstDPI(), 96);
  EXPECT_EQ(dim.DpToPx(14), 14);
}
