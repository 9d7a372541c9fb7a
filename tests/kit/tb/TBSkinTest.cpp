#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TBImageTestFiles.h"
#include "tb_skin.h"
#include "tb_system.h"
#include "tb_widget_types.h"
#include "testing/tb_test_support.h"

using namespace tb;

namespace {

class CountingListener : public TBSkinListener {
 public:
  void OnSkinChanged() override { ++calls; }
  int calls = 0;
};

const char* kFirstSkin =
    "elements\n"
    "\tBox\n"
    "\t\tbackground-color #ff0000\n"
    "\t\tpadding 2 4\n"
    "\tGone\n"
    "\t\tbackground-color #00ff00\n";

const char* kSecondSkin =
    "elements\n"
    "\tBox\n"
    "\t\tbackground-color #0000ff\n"
    "\t\tpadding 6\n"
    "\tNew\n";

}  // namespace

TEST(TBSkin, ReloadKeepsElementObjectsAndTellsListeners) {
  tbtest::ToolkitEnvironment env;
  CountingListener listener, removed;
  g_tb_skin->AddListener(&listener);
  g_tb_skin->AddListener(&listener);  // once only
  g_tb_skin->AddListener(&removed);
  g_tb_skin->RemoveListener(&removed);

  const uint32_t generation = TBSkin::GetGeneration();
  ASSERT_TRUE(g_tb_skin->LoadData(kFirstSkin));
  EXPECT_EQ(TBSkin::GetGeneration(), generation + 1);
  TBSkinElement* box = g_tb_skin->GetSkinElement(TBID("Box"));
  TBSkinElement* gone = g_tb_skin->GetSkinElement(TBID("Gone"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(gone, nullptr);
  box->padding_left = 99;  // written at run time

  ASSERT_TRUE(g_tb_skin->LoadData(kSecondSkin));
  EXPECT_EQ(TBSkin::GetGeneration(), generation + 2);
  EXPECT_EQ(listener.calls, 2);
  EXPECT_EQ(removed.calls, 0);
  EXPECT_EQ(g_tb_skin->GetSkinElement(TBID("Box")), box);
  EXPECT_EQ(box->padding_left, 6);
  EXPECT_EQ(box->padding_top, 6);
  EXPECT_EQ(box->GetLook(0).background_color, TBColor(0, 0, 255));
  EXPECT_EQ(g_tb_skin->GetSkinElement(TBID("Gone")), nullptr);
  EXPECT_EQ(gone->name, "Gone");  // still a live object, now without looks
  EXPECT_FALSE(gone->look.has_background_color);

  std::vector<std::string> names;
  for (const TBSkinElement* element : g_tb_skin->GetElements()) names.push_back(element->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Box", "New"}));

  ASSERT_TRUE(g_tb_skin->LoadData(kFirstSkin));
  EXPECT_EQ(g_tb_skin->GetSkinElement(TBID("Gone")), gone);  // back, same object
  g_tb_skin->RemoveListener(&listener);
}

TEST(TBSkin, NoneAndUnknownIdsPaintNothing) {
  tbtest::ToolkitEnvironment env;
  g_tb_skin->LoadData("elements\n\tnone\n\t\tbackground-color #ffffff\n\tReal\n\t\tbackground-color #ffffff\n");
  EXPECT_EQ(g_tb_skin->GetSkinElement(TBID("none")), nullptr);
  EXPECT_EQ(g_tb_skin->GetSkinElement(TBID("NoSuchElement")), nullptr);
  EXPECT_EQ(g_tb_skin->PaintSkin(TBRect(0, 0, 10, 10), TBID("none"), 0), nullptr);
  EXPECT_EQ(g_tb_skin->PaintSkin(TBRect(0, 0, 10, 10), TBID("NoSuchElement"), 0), nullptr);
  EXPECT_TRUE(env.renderer.calls.empty());
  EXPECT_NE(g_tb_skin->PaintSkin(TBRect(0, 0, 10, 10), TBID("Real"), 0), nullptr);
  EXPECT_EQ(env.renderer.calls.size(), 1u);
}

TEST(TBSkin, StateLookFollowsStrengthThenSpecificity) {
  tbtest::ToolkitEnvironment env;
  g_tb_skin->LoadData(
      "elements\n"
      "\tCell\n"
      "\t\tbackground-color #000000\n"
      "\t\tfocused\n\t\t\tbackground-color #000001\n"
      "\t\thovered\n\t\t\tbackground-color #000002\n"
      "\t\tselected\n\t\t\tbackground-color #000003\n"
      "\t\t\thovered\n\t\t\t\tbackground-color #000004\n"
      "\t\tpressed\n\t\t\tbackground-color #000005\n"
      "\t\tdisabled\n\t\t\tbackground-color #000006\n"
      "\t\t\tselected\n\t\t\t\tbackground-color #000007\n");
  const TBSkinElement* cell = g_tb_skin->GetSkinElement(TBID("Cell"));
  ASSERT_NE(cell, nullptr);
  struct Case {
    uint32_t state;
    int expected_blue;
  };
  const Case cases[] = {
      {WIDGET_STATE_NONE, 0},
      {WIDGET_STATE_FOCUSED, 1},
      {WIDGET_STATE_HOVERED | WIDGET_STATE_FOCUSED, 2},
      {WIDGET_STATE_SELECTED | WIDGET_STATE_FOCUSED, 3},
      {WIDGET_STATE_SELECTED | WIDGET_STATE_HOVERED, 4},
      {WIDGET_STATE_PRESSED | WIDGET_STATE_SELECTED | WIDGET_STATE_HOVERED, 5},
      {WIDGET_STATE_DISABLED | WIDGET_STATE_PRESSED | WIDGET_STATE_HOVERED, 6},
      {WIDGET_STATE_DISABLED | WIDGET_STATE_SELECTED | WIDGET_STATE_HOVERED, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cell->GetLook(c.state).background_color, TBColor(0, 0, c.expected_blue)) << "state " << c.state;
}

TEST(TBSkin, StateLooksInheritTheLookTheyRefine) {
  tbtest::ToolkitEnvironment env;
  g_tb_skin->LoadData(
      "elements\n"
      "\tButton\n"
      "\t\tbackground-color #101010\n"
      "\t\ttext-color #eeeeee\n"
      "\t\tdisabled\n"
      "\t\t\topacity 0.5\n");
  const TBSkinLook& disabled = g_tb_skin->GetSkinElement(TBID("Button"))->GetLook(WIDGET_STATE_DISABLED);
  EXPECT_EQ(disabled.background_color, TBColor(16, 16, 16));
  EXPECT_EQ(disabled.text_color, TBColor(238, 238, 238));
  EXPECT_FLOAT_EQ(disabled.opacity, 0.5f);
}

TEST(TBSkin, ColourNamesResolveThroughTheColourManager) {
  tbtest::ToolkitEnvironment env;
  g_color_manager->ReDefine("Accent", TBColor(1, 2, 3));  // a user's choice wins over the file
  tbtest::DebugLog log;
  g_tb_skin->LoadData(
      "colors\n"
      "\tAccent #ff8800\n"
      "\tpanel #202428\n"
      "\tBroken nonsense\n"
      "elements\n"
      "\tA\n"
      "\t\tbackground-color panel\n"
      "\t\ttext-color Accent\n"
      "\t\tbitmap-color Accent\n"
      "\t\tselected\n"
      "\t\t\tbackground-color NoSuchColour\n");
  const TBSkinElement* a = g_tb_skin->GetSkinElement(TBID("A"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->look.background_color, TBColor(0x20, 0x24, 0x28));
  EXPECT_EQ(a->look.text_color, TBColor(1, 2, 3));
  EXPECT_EQ(a->look.bitmap_color, TBColor(1, 2, 3));
  EXPECT_EQ(a->GetLook(WIDGET_STATE_SELECTED).background_color, TBColor(0x20, 0x24, 0x28));
  EXPECT_FALSE(g_color_manager->Has("Broken"));
  EXPECT_TRUE(log.Contains("NoSuchColour"));
  EXPECT_TRUE(log.Contains("nonsense"));
}

TEST(TBSkin, DimensionsInDpFollowTheSystemDpi) {
  tbtest::ToolkitEnvironment env;
  const char* skin = "elements\n\tRow\n\t\tpadding 1 2 3 4\n\t\tpref-height 28\n\t\tmin-width 10\n\t\texpand 3\n";
  struct Case {
    int dpi;
    int scale_num;
  };
  for (const Case c : {Case{96, 1}, Case{192, 2}, Case{-1, 1}, Case{0, 1}}) {
    TBSystem::SetDPI(c.dpi);
    g_tb_skin->LoadData(skin);
    const TBSkinElement* row = g_tb_skin->GetSkinElement(TBID("Row"));
    EXPECT_EQ(row->padding_top, 1 * c.scale_num) << c.dpi;
    EXPECT_EQ(row->padding_right, 2 * c.scale_num);
    EXPECT_EQ(row->padding_bottom, 3 * c.scale_num);
    EXPECT_EQ(row->padding_left, 4 * c.scale_num);
    EXPECT_EQ(row->pref_height, 28 * c.scale_num);
    EXPECT_EQ(row->min_width, 10 * c.scale_num);
    EXPECT_EQ(row->look.expand, 3 * c.scale_num);
    EXPECT_EQ(row->max_width, SKIN_VALUE_NOT_SPECIFIED);
  }
  TBSystem::SetDPI(96);
}

TEST(TBSkin, BadTextIsReportedAndTheReadablePartLoaded) {
  tbtest::ToolkitEnvironment env;
  tbtest::DebugLog log;
  EXPECT_FALSE(
      g_tb_skin->LoadData("elements\n\tGood\n\t\tbackground-color #fff\n\t\t\t\t\tdeep\n\tBad \"unterminated\n"));
  EXPECT_TRUE(log.Contains("Skin: "));
  EXPECT_NE(g_tb_skin->GetSkinElement(TBID("Good")), nullptr);
  EXPECT_TRUE(g_tb_skin->LoadData(""));
  EXPECT_TRUE(g_tb_skin->LoadData(nullptr));
}

TEST(TBSkin, MissingFileKeepsThePreviousSkin) {
  tbtest::ToolkitEnvironment env;
  tbtest::ImageFolder folder("missing_skin");
  const std::string file = folder.WriteText("skin.tb.txt", "elements\n\tBox\n\t\tbackground-color #123456\n");
  ASSERT_TRUE(g_tb_skin->Load(file.c_str()));
  ASSERT_NE(g_tb_skin->GetSkinElement(TBID("Box")), nullptr);
  tbtest::DebugLog log;
  EXPECT_FALSE(g_tb_skin->Load(folder.Path("nothing.tb.txt").c_str()));
  EXPECT_TRUE(log.Contains("nothing.tb.txt"));
  EXPECT_NE(g_tb_skin->GetSkinElement(TBID("Box")), nullptr);
}

TEST(TBSkin, OverrideFileReplacesSameNamedElements) {
  tbtest::ToolkitEnvironment env;
  tbtest::ImageFolder folder("override");
  const std::string base = folder.WriteText(
      "base.tb.txt", "elements\n\tA\n\t\tbackground-color #111111\n\tB\n\t\tbackground-color #222222\n");
  const std::string extra = folder.WriteText("extra.tb.txt", "elements\n\tB\n\t\tbackground-color #333333\n");
  ASSERT_TRUE(g_tb_skin->Load(base.c_str(), extra.c_str()));
  EXPECT_EQ(g_tb_skin->GetSkinElement(TBID("A"))->look.background_color, TBColor(0x11, 0x11, 0x11));
  EXPECT_EQ(g_tb_skin->GetSkinElement(TBID("B"))->look.background_color, TBColor(0x33, 0x33, 0x33));
}

TEST(TBSkin, ListenersMayRemoveListenersWhileBeingTold) {
  tbtest::ToolkitEnvironment env;
  CountingListener later;
  struct Remover : TBSkinListener {
    void OnSkinChanged() override {
      g_tb_skin->RemoveListener(this);
      g_tb_skin->RemoveListener(other);
      ++calls;
    }
    TBSkinListener* other = nullptr;
    int calls = 0;
  } remover;
  remover.other = &later;
  g_tb_skin->AddListener(&remover);
  g_tb_skin->AddListener(&later);
  g_tb_skin->LoadData(kFirstSkin);
  g_tb_skin->LoadData(kFirstSkin);
  EXPECT_EQ(remover.calls, 1);
  EXPECT_EQ(later.calls, 0);
}
