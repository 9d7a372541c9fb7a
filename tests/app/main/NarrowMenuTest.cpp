// The narrow main window's one "Menu" drop-down, opened with a click, offers the
// same Pulse Sequence list as the Pulse Sequence button would at that moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/MainFrameWithDevices.h"
#include "app/main/MenuItems.h"
#include "render/DropMapRuRU.h"

namespace {

// Every entry of `source` and its sub-menus, each with the path of labels above it.
void CollectLabels(const tb::TBSelectItemSource& source, const std::string& above, std::vector<std::string>& labels) {
  for (int i = 0; i < source.GetNumItems(); ++i) {
    const char* label = source.GetItemString(i);
    const std::string path = above + "/" + (label ? label : "");
    labels.push_back(path);
    if (const tb::TBSelectItemSource* sub = source.GetItemSubSource(i)) CollectLabels(*sub, path, labels);
  }
}

class NarrowMenuTest : public apptest::MainFrameWithDevices {
 protected:
  NarrowMenuTest() {
    frame->SetRect(tb::TBRect(0, 0, 400, 600));
    Step();
  }
  // What the drop-down's "Pulse Sequence" entry offers.
  std::vector<std::string> DropDownSequenceList() {
    std::vector<std::string> labels;
    tb::TBGenericStringItem* entry = FindItemByName(&frame->MenuBar(), "Pulse Sequence");
    EXPECT_NE(entry, nullptr);
    if (entry && entry->sub_source) CollectLabels(*entry->sub_source, "", labels);
    return labels;
  }
  // Opens the drop-down with a click, reads its list and closes it again.
  std::vector<std::string> OpenDropDown() {
    tb::TBWidget* dropdown = frame->GetWidgetByID(tb::TBID("menu_dropdown"));
    EXPECT_NE(dropdown, nullptr);
    if (!dropdown) return {};
    EXPECT_EQ(dropdown->GetVisibility(), tb::WIDGET_VISIBILITY_VISIBLE) << "the window is not narrow";
    Click(*dropdown);
    tb::TBWidget* popup = app.GetRoot()->GetWidgetByID(tb::TBID("menu_dropdown_popup"));
    EXPECT_NE(popup, nullptr);
    std::vector<std::string> shown = DropDownSequenceList();
    if (popup) popup->Die();
    Step();
    return shown;
  }
};

TEST_F(NarrowMenuTest, TheDropDownsSequenceListFollowsTheSpinSystem) {
  g_prefs.SetValue("Current Layout", int(DropMapRuRU::LAYOUT_3TRIANGLE), true);
  Step();
  OpenDropDown();
  for (const int layout : {DropMapRuRU::LAYOUT_2SPIN, DropMapRuRU::LAYOUT_1SPIN, DropMapRuRU::LAYOUT_3CHAIN}) {
    SCOPED_TRACE(layout);
    g_prefs.SetValue("Current Layout", layout, true);
    Step();
    const std::vector<std::string> shown = OpenDropDown();
    frame->rebuildSequenceMenu();  // what the Pulse Sequence button does before it shows its list
    EXPECT_EQ(shown, DropDownSequenceList());
    EXPECT_FALSE(shown.empty());
  }
}

}  // namespace
