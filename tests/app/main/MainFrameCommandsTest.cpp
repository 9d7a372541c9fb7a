// The commands behind the Spin System, Initial State, Pulse Sequence, View and
// Help menus, chosen as the pop-up menus report them: clicks on the pop-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/AppWidgets.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/main/MainFrame.h"
#include "app/views/OperatorWidget.h"
#include "app/views/SingleFrame.h"
#include "foundation/GlmJson.h"
#include "foundation/cxx_utils.h"
#include "render/Field.h"
#include "app/windows/GetNameWindow.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"
#include "tb/tb_widget_event.h"
#include "support/HangGuard.h"
#include "tb/tb_widget_listener.h"

namespace {

std::vector<std::string> g_opened_urls;

int RecordUrl(const char* url) {
  g_opened_urls.push_back(url);
  return 1;
}

class MainFrameCommandsTest : public apptest::AppTest {
 protected:
  MainFrameCommandsTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    apptest::EnsureStandardLibrary();
    Attach(1280, 800);
    g_opened_urls.clear();
  }
  ~MainFrameCommandsTest() override { delete frame; }
  MainFrame* Build() {
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    frame->SetUrlOpener(RecordUrl);
    return frame;
  }
  // A choice in the pop-up `popup`: a click whose target carries the pop-up's id.
  bool Choose(const char* popup, const tb::TBID& entry) {
    tb::TBWidget stand_in;
    stand_in.SetID(tb::TBID(popup));
    return Click(&stand_in, entry);
  }
  bool Click(tb::TBWidget* target, const tb::TBID& ref) {
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    click.target = target;
    click.ref_id = ref;
    return frame->OnEvent(click);
  }
  int CountChildren(const char* id) const {
    int count = 0;
    for (tb::TBWidget* child = frame->GetFirstChild(); child; child = child->GetNext())
      count += child->GetID() == tb::TBID(id);
    return count;
  }
  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

TEST_F(MainFrameCommandsTest, SpinSystemEntriesChooseTheLayoutAndItsSpins) {
  struct Case {
    const char* entry;
    int layout;
    unsigned spins;
  };
  const Case cases[] = {
      {"1-Spin", 1, 1}, {"2-Spin", 2, 2}, {"3-Spin Chain", 3, 3}, {"3-Spin Triangle", 4, 3}, {"1-Spin", 1, 1},
  };
  Build();
  for (const Case& c : cases) {
    EXPECT_TRUE(Choose("menu_spin_system_popup", tb::TBID(c.entry))) << c.entry;
    EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), c.layout) << c.entry;
    EXPECT_EQ(g_sim.getNumSpins(), c.spins) << c.entry;
  }
  EXPECT_TRUE(Choose("menu_spin_system_popup", tb::TBID("Parameters...")));
  EXPECT_EQ(CountChildren("SysParamWindow"), 1);
  EXPECT_FALSE(Choose("menu_spin_system_popup", tb::TBID("no such entry")));
}

TEST_F(MainFrameCommandsTest, InitialStateEntriesSetTheExpressionEvenTwice) {
  g_sim.setNumSpins(2);
  Build();
  g_sim.setRhoInitialExpr("I1z");
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Choose("menu_initial_state_popup", tb::TBID("I1x")));
    EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1x");
  }
  EXPECT_TRUE(Choose("menu_initial_state_popup", tb::TBID("Textual Edit...")));
  EXPECT_EQ(CountChildren("EditProdOpWindow"), 1);
  EXPECT_FALSE(Choose("menu_initial_state_popup", tb::TBID("no such state")));
}

TEST_F(MainFrameCommandsTest, PulseSequenceEntriesLoadTheirSequence) {
  g_sim.setNumSpins(2);
  g_prefs.SetValue("Current Layout", 2, true);
  Build();
  frame->rebuildSequenceMenu();
  const std::string name = "Standard/2Spin-INEPT";
  ASSERT_EQ(frame->SequenceTable().count(tb::TBID(name.c_str())), 1u);
  EXPECT_TRUE(Choose("menu_pulse_sequence_popup", tb::TBID(name.c_str())));
  ASSERT_NE(g_sim.getSequence(), nullptr);
  EXPECT_EQ(g_sim.getSequence()->fullname(), name);
  EXPECT_FALSE(Choose("menu_pulse_sequence_popup", tb::TBID("no such sequence")));
}

TEST_F(MainFrameCommandsTest, NewSequencePromptRefusesAnEmptyNameAndCloses) {
  Build();
  EXPECT_TRUE(Choose("menu_pulse_sequence_popup", tb::TBID("New Sequence...")));
  auto* prompt = app.GetRoot()->GetWidgetByIDAndType<GetNameWindow>(tb::TBID("New Sequence Name"));
  ASSERT_NE(prompt, nullptr);
  tb::TBWidget* edit = prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->GetText().IsEmpty());
  tb::TBWidgetSafePointer watch(prompt);
  apptest::LogCapture log;
  EXPECT_TRUE(Click(prompt, tb::TBID("GetNameWindow.ok")));
  EXPECT_TRUE(log.Contains("Empty name, sequence not created."));
  EXPECT_TRUE(!watch.Get() || watch.Get()->GetIsDying()) << "the prompt closes";

  tb::TBWidget not_a_prompt;
  not_a_prompt.SetID(tb::TBID("New Sequence Name"));
  EXPECT_TRUE(Click(&not_a_prompt, tb::TBID("GetNameWindow.ok")));
}

TEST_F(MainFrameCommandsTest, ViewEntriesOpenOperatorWindowsOnceOrAgain) {
  struct Case {
    const char* entry;
    const char* window;
    int after_two;
  };
  const Case cases[] = {
      {"Density Operator...", "Density Op.", 2},
      {"Phase Color Ref...", "PhaseColorWindow", 1},
      {"Propagator...", "Propagator", 2},
  };
  Build();
  for (const Case& c : cases) {
    EXPECT_TRUE(Choose("menu_view_popup", tb::TBID(c.entry)));
    EXPECT_TRUE(Choose("menu_view_popup", tb::TBID(c.entry)));
    EXPECT_EQ(CountChildren(c.window), c.after_two) << c.entry;
  }
  EXPECT_FALSE(Choose("menu_view_popup", tb::TBID("no such entry")));
}

TEST_F(MainFrameCommandsTest, SeparationEntriesStoreTheirMode) {
  Build();
  for (int position = 0; position < frame->SeparationMenu()->GetNumItems(); ++position) {
    g_prefs.SetValue("Current Separation", -1, false);
    EXPECT_TRUE(Choose("menu_view_popup", frame->SeparationMenu()->GetItemID(position)));
    EXPECT_EQ(g_prefs.GetInt("Current Separation", -1, false), position);
  }
  EXPECT_EQ(frame->SeparationMenu()->GetItemState(4), 0u);
  EXPECT_EQ(frame->SeparationMenu()->GetItemState(6), uint32_t(tb::WIDGET_STATE_SELECTED))
      << "the menu's mark follows the stored mode";
}

TEST_F(MainFrameCommandsTest, ZoomEntriesStoreTheirDpiAndDefaultFollowsTheDefaultDpi) {
  Build();
  const tb::TBGenericStringItemSource* zoom = frame->ZoomMenu();
  for (int i = 1; i < zoom->GetNumItems(); ++i) {
    EXPECT_TRUE(Choose("menu_view_popup", zoom->GetItemID(i)));
    EXPECT_EQ(g_prefs.GetInt("DPI", 0, false), zoom->GetItem(i)->tag.GetInt()) << zoom->GetItemString(i);
  }
  const tb::TBID default_entry = zoom->GetItemID(0);
  ASSERT_EQ(default_entry, tb::TBID("Default"));
  EXPECT_TRUE(Choose("menu_view_popup", default_entry));
  EXPECT_EQ(g_prefs.GetInt("DPI", 0, false), -1) << "no DefaultDPI: the shell asks for a restart";
  g_prefs.SetValue("DefaultDPI", 192, false);
  EXPECT_TRUE(Choose("menu_view_popup", default_entry));
  EXPECT_EQ(g_prefs.GetInt("DPI", 0, false), 192);
}

TEST_F(MainFrameCommandsTest, SaveDefaultViewWritesTheCameraOfTheLayout) {
  g_sim.setNumSpins(3);
  g_prefs.SetValue("Current Layout", 4, true);
  Build();
  ASSERT_FALSE(frame->panels().empty());
  EXPECT_TRUE(Choose("menu_view_popup", tb::TBID("Save Default View")));
  for (const char* name : {"Default Lookat 4", "Default View 4", "Default World 4"})
    EXPECT_TRUE(g_prefs.IsSet(name)) << name;
  EXPECT_FALSE(g_prefs.IsSet("Default View 3"));
}

// The user's turn of the droplets outlives every rebuild of the panels: a change
// of layout (with or without a change of spin count) keeps the camera, though each
// layout has a default camera of its own.
TEST_F(MainFrameCommandsTest, ChangingTheLayoutKeepsTheCamera) {
  for (int layout = 1; layout <= 4; ++layout) {
    glm::mat4 layoutView(1.0f);
    layoutView[3] = glm::vec4(0.1f * float(layout), 0.25f, -20.0f - float(layout), 1.0f);
    g_prefs.SetValue(fmt("Default View %d", layout).c_str(), layoutView, false);
    g_prefs.SetValue(fmt("Default Lookat %d", layout).c_str(), glm::vec3(0.1f * float(layout), 0.25f, 0.0f), false);
    g_prefs.SetValue(fmt("Default World %d", layout).c_str(), glm::mat4(1.0f), false);
  }
  for (const char* name : {"View", "Lookat", "World"}) g_prefs.DeletePref(name);
  g_sim.setNumSpins(3);
  g_prefs.SetValue("Current Layout", 4, true);
  RegisterAppWidgetFactories();  // panels with their droplet views
  Build();
  ASSERT_FALSE(frame->panels().empty());
  auto* view = frame->panels().front()->GetWidgetByIDAndType<OperatorWidget>(tb::TBID("operatorwidget"));
  ASSERT_NE(view, nullptr);
  for (const int key : {'a', 'a', 'w', '+'}) {  // turned, tipped and zoomed as a user would
    tb::TBWidgetEvent press(tb::EVENT_TYPE_KEY_DOWN);
    press.target = view;
    press.key = key;
    EXPECT_TRUE(view->OnEvent(press));
  }
  const glm::mat4 turnedView = view->field()->getView(), turnedWorld = view->field()->getModel();
  const glm::vec3 turnedLookat = view->field()->getLookat();
  ASSERT_NE(turnedWorld, glm::mat4(1.0f));
  for (const char* entry : {"3-Spin Chain", "2-Spin", "3-Spin Triangle", "1-Spin"}) {
    SCOPED_TRACE(entry);
    EXPECT_TRUE(Choose("menu_spin_system_popup", tb::TBID(entry)));
    frame->InvokeProcess();  // the spin change rebuilds the panels
    EXPECT_EQ(g_prefs.GetValue<glm::mat4>("View", glm::mat4(0.0f), false), turnedView);
    EXPECT_EQ(g_prefs.GetValue<glm::vec3>("Lookat", glm::vec3(-1.0f), false), turnedLookat);
    EXPECT_EQ(g_prefs.GetValue<glm::mat4>("World", glm::mat4(0.0f), false), turnedWorld);
    ASSERT_FALSE(frame->panels().empty());
    for (tb::TBWidget* panel : frame->panels()) {
      Field* field = static_cast<SingleFrame*>(panel)->field();
      EXPECT_EQ(field->getView(), turnedView);
      EXPECT_EQ(field->getLookat(), turnedLookat);
      EXPECT_EQ(field->getModel(), turnedWorld);
    }
  }
}

TEST_F(MainFrameCommandsTest, HelpEntriesOpenTheirLocalPage) {
  Build();
  const tb::TBGenericStringItemSource* help = frame->HelpMenu();
  for (int i = 1; i < help->GetNumItems(); ++i) {
    g_opened_urls.clear();
    const std::string page = help->GetItem(i)->tag.GetString();
    EXPECT_TRUE(Choose("menu_help_popup", help->GetItemID(i)));
    ASSERT_EQ(g_opened_urls.size(), 1u) << page;
    EXPECT_EQ(g_opened_urls.front(), MainFrame::HelpPageUrl(page));
    const std::string prefix = "file://";
    ASSERT_EQ(g_opened_urls.front().rfind(prefix, 0), 0u);
    const std::filesystem::path file = g_opened_urls.front().substr(prefix.size());
    EXPECT_EQ(file.filename(), page + ".html");
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
  }
  g_opened_urls.clear();
  EXPECT_TRUE(Choose("menu_help_popup", tb::TBID("no such page")));
  EXPECT_TRUE(Choose("menu_help_popup", tb::TBID("About Quorvane...")));
  EXPECT_TRUE(g_opened_urls.empty());
  EXPECT_EQ(CountChildren("InfoWindow"), 1);
}

// PATH holds only a stand-in opener (or none) for the life of the object.
class StandInOpener {
 public:
  explicit StandInOpener(const std::filesystem::path& dir, const char* script) : dir_(dir) {
    std::filesystem::create_directories(dir_);
    if (script) {
      std::ofstream(dir_ / "xdg-open") << "#!/bin/sh\n" << script;
      std::filesystem::permissions(dir_ / "xdg-open", std::filesystem::perms::owner_all);
    }
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The shell and sleep the stand-in needs, behind it.
    setenv("PATH", (dir_.string() + ":/usr/bin:/bin").c_str(), 1);
    if (!script) setenv("PATH", dir_.c_str(), 1);
  }
  ~StandInOpener() { setenv("PATH", old_path_.c_str(), 1); }

 private:
  std::filesystem::path dir_;
  std::string old_path_;
};

// An opener that stays until the browser it started ends keeps the window
// painting: the frames go on while it sleeps.
TEST_F(MainFrameCommandsTest, AHelpPageOpensWithoutHoldingUpTheFrames) {
  Build();
  frame->SetUrlOpener(nullptr);
  const std::filesystem::path opener_dir = dir / "opener";
  // It sleeps as long as the hang guard: frames that waited for it would take that long.
  const auto guard = testsupport::HangGuard(std::chrono::seconds(1));
  StandInOpener opener(opener_dir, ("d=\"$(dirname \"$0\")\"\ntouch \"$d/started\"\nsleep " +
                                    std::to_string(guard.count() / 1000) + "\ntouch \"$d/finished\"\n")
                                       .c_str());
  const uint32_t frames_before = app.Frames().Total();
  EXPECT_TRUE(Choose("menu_help_popup", tb::TBID("help_faq")));
  Steps(5);
  EXPECT_GE(app.Frames().Total(), frames_before + 5);
  EXPECT_FALSE(std::filesystem::exists(opener_dir / "finished")) << "the opener is still asleep";
  // What it writes at its start, before the test's folder goes.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(opener_dir / "started"); },
                                     testsupport::HangGuard(std::chrono::milliseconds(500))));
}

TEST_F(MainFrameCommandsTest, NoOpenerIsToldInTheWindow) {
  Build();
  frame->SetUrlOpener(nullptr);
  StandInOpener none(dir / "empty", nullptr);
  std::string earlier;
  for (DebugLevel level; GetNextErrorMsg(earlier, level);) {}
  EXPECT_TRUE(Choose("menu_help_popup", tb::TBID("help_faq")));
  Steps(2);
  tb::TBWidget* message = app.GetRoot()->GetWidgetByID(tb::TBID("error-win"));
  ASSERT_NE(message, nullptr);
  std::string shown;
  for (tb::TBWidget* child = message; child; child = child->GetNextDeep(message)) shown += child->GetText().CStr();
  EXPECT_NE(shown.find("no program to open web pages was found"), std::string::npos) << shown;
}

TEST_F(MainFrameCommandsTest, HelpAddressesEscapeTheirPath) {
  tb::TBSystem::SetRoot("/tmp/a b%c/");
  EXPECT_EQ(MainFrame::HelpPageUrl("faq"), "file:///tmp/a%20b%25c/x/resources/help/faq.html");
  tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
}

TEST_F(MainFrameCommandsTest, DropDownChoicesAreRoutedToTheirMenu) {
  Build();
  tb::TBWidget dropdown;
  dropdown.SetID(tb::TBID("menu_dropdown_popup"));
  EXPECT_TRUE(Click(&dropdown, tb::TBID("Parameters...")));
  EXPECT_EQ(CountChildren("SysParamWindow"), 1);
  EXPECT_TRUE(Click(&dropdown, tb::TBID("Phase Color Ref...")));
  EXPECT_EQ(CountChildren("PhaseColorWindow"), 1);
  EXPECT_TRUE(Click(&dropdown, tb::TBID("help_faq")));
  ASSERT_EQ(g_opened_urls.size(), 1u);
  EXPECT_EQ(g_opened_urls.front(), MainFrame::HelpPageUrl("faq"));
}

}  // namespace
