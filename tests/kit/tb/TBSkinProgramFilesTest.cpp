// The program's own skin and language files, read from the source tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TBImageTestFiles.h"
#include "tb_language.h"
#include "tb_skin.h"
#include "tb_system.h"
#include "tb_widget_types.h"
#include "testing/tb_test_support.h"

using namespace tb;

namespace {

// Resources resolve from the source tree while it lives.
class SourceRoot {
 public:
  SourceRoot() { TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/"); }
  ~SourceRoot() {
    TBSystem::SetRoot("");
    TBSystem::SetDPI(96);
  }
};

const char* const kSharedElements[] = {
    "TBWindow",
    "TBWindow.title",
    "TBWindow.close",
    "TBWindow.resizer",
    "TBDimmer",
    "TBPopupWindow",
    "TBMessageWindow",
    "TBButton",
    "TBButton.flat",
    "TBButton.text",
    "TBCheckBox",
    "TBRadioButton",
    "TBClickLabel",
    "TBTextField",
    "TBEditField",
    "TBEditField.selection",
    "TBEditField.caret",
    "TBEditField.placeholder",
    "TBSelectList",
    "TBSelectItem",
    "TBSelectItem.separator",
    "TBSelectDropdown",
    "TBSelectDropdown.arrow",
    "TBMenuItem.submenu-arrow",
    "NormalItem",
    "TBSeparator",
    "TBSection.header",
    "TBSection.container",
    "TBScrollBar.track",
    "TBScrollBar.thumb",
    "TBSlider.track",
    "TBSlider.handle",
    "FingerCircle",
    "SequenceBox",
    "seqWidPad",
    "sequenceWidget",
    "TimeSlider",
    "TBSliderHandle255",
    "Foreground",
    "OperatorWidget",
    "PrOpWindow",
    "Square200",
    "Square200W",
    "Square90",
    "Rect2x200",
    "Rect3x200",
    "Rect3x200W",
    "Rect3x255",
};

bool HasStateLook(const TBSkinElement& element, uint32_t bit) {
  for (const auto& [mask, look] : element.state_looks)
    if (mask == bit) return true;
  return false;
}

}  // namespace

TEST(TBSkinProgramFiles, SkinDefinesTheSharedElementsAndEveryImageLoadsAtBothDensities) {
  SourceRoot root;
  tbtest::DebugLog log;
  for (const int dpi : {96, 192}) {
    TBSystem::SetDPI(dpi);
    tbtest::ToolkitEnvironment env;
    ASSERT_TRUE(g_tb_skin->Load("x/resources/skin/skin.tb.txt"));
    for (const char* name : kSharedElements) EXPECT_NE(g_tb_skin->GetSkinElement(TBID(name)), nullptr) << name;
    for (const TBSkinElement* element : g_tb_skin->GetElements()) {
      std::vector<const TBSkinLook*> looks{&element->look};
      for (const auto& entry : element->state_looks) looks.push_back(&entry.second);
      for (const TBSkinLook* look : looks) {
        if (look->bitmap.empty() || look->bitmap == "none") continue;
        EXPECT_FALSE(look->image.IsEmpty()) << element->name << " " << look->bitmap;
        EXPECT_EQ(look->image.GetScale(), dpi >= 144 ? 2 : 1) << element->name << " " << look->bitmap;
      }
    }
    const TBSkinElement* finger = g_tb_skin->GetSkinElement(TBID("FingerCircle"));
    EXPECT_TRUE(HasStateLook(*finger, WIDGET_STATE_PRESSED));
    for (const char* name : {"Rect3x255", "Rect3x200W"}) {
      const TBSkinElement* cell = g_tb_skin->GetSkinElement(TBID(name));
      EXPECT_TRUE(HasStateLook(*cell, WIDGET_STATE_SELECTED)) << name;
      EXPECT_TRUE(HasStateLook(*cell, WIDGET_STATE_DISABLED)) << name;
    }
    EXPECT_EQ(g_tb_skin->GetSkinElement(TBID("sequenceWidget"))->pref_height, dpi == 96 ? 32 : 64);
    TBColor background, foreground;
    ASSERT_TRUE(g_color_manager->Get("Background", background));
    ASSERT_TRUE(g_color_manager->Get("Foreground", foreground));
    EXPECT_LT(int(background.r) + background.g + background.b, 3 * 64);
    EXPECT_GT(int(foreground.r) + foreground.g + foreground.b, 3 * 192);
  }
  EXPECT_EQ(log.lines, std::vector<std::string>{});  // no unknown colours, states or missing images
}

TEST(TBSkinProgramFiles, PreviewFrameLetsTheDropletsShowThrough) {
  SourceRoot root;
  tbtest::ToolkitEnvironment env;
  g_tb_skin->Load("x/resources/skin/skin.tb.txt");
  const TBSkinElement* frame = g_tb_skin->GetSkinElement(TBID("PrOpWindow"));
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->look.has_background_color);
  const TBImageRep* image = frame->look.image.GetRep();
  ASSERT_NE(image, nullptr);
  const uint32_t middle = image->GetPixels()[size_t(image->Height() / 2) * image->Width() + image->Width() / 2];
  EXPECT_EQ(TBColor::FromPacked(middle).a, 0);
}

TEST(TBSkinProgramFiles, LanguageFileHoldsTheDialogAndEditLabels) {
  SourceRoot root;
  TBLanguage language;
  ASSERT_TRUE(language.Load("x/resources/language/lng_en.tb.txt"));
  const std::pair<const char*, const char*> expected[] = {
      {"TBMessageWindow.ok", "OK"},
      {"TBMessageWindow.cancel", "Cancel"},
      {"TBMessageWindow.yes", "Yes"},
      {"TBMessageWindow.no", "No"},
      {"cut", "Cut"},
      {"copy", "Copy"},
      {"paste", "Paste"},
      {"delete", "Delete"},
      {"selectall", "Select All"},
      {"undo", "Undo"},
      {"redo", "Redo"},
  };
  for (const auto& [key, text] : expected) EXPECT_STREQ(language.GetString(TBID(key)), text) << key;
}
