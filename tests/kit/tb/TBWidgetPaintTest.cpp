#include <gtest/gtest.h>

#include "testing/tb_test_support.h"
#include "tb_color.h"
#include "tb_debug.h"
#include "tb_skin.h"
#include "tb_widget.h"

using namespace tb;

namespace {

class TextColorProbe : public TBWidget {
 public:
  void OnPaint(const PaintProps& props) override { seen = props.text_color; }
  TBColor seen;
};

const char* kPaintSkin =
    "colors\n"
    "\tBackground #102030\n"
    "\tAccent #ff0000\n"
    "elements\n"
    "\tCell\n"
    "\t\tbackground-color Accent\n"
    "\t\ttext-color #00ff00\n"
    "\t\tpadding 1 2\n"
    "\t\tpref-height 28\n"
    "\t\tselected\n"
    "\t\t\tbackground-color #0000ff\n"
    "\t\tdisabled\n"
    "\t\t\tbackground-color #808080\n"
    "\tFingerCircle\n"
    "\t\tbackground-color #ffffff80\n"
    "\t\tpressed\n"
    "\t\t\tbackground-color #ffff00\n";

}  // namespace

TEST(TBSkin, LoadsElementsColorsAndStateLooks) {
  tbtest::ToolkitEnvironment env;
  ASSERT_TRUE(g_tb_skin->LoadData(kPaintSkin));
  TBColor background;
  ASSERT_TRUE(g_color_manager->Get("Background", background));
  EXPECT_EQ(background, TBColor(0x10, 0x20, 0x30));
  TBSkinElement* cell = g_tb_skin->GetSkinElement(TBID("Cell"));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->padding_top, 1);
  EXPECT_EQ(cell->padding_left, 2);
  EXPECT_EQ(cell->pref_height, 28);
  EXPECT_EQ(cell->GetLook(0).background_color, TBColor(255, 0, 0));
  EXPECT_EQ(cell->GetLook(WIDGET_STATE_SELECTED).background_color, TBColor(0, 0, 255));
  EXPECT_EQ(cell->GetLook(WIDGET_STATE_SELECTED | WIDGET_STATE_DISABLED).background_color, TBColor(128, 128, 128));
  EXPECT_EQ(g_tb_skin->GetSkinElement(TBID("none")), nullptr);

  // Paddings written at run time are reset by a reload; colours already defined stay.
  cell->padding_left = 50;
  g_color_manager->ReDefine("Background", TBColor(1, 1, 1));
  ASSERT_TRUE(g_tb_skin->LoadData(kPaintSkin));
  EXPECT_EQ(g_tb_skin->GetSkinElement(TBID("Cell"))->padding_left, 2);
  g_color_manager->Get("Background", background);
  EXPECT_EQ(background, TBColor(1, 1, 1));
}

TEST(TBWidgetPaint, SkinStateOpacityTextColorAndVisibility) {
  tbtest::ToolkitEnvironment env;
  g_tb_skin->LoadData(kPaintSkin);
  g_tb_skin->SetDefaultTextColor(TBColor(9, 9, 9));

  TBWidget root;
  root.SetRect(TBRect(0, 0, 200, 200));
  auto* panel = new TBWidget();
  auto* cell = new TextColorProbe();
  auto* plain = new TextColorProbe();
  auto* hidden = new TBWidget();
  root.AddChild(panel);
  panel->AddChild(cell);
  panel->AddChild(plain);
  root.AddChild(hidden);
  panel->SetRect(TBRect(10, 20, 100, 100));
  panel->SetOpacity(0.5f);
  cell->SetRect(TBRect(5, 5, 30, 10));
  cell->SetSkinBg(TBID("Cell"));
  cell->SetState(WIDGET_STATE_SELECTED, true);
  plain->SetRect(TBRect(0, 50, 10, 10));
  hidden->SetSkinBg(TBID("Cell"));
  hidden->SetRect(TBRect(0, 0, 50, 50));
  hidden->SetVisibility(WIDGET_VISIBILITY_INVISIBLE);

  env.renderer.BeginPaint(200, 200);
  root.InvokePaint(PaintProps());
  env.renderer.EndPaint();
  ASSERT_EQ(env.renderer.calls.size(), 1u);
  EXPECT_EQ(env.renderer.calls[0].rect, TBRect(15, 25, 30, 10));
  EXPECT_EQ(env.renderer.calls[0].color, TBColor(0, 0, 255));
  EXPECT_FLOAT_EQ(env.renderer.calls[0].opacity, 0.5f);
  EXPECT_EQ(cell->seen, TBColor(0, 255, 0));  // from the element
  EXPECT_EQ(plain->seen, TBColor(9, 9, 9));   // the skin default
  EXPECT_EQ(env.renderer.TranslationX(), 0);  // translation restored
  EXPECT_FLOAT_EQ(env.renderer.GetOpacity(), 1.0f);

  // A pressed look appears while the widget is captured and hovered.
  env.renderer.calls.clear();
  auto* circle = new TBWidget();
  root.AddChild(circle);
  circle->SetRect(TBRect(150, 150, 40, 40));
  circle->SetSkinBg(TBID("FingerCircle"));
  root.InvokePointerDown(160, 160, 1, TB_MODIFIER_NONE, false);
  root.InvokePaint(PaintProps());
  EXPECT_EQ(env.renderer.calls.back().color, TBColor(255, 255, 0));
  root.InvokePointerUp(160, 160, 1, TB_MODIFIER_NONE, false);
  env.renderer.calls.clear();
  root.InvokePaint(PaintProps());
  EXPECT_EQ(env.renderer.calls.back().color, TBColor(255, 255, 255, 128));

  // Zero opacity paints nothing of the subtree; layout-bound debugging outlines widgets.
  env.renderer.calls.clear();
  panel->SetOpacity(0);
  circle->SetVisibility(WIDGET_VISIBILITY_GONE);
  root.InvokePaint(PaintProps());
  EXPECT_TRUE(env.renderer.calls.empty());
  g_tb_debug.settings[TBDebugInfo::LAYOUT_BOUNDS] = 1;
  root.InvokePaint(PaintProps());
  EXPECT_EQ(env.renderer.calls.size(), 4u);  // the root's outline
  g_tb_debug.settings[TBDebugInfo::LAYOUT_BOUNDS] = 0;
  EXPECT_STREQ(TBDebugInfo::SettingName(TBDebugInfo::LAYOUT_BOUNDS), "Layout bounds");
}

TEST(TBWidgetProcess, PassesSurviveDeletionAndRunAfterChildren) {
  std::vector<std::string> log;
  struct Step : TBWidget {
    Step(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void OnProcess() override {
      log->push_back(name);
      if (kill) kill->Die();
    }
    void OnProcessAfterChildren() override { log->push_back(name + " after"); }
    std::vector<std::string>* log;
    std::string name;
    TBWidget* kill = nullptr;
  };
  Step root(&log, "root");
  auto* first = new Step(&log, "first");
  auto* second = new Step(&log, "second");
  auto* third = new Step(&log, "third");
  root.AddChild(first);
  root.AddChild(second);
  root.AddChild(third);
  first->kill = second;  // a sibling deleted during the pass
  root.InvokeProcess();
  EXPECT_EQ(log, (std::vector<std::string>{"root", "first", "first after", "third", "third after", "root after"}));
}
