// The table of tool windows against the main window: each entry opens through
// OpenWindow with its title, and through its key and its menu entry.
#include "app/windows/ToolWindows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/AppTestSupport.h"
#include "app/AppWidgets.h"
#include "app/main/MainFrame.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/main/MenuItems.h"
#include "jcampdx/ShapedPulse.h"
#include "tb/tb_system.h"
#include "tb/tb_widget_event.h"

namespace {

class ToolWindowsTest : public apptest::AppTest {
 protected:
  ToolWindowsTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    apptest::EnsureStandardLibrary();
    g_library.RegisterPulseClass<ShapedPulse>();
    RegisterAppWidgetFactories();
    Attach(1280, 800);
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    frame->rebuildSequenceMenu();  // wide enough now for the explorers
  }
  ~ToolWindowsTest() override { delete frame; }

  int Count(const ToolWindow& window) const {
    int count = 0;
    for (tb::TBWidget* child = frame->GetFirstChild(); child; child = child->GetNext())
      count += child->GetID() == tb::TBID(window.id);
    return count;
  }
  void CloseAll() {
    for (const ToolWindow& window : ToolWindows())
      while (tb::TBWidget* open = frame->GetWidgetByID(tb::TBID(window.id))) {
        open->GetParent()->RemoveChild(open);
        delete open;
      }
  }
  bool Key(const ToolWindowKey& key) {
    tb::TBWidgetEvent ev(tb::EVENT_TYPE_KEY_DOWN);
    ev.target = frame;
    ev.key = key.key;
    ev.modifierkeys = key.command ? tb::TB_CTRL : tb::TB_MODIFIER_NONE;
    return frame->OnEvent(ev);
  }
  // The menu's pop-up and its entries, as the user finds them.
  std::pair<const char*, const tb::TBSelectItemSource*> Menu(ToolMenu menu) const {
    switch (menu) {
      case ToolMenu::File:
        return {"menu_file_popup", frame->FileMenu()};
      case ToolMenu::SpinSystem:
        return {"menu_spin_system_popup", frame->SpinSystemMenu()};
      case ToolMenu::InitialState:
        return {"menu_initial_state_popup", frame->getRhoNameSource()};
      case ToolMenu::PulseSequence:
        return {"menu_pulse_sequence_popup", frame->SequenceMenu()};
      case ToolMenu::View:
        return {"menu_view_popup", frame->ViewMenu()};
      case ToolMenu::Help:
        return {"menu_help_popup", frame->HelpMenu()};
      case ToolMenu::None:
        break;
    }
    return {nullptr, nullptr};
  }
  bool Choose(const char* popup, const char* entry) {
    tb::TBWidget stand_in;
    stand_in.SetID(tb::TBID(popup));
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    click.target = &stand_in;
    click.ref_id = tb::TBID(entry);
    return frame->OnEvent(click);
  }

  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

TEST(ToolWindowTable, IdentifiersMenuEntriesAndKeysAreEachTakenOnce) {
  std::set<uint32_t> ids, labels;
  std::set<std::pair<bool, int>> keys;
  for (const ToolWindow& window : ToolWindows()) {
    EXPECT_TRUE(ids.insert(uint32_t(tb::TBID(window.id))).second) << window.id;
    EXPECT_EQ(window.menu == ToolMenu::None, window.menu_label == nullptr) << window.id;
    if (window.menu_label) {
      EXPECT_TRUE(labels.insert(uint32_t(tb::TBID(window.menu_label))).second) << window.id;
    }
    if (window.key.key) {
      EXPECT_TRUE(keys.insert({window.key.command, window.key.key}).second) << window.id;
    }
    EXPECT_EQ(FindToolWindow(tb::TBID(window.id)), &window);
    EXPECT_STREQ(ToolWindowTitle(tb::TBID(window.id)), window.title);
  }
  EXPECT_EQ(FindToolWindow(tb::TBID("NoSuchWindow")), nullptr);
  EXPECT_STREQ(ToolWindowTitle(tb::TBID("NoSuchWindow")), "");
  EXPECT_EQ(FindKeyToolWindow(0, false), nullptr);
}

TEST_F(ToolWindowsTest, EachOpensOnceWithItsTitleUnlessOpenedFurther) {
  for (const ToolWindow& window : ToolWindows()) {
    SCOPED_TRACE(window.id);
    ASSERT_TRUE(frame->OpenWindow(tb::TBID(window.id), false));
    tb::TBWidget* opened = frame->GetWidgetByID(tb::TBID(window.id));
    ASSERT_NE(opened, nullptr);
    // The sequence editor adds " - <sequence>", the basis list " | <basis>".
    EXPECT_EQ(std::string(opened->GetText().CStr()).rfind(window.title, 0), 0u) << opened->GetText().CStr();
    EXPECT_FALSE(frame->OpenWindow(tb::TBID(window.id), false));
    EXPECT_TRUE(frame->OpenWindow(tb::TBID(window.id), true));
    EXPECT_EQ(Count(window), 2);
  }
}

TEST_F(ToolWindowsTest, EachOpensFromItsKeyAndItsMenuEntry) {
  for (const ToolWindow& window : ToolWindows()) {
    SCOPED_TRACE(window.id);
    CloseAll();
    if (window.key.key) {
      EXPECT_TRUE(Key(window.key));
      EXPECT_EQ(Count(window), 1);
      CloseAll();
    }
    if (window.menu == ToolMenu::None) continue;
    const auto [popup, entries] = Menu(window.menu);
    ASSERT_NE(entries, nullptr);
    EXPECT_FALSE(FindItemPath(entries, tb::TBID(window.menu_label)).empty()) << window.menu_label;
    EXPECT_TRUE(Choose(popup, window.menu_label));
    EXPECT_TRUE(Choose(popup, window.menu_label));
    EXPECT_EQ(Count(window), window.further ? 2 : 1);
  }
}

}  // namespace
