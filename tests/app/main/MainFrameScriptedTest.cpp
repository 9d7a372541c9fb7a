// The built program's main window driven as a student drives it: menu choices,
// the player buttons and the time action, read back from the workspace and the
// preferences that the program stores when it quits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Display.h"
#include "support/ReferenceImage.h"
#include "app/AppTestSupport.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/BuiltProgram.h"
#include "app/main/MainFrame.h"
#include "support/TempDir.h"
#include "library/ObjectLibrary.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_layout.h"
#include "tb/tb_menu_window.h"
#include "tb/tb_skin.h"
#include "tb/tb_system.h"

namespace {

// The main window in the headless toolkit, the global simulation restored afterwards.
class MainFrameLayoutTest : public apptest::AppTest {
 protected:
  MainFrameLayoutTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    apptest::EnsureStandardLibrary();
    Attach(1280, 800);
  }
  ~MainFrameLayoutTest() override {
    delete frame;
    g_prefs.SetValue("Current Layout", saved_layout_, false);
    g_prefs.SetValue("Current Separation", 0, false);
    g_sim.reset_changed();
  }
  MainFrame* Build(int width = 1280) {
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, width, 800));
    return frame;
  }
  static int Layout() { return g_prefs.GetInt("Current Layout", 0, false); }
  tb::TBWidget* FirstPanel() { return frame->panels().empty() ? nullptr : frame->panels().front(); }

  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
  int saved_layout_ = g_prefs.GetInt("Current Layout", 4, false);
};

TEST_F(MainFrameLayoutTest, ANewWindowTakesTheLayoutOfTheSpinsItFinds) {
  struct Row {
    unsigned spins;
    int stored;
    unsigned spins_after;
    int layout_after;
  };
  const Row rows[] = {
      {1, 4, 1, 1}, {2, 4, 2, 2}, {2, 1, 2, 2}, {3, 1, 3, 4},
      {3, 3, 3, 3}, {1, 1, 1, 1}, {2, 0, 3, 4},  // an invalid layout is still reported and repaired to the triangle
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.spins << " spins, layout " << row.stored);
    delete frame;
    frame = nullptr;
    g_sim.setNumSpins(row.spins);
    g_prefs.SetValue("Current Layout", row.stored, false);
    Build();
    EXPECT_EQ(g_sim.getNumSpins(), row.spins_after);
    EXPECT_EQ(Layout(), row.layout_after);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(frame->SpinSystemMenu()->GetItemState(i),
                i + 1 == row.layout_after ? uint32_t(tb::WIDGET_STATE_SELECTED) : 0u)
          << i;
  }
}

TEST_F(MainFrameLayoutTest, ASpinCountChangeInAFrameBringsTheLayoutAlong) {
  g_sim.setNumSpins(3);
  g_prefs.SetValue("Current Layout", 3, false);
  Build();
  g_sim.reset_changed();
  for (const auto& [spins, layout] : std::vector<std::pair<unsigned, int>>{{2, 2}, {1, 1}, {3, 4}}) {
    g_sim.setNumSpins(spins);
    frame->OnProcess();
    frame->OnProcessAfterChildren();
    EXPECT_EQ(Layout(), layout) << spins;
    EXPECT_EQ(g_sim.getNumSpins(), spins);
  }
}

TEST_F(MainFrameLayoutTest, ANewSeparationOrThreeSpinLayoutRebuildsThePanels) {
  g_sim.setNumSpins(3);
  g_prefs.SetValue("Current Layout", 4, false);
  Build();
  const tb::TBWidgetSafePointer before(FirstPanel());
  ASSERT_NE(before.Get(), nullptr);
  g_prefs.SetValue("Current Separation", 3, true);
  EXPECT_EQ(before.Get(), nullptr) << "the old panel is gone";
  ASSERT_NE(FirstPanel(), nullptr);

  const tb::TBWidgetSafePointer triangle(FirstPanel());
  g_prefs.SetValue("Current Layout", 3, true);
  EXPECT_EQ(triangle.Get(), nullptr);
  EXPECT_EQ(g_sim.getNumSpins(), 3u);
  ASSERT_NE(FirstPanel(), nullptr);
}

TEST_F(MainFrameLayoutTest, ANarrowWindowDropsTheTimeFieldsAndAResizeClosesMenus) {
  Build();
  tb::TBWidget* time_field = frame->GetWidgetByID(tb::TBID("cur_time_field"));
  tb::TBWidget* timewarp = frame->GetWidgetByID(tb::TBID("timewarp_field"));
  ASSERT_NE(time_field, nullptr);
  ASSERT_NE(timewarp, nullptr);
  EXPECT_EQ(time_field->GetVisibility(), tb::WIDGET_VISIBILITY_VISIBLE);
  EXPECT_EQ(timewarp->GetVisibility(), tb::WIDGET_VISIBILITY_INVISIBLE) << "keeps its place while paused";

  auto* menu = new tb::TBMenuWindow(frame->GetWidgetByID(tb::TBID("menu_file")), tb::TBID("menu_file_popup"));
  menu->Show(frame->FileMenu(), tb::TBPopupAlignment());
  const tb::TBWidgetSafePointer open(menu);
  frame->SetRect(tb::TBRect(0, 0, 360, 800));
  EXPECT_TRUE(!open.Get() || open.Get()->GetIsDying()) << "a resize closes open menus";
  EXPECT_EQ(time_field->GetVisibility(), tb::WIDGET_VISIBILITY_GONE);
  EXPECT_EQ(timewarp->GetVisibility(), tb::WIDGET_VISIBILITY_GONE);
  EXPECT_EQ(frame->GetWidgetByIDAndType<tb::TBLayout>(tb::TBID("player"))->GetSpacing(), 2);

  frame->SetRect(tb::TBRect(0, 0, 1280, 800));
  EXPECT_EQ(time_field->GetVisibility(), tb::WIDGET_VISIBILITY_VISIBLE);
  EXPECT_EQ(timewarp->GetVisibility(), tb::WIDGET_VISIBILITY_INVISIBLE);
}

TEST_F(MainFrameLayoutTest, TheDetailTextStandsClearOfTheRightEdgeAndBelowTheMenusWhenWide) {
  g_prefs.SetValue("Show Details", true, false);
  Build();
  frame->update_details();
  auto* details = frame->GetWidgetByID(tb::TBID("sim_details"));
  ASSERT_NE(details, nullptr);
  for (const int width : {1280, 700, 400}) {
    frame->SetRect(tb::TBRect(0, 0, width, 800));
    const tb::TBRect rect = details->GetRect();
    const int right_gap = width - (rect.x + rect.w);
    EXPECT_GT(right_gap, 0) << width;
    EXPECT_LT(right_gap, 10) << width;
    tb::TBWidget* menubar = frame->GetWidgetByID(tb::TBID("menubar"));
    if (rect.y == 0 && menubar->GetVisibility() == tb::WIDGET_VISIBILITY_VISIBLE) {
      EXPECT_GE(rect.x, menubar->GetRect().x + menubar->GetRect().w) << width << ": beside the menus";
    }
  }
  g_prefs.SetValue("Show Details", false, false);
}

TEST_F(MainFrameLayoutTest, ReceiverPhaseDiscsStepDownBelowTheDetailText) {
  g_prefs.SetValue("Show Details", true, false);
  Build();
  apptest::AddOwnerOnce(std::string(QV_SOURCE_DIR) + "/x/resources/ppgseqs.json", "Industrial", false);
  frame->TryLoadSequence("Industrial/DQF-COSY");
  Steps(3);
  auto in_root = [](tb::TBWidget* w) {
    int x = 0, y = 0;
    w->ConvertToRoot(x, y);
    return tb::TBRect(x, y, w->GetRect().w, w->GetRect().h);
  };
  tb::TBWidget* details = frame->GetWidgetByID(tb::TBID("sim_details"));
  ASSERT_NE(details, nullptr);
  int discs = 0;
  for (tb::TBWidget* panel : frame->panels()) {
    tb::TBWidget* disc = panel->GetWidgetByID(tb::TBID("rxphasegroup"));
    if (!disc || disc->GetVisibility() != tb::WIDGET_VISIBILITY_VISIBLE) continue;
    ++discs;
    EXPECT_FALSE(in_root(disc).Intersects(in_root(details))) << uint32_t(panel->GetID());
  }
  EXPECT_GT(discs, 1);
  g_prefs.SetValue("Show Details", false, false);
}

TEST_F(MainFrameLayoutTest, ThePlayerIconsKeepTheirShapeInANarrowWindow) {
  Build();
  for (const int width : {1280, 560, 400, 320}) {
    SCOPED_TRACE(width);
    frame->SetRect(tb::TBRect(0, 0, width, 800));
    for (const char* id : {"play_btn", "repeat_btn"}) {
      // Squeezed for room, they were drawn as slivers.
      EXPECT_GE(frame->GetWidgetByID(tb::TBID(id))->GetRect().w, tb::TBGetDimensionConverter().DpToPx(40)) << id;
    }
  }
}

TEST_F(MainFrameLayoutTest, TurningTheDetailsOnNeverLaysThemOverTheMenus) {
  g_prefs.SetValue("Show Details", false, false);
  for (const int width : {1280, 900, 700, 560}) {
    SCOPED_TRACE(width);
    delete frame;
    Build(width);
    g_prefs.SetValue("Show Details", true, true);
    const tb::TBRect details = frame->GetWidgetByID(tb::TBID("sim_details"))->GetRect();
    const tb::TBRect menus = frame->GetWidgetByID(tb::TBID("menubar"))->GetRect();
    EXPECT_TRUE(details.y >= menus.y + menus.h || details.x >= menus.x + menus.w)
        << "details " << details.x << "," << details.y << " menus end at " << menus.x + menus.w;
    EXPECT_LT(width - (details.x + details.w), 10) << "right-aligned";
    g_prefs.SetValue("Show Details", false, true);
  }
}

TEST_F(MainFrameLayoutTest, ThePlayerDropsATimeFieldOnlyWhenItDoesNotFit) {
  Build();
  auto* player = frame->GetWidgetByIDAndType<tb::TBLayout>(tb::TBID("player"));
  tb::TBWidget* time_field = frame->GetWidgetByID(tb::TBID("cur_time_field"));
  tb::TBWidget* timewarp = frame->GetWidgetByID(tb::TBID("timewarp_field"));
  ASSERT_TRUE(player && time_field && timewarp);
  const auto gone = [](tb::TBWidget* w) { return w->GetVisibility() == tb::WIDGET_VISIBILITY_GONE; };
  // Whether the player at its narrowest spacing fits with `shown` made to take its place.
  const auto fits_with = [&](tb::TBWidget* shown, int available) {
    const tb::WIDGET_VISIBILITY before = shown->GetVisibility();
    const int spacing = player->GetSpacing();
    shown->SetVisibility(tb::WIDGET_VISIBILITY_INVISIBLE);
    player->SetSpacing(2);
    const bool fits = player->GetPreferredSize().min_w < available;
    player->SetSpacing(spacing);
    shown->SetVisibility(before);
    return fits;
  };
  int dropped = 0;
  for (int width = 300; width <= 1400; width += 20) {
    SCOPED_TRACE(width);
    frame->SetRect(tb::TBRect(0, 0, width, 800));
    const bool time_shown = !gone(time_field);
    const bool timewarp_shown = !gone(timewarp);
    frame->OnResized(width, 800);
    EXPECT_EQ(!gone(time_field), time_shown) << "the same width gives the same player";
    EXPECT_EQ(!gone(timewarp), timewarp_shown);
    const int available = static_cast<int>(0.84 * width - tb::TBGetDimensionConverter().DpToPx(5));
    if (gone(time_field)) {
      ++dropped;
      EXPECT_FALSE(fits_with(time_field, available)) << "the time would have fitted";
    } else {
      EXPECT_LT(player->GetPreferredSize().min_w, available) << "what is shown fits";
      if (gone(timewarp)) {
        EXPECT_FALSE(fits_with(timewarp, available)) << "the time warp would have fitted";
      }
    }
  }
  EXPECT_GT(dropped, 0) << "the narrow windows drop the time";
}

TEST(LayoutForSpinCountTest, FollowsTheSpinsAndKeepsTheChosenThreeSpinLayout) {
  struct Row {
    unsigned spins;
    int current;
    int expected;
  };
  const Row rows[] = {
      {1, DropMapRuRU::LAYOUT_3TRIANGLE, DropMapRuRU::LAYOUT_1SPIN},
      {1, DropMapRuRU::LAYOUT_1SPIN, DropMapRuRU::LAYOUT_1SPIN},
      {2, DropMapRuRU::LAYOUT_1SPIN, DropMapRuRU::LAYOUT_2SPIN},
      {2, DropMapRuRU::LAYOUT_3CHAIN, DropMapRuRU::LAYOUT_2SPIN},
      {3, DropMapRuRU::LAYOUT_1SPIN, DropMapRuRU::LAYOUT_3TRIANGLE},
      {3, DropMapRuRU::LAYOUT_2SPIN, DropMapRuRU::LAYOUT_3TRIANGLE},
      {3, DropMapRuRU::LAYOUT_3CHAIN, DropMapRuRU::LAYOUT_3CHAIN},
      {3, DropMapRuRU::LAYOUT_3TRIANGLE, DropMapRuRU::LAYOUT_3TRIANGLE},
  };
  for (const Row& row : rows)
    EXPECT_EQ(LayoutForSpinCount(row.spins, row.current), row.expected) << row.spins << " " << row.current;
}

}  // namespace

#ifdef QV_PROGRAM_PATH

namespace {

using nlohmann::json;

std::string Event(const std::string& text) { return json{{"action", "event"}, {"EventStr", text}}.dump(); }
std::string Click(const std::string& id) { return Event("e:CLICK,id:" + id); }
// A pop-up reports a choice as a click on itself; an outside context-menu event closes it
// as a choice in the real menu does.
std::vector<std::string> Choose(const std::string& menu, const std::string& entry) {
  return {Click(menu), Event("e:CLICK,id:" + menu + "_popup,ri:" + entry), Event("e:CMENU,id:frame-cols")};
}
// An event nobody handles: a few frames pass while it waits.
std::string Wait() { return Event("e:CMENU,id:frame-cols"); }
std::string Time(double seconds) { return json{{"action", "time"}, {"time", seconds}}.dump(); }
std::string Start(const std::string& project) { return json{{"action", "MainFrame"}, {"Project", project}}.dump(); }

json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  return json::parse(in, nullptr, false);
}

class ScriptedMainFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(prefs);
  }
  // Runs the program from a fresh preference folder; the actions end with "quit".
  std::string Run(std::vector<std::string> actions) {
    std::filesystem::remove_all(prefs);
    std::filesystem::create_directories(prefs);
    actions.push_back(R"({"action":"quit"})");
    return apptest::RunScriptedProgram(dir, prefs, actions).output;
  }
  // The workspace "User/Default" as the program stored it on quitting.
  json SavedWorkspace() const {
    const json objects = ReadJson(prefs + "/sequences.json");
    if (objects.is_array()) {
      for (const json& object : objects) {
        if (object.value("name", "") == "Default" && object.contains("project")) return object.at("project");
      }
    }
    ADD_FAILURE() << "no saved workspace User/Default";
    return json::object();
  }
  int SavedLayout() const {
    const json saved = ReadJson(prefs + "/prefs.json");
    return saved.at("Default").at("Current Layout").at("value").get<int>();
  }
  static size_t Spins(const json& workspace) { return workspace.at("Spin System").at("Labels").size(); }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
};

TEST_F(ScriptedMainFrame, EachGroupsSequenceChosenFromTheMenusLoadsWithItsLayout) {
  struct Row {
    const char* layout_entry;
    const char* sequence;
    size_t spins;
    int layout;
    const char* picture;
  };
  const Row rows[] = {
      {"1-Spin", "Standard/1Spin-SpinEcho", 1, 1, "menu-1spin.png"},
      {"2-Spin", "Standard/2Spin-INEPT", 2, 2, "menu-2spin.png"},
      {"3-Spin Chain", "Standard/3Chain-Relay", 3, 3, "menu-3chain.png"},
      {"3-Spin Triangle", "Standard/3Tri-DQF", 3, 4, "menu-3triangle.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sequence);
    const std::string picture = dir / row.picture;
    std::vector<std::string> actions{Start("User/Default")};
    for (const std::vector<std::string>& choice :
         {Choose("menu_spin_system", row.layout_entry), Choose("menu_pulse_sequence", row.sequence)})
      actions.insert(actions.end(), choice.begin(), choice.end());
    actions.push_back(Time(0.004));
    actions.push_back(apptest::SavePngAction(picture));
    const std::string log = Run(actions);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("SetVizLayout " + std::to_string(row.layout)), std::string::npos) << log;
    const json workspace = SavedWorkspace();
    EXPECT_EQ(workspace.value("Sequence", ""), row.sequence);
    EXPECT_EQ(Spins(workspace), row.spins);
    EXPECT_EQ(SavedLayout(), row.layout);
    EXPECT_PNG_MATCHES_REFERENCE(picture, "mainframe/" + std::filesystem::path(row.picture).stem().string());
  }
}

TEST_F(ScriptedMainFrame, PlayerButtonsAndTheTimeActionMoveTheTick) {
  // The default workspace's sequence is 0.125 s long.
  constexpr uint64_t kLast = 125'000'000 - 1;
  enum Expect { EXACTLY, BETWEEN };
  struct Row {
    const char* what;
    std::vector<std::string> actions;
    Expect expect;
    uint64_t low;
    uint64_t high;
  };
  const Row rows[] = {
      {"time", {Time(0.05)}, EXACTLY, 50'000'000, 0},
      {"time past the end stops at the last tick", {Time(5)}, EXACTLY, kLast, 0},
      {"stop rewinds", {Time(0.05), Click("stop_btn")}, EXACTLY, 0, 0},
      {"play then pause", {Click("play_btn"), Wait(), Click("play_btn")}, BETWEEN, 1, kLast - 1},
      {"play then stop", {Click("play_btn"), Click("stop_btn")}, EXACTLY, 0, 0},
      {"next period", {Click("next_btn")}, BETWEEN, 1, kLast},
      {"previous period", {Time(0.05), Click("back_btn")}, BETWEEN, 0, 50'000'000 - 1},
      {"faster starts playback", {Time(0.02), Click("fast_btn"), Click("play_btn")}, BETWEEN, 20'000'001, kLast},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> actions{Start("User/Default")};
    actions.insert(actions.end(), row.actions.begin(), row.actions.end());
    const std::string log = Run(actions);
    EXPECT_EQ(log.find("invalid action"), std::string::npos) << log;
    const uint64_t tick = SavedWorkspace().value("Tick", uint64_t(0));
    if (row.expect == EXACTLY) {
      EXPECT_EQ(tick, row.low);
    } else {
      EXPECT_GE(tick, row.low);
      EXPECT_LE(tick, row.high);
    }
  }
}

TEST_F(ScriptedMainFrame, ATimeThatNoTickHoldsIsRefusedAndTheProgramGoesOn) {
  const std::string log = Run({Start("User/Default"), Time(0.05), Time(-1), Time(1e30)});
  EXPECT_NE(log.find("time out of range"), std::string::npos) << log;
  EXPECT_EQ(SavedWorkspace().value("Tick", uint64_t(0)), 50'000'000u);
}

TEST_F(ScriptedMainFrame, TheLayoutFollowsTheSpinCountOfWhatIsLoaded) {
  // A one-spin system present before the window is built must not be turned into
  // three spins by the stored triangle layout.
  const json one_spin = {{"action", "MainFrame"},
                         {"Project", "User/Default"},
                         {"Spin System",
                          {{"Labels", {"H"}},
                           {"Nuclei", {"n1"}},
                           {"Offsets (Hz)", {3.0}},
                           {"Channels", {1}},
                           {"Couplings (Hz)", json::array()}}}};
  const std::string picture = dir / "start-1spin.png";
  std::string log = Run({one_spin.dump(), apptest::SavePngAction(picture)});
  EXPECT_NE(log.find("SetVizLayout 1"), std::string::npos) << log;
  EXPECT_EQ(log.find("setNumSpins(1 -> 3)"), std::string::npos) << log;
  EXPECT_EQ(Spins(SavedWorkspace()), 1u);
  EXPECT_EQ(SavedLayout(), 1);

  // A sequence object carrying two spins, loaded past the menus.
  const json library = ReadJson(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json");
  json two_spin;
  for (const json& object : library)
    if (object.value("name", "") == "2Spin-JEvolution") two_spin = object;
  ASSERT_FALSE(two_spin.is_null());
  log = Run({Start("User/Default"), json{{"action", "sequence_obj"}, {"Sequence Obj", two_spin}}.dump(),
             apptest::SavePngAction(dir / "sequence-object-2spin.png")});
  EXPECT_NE(log.find("SetVizLayout 2"), std::string::npos) << log;
  EXPECT_EQ(Spins(SavedWorkspace()), 2u);
  EXPECT_EQ(SavedLayout(), 2);
}

}  // namespace

#endif
