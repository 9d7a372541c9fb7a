// The pulse and sequence explorers against the library: what they list by
// owner, what they show of an entry, what choosing does, and the "quit" rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/AppTestSupport.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/windows/PulseExplWindow.h"
#include "app/views/PulseShapeWidget.h"
#include "app/windows/SequenceExplWindow.h"
#include "app/main/MainFrame.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "render/PhaseColor.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_button.h"
#include "tb/tb_editfield.h"
#include "tb/tb_message_window.h"
#include "tb/tb_select_dropdown.h"
#include "tb/tb_select_list.h"
#include "tb/tb_window.h"
#include "tb/tb_system.h"
#include "tb/tb_text_layout.h"
#include "tb/tb_window.h"

namespace {

constexpr char kTestOwner[] = "ExplorerTest";

// A read-only owner whose one sequence has no description.
void AddTestOwner(const std::string& dir) {
  if (g_library.GetOwnerType(kTestOwner) != ObjectLibrary::OWNER_NONE) return;
  const std::string path = dir + "/explorer_test.json";
  std::ofstream(path) << R"([{"name": "Bare", "type": 2, "table": [{"f1": {"angle": 90, "phase": 0}}]}])";
  ASSERT_TRUE(g_library.AddLibraryFile(path, kTestOwner, false));
}

// The library's names in the order the explorers list them.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class ExplorerTest : public apptest::AppTest {
 protected:
  ExplorerTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    SequenceTable::registerKind();
    ppg::registerSequenceKind();
    g_library.RegisterPulseClass<ShapedPulse>();
    for (const auto& [file, owner] : {std::pair{"sequences.json", "Standard"}, {"ppgseqs.json", "Industrial"}})
      if (g_library.GetOwnerType(owner) == ObjectLibrary::OWNER_NONE)
        g_library.AddLibraryFile(std::string(QV_SOURCE_DIR) + "/x/resources/" + file, owner, false);
    AddTestOwner(dir.path());
    Attach(1280, 800);
    app.GetRoot()->AddChild(owner);
    owner->SetRect(tb::TBRect(0, 0, 1280, 800));
  }
  template <class T = tb::TBWidget>
  static T* Find(tb::TBWidget* window, const char* id) {
    return window->GetWidgetByIDAndType<T>(tb::TBID(id));
  }
  static std::string TextOf(tb::TBWidget* window, const char* id) {
    tb::TBWidget* widget = Find(window, id);
    return widget ? widget->GetText().CStr() : "<missing>";
  }
  static std::vector<std::string> Listed(tb::TBWidget* window) {
    std::vector<std::string> texts;
    auto* list = Find<tb::TBSelectList>(window, "objects");
    for (int i = 0; list && i < list->GetNumEntries(); ++i) texts.push_back(list->GetItemWidget(i)->GetText().CStr());
    return texts;
  }
  // What a click on the list's entry reports.
  static void ClickEntry(tb::TBWidget* window, const std::string& name) {
    auto* list = Find<tb::TBSelectList>(window, "objects");
    ASSERT_NE(list, nullptr);
    const std::vector<std::string> texts = Listed(window);
    const auto found = std::find(texts.begin(), texts.end(), name);
    ASSERT_NE(found, texts.end()) << name;
    list->SetValue(static_cast<int>(found - texts.begin()));
    ASSERT_TRUE(list->ChooseCurrent());
  }

  tb::TBWidget* owner = new tb::TBWidget;

 private:
  apptest::SimulationKeeper keeper_;
};

TEST_F(ExplorerTest, SequencesAreListedByOwnerAndTheCurrentOneIsShown) {
  g_sim.setSequence(g_library.GetSequence("Standard/1Spin-SpinEcho"), true);
  auto* window = new SequenceExplWindow(owner);
  EXPECT_EQ(window->GetID(), tb::TBID("SequenceExplWindow"));
  EXPECT_EQ(window->GetParent(), owner);
  const std::vector<std::string>& owners = window->Owners();
  for (const char* expected : {"Standard", "Industrial", kTestOwner})
    EXPECT_NE(std::find(owners.begin(), owners.end(), expected), owners.end()) << expected;
  EXPECT_EQ(window->CurrentOwner(), "Standard");
  EXPECT_EQ(window->Shown(), "Standard/1Spin-SpinEcho");
  EXPECT_EQ(Find<tb::TBSelectList>(window, "objects")->GetSelectedItemID(), tb::TBID("Standard/1Spin-SpinEcho"));

  for (const std::string& name : owners) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(window->SelectOwner(name));
    EXPECT_EQ(window->CurrentOwner(), name);
    std::vector<std::string> entries, expected;
    for (const std::string& fullname : Sorted(g_library.GetOwnerSequences(name))) {
      if (fullname.back() == '~') continue;  // a backup
      entries.push_back(fullname);
      expected.push_back(fullname.substr(name.size() + 1));
    }
    EXPECT_EQ(window->Entries(), entries);
    EXPECT_EQ(Listed(window), expected);
  }
  EXPECT_FALSE(window->SelectOwner("NoSuchOwner"));
  EXPECT_FALSE(window->SelectEntry("Standard/NoSuchSequence"));
}

// Backups of edited objects, named with a "~" at their end, are in the library
// but in neither explorer.
TEST_F(ExplorerTest, BackupNamesAreLeftOut) {
  constexpr char kOwner[] = "ExplorerBackups";
  if (g_library.GetOwnerType(kOwner) == ObjectLibrary::OWNER_NONE) {
    const std::string path = dir.path() + "/explorer_backups.json";
    const std::string pulse = R"("pulse": {"format": 0, "timebw": 1, "rotdeg": 90, "integral": 1, "amp": [1, 0.5]})";
    std::ofstream(path) << R"([{"name": "Kept", "type": 2, "table": [{"f1": {"angle": 90, "phase": 0}}]},)"
                        << R"({"name": "Kept~", "type": 2, "table": [{"f1": {"angle": 90, "phase": 0}}]},)"
                        << R"({"name": "Shape", "type": 3, )" << pulse << "},"
                        << R"({"name": "x~", "type": 3, )" << pulse << "}]";
    ASSERT_TRUE(g_library.AddLibraryFile(path, kOwner, false));
  }
  ASSERT_EQ(g_library.GetOwnerSequences(kOwner),
            (std::vector<std::string>{"ExplorerBackups/Kept", "ExplorerBackups/Kept~"}));
  ASSERT_EQ(g_library.GetOwnerPulses(kOwner),
            (std::vector<std::string>{"ExplorerBackups/Shape", "ExplorerBackups/x~"}));
  const struct {
    ExplorerWindow* window;
    const char* kept;
    const char* backup;
  } cases[] = {{new SequenceExplWindow(owner), "Kept", "Kept~"}, {new PulseExplWindow(owner), "Shape", "x~"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    ASSERT_TRUE(c.window->SelectOwner(kOwner));
    EXPECT_EQ(c.window->Entries(), std::vector<std::string>{std::string(kOwner) + "/" + c.kept});
    EXPECT_EQ(Listed(c.window), std::vector<std::string>{c.kept});
    EXPECT_FALSE(c.window->SelectEntry(std::string(kOwner) + "/" + c.backup));
  }
}

// Both explorers list an owner's entries in byte order of their names (capitals
// before small letters, a spectrometer's "pp:" names among the others), whatever
// order the owner keeps them in.
TEST_F(ExplorerTest, BothExplorersListTheirEntriesSorted) {
  constexpr char kOwner[] = "ExplorerOrder";
  if (g_library.GetOwnerType(kOwner) == ObjectLibrary::OWNER_NONE) {
    const std::string path = dir.path() + "/explorer_order.json";
    std::ofstream file(path);
    file << "[";
    const char* names[] = {"zeta", "alpha", "zp", "ap", "Zulu", "pp:b", "Alpha", "a"};
    for (const char* name : names) {
      file << R"({"name": ")" << name << R"(", "type": 2, "table": [{"f1": {"angle": 90, "phase": 0}}]},)";
      file << R"({"name": ")" << name << R"(", "type": 3, "pulse": {"format": 0, "timebw": 1, "rotdeg": 90, )"
           << R"("integral": 1, "amp": [1, 0.5]}})" << (name == names[std::size(names) - 1] ? "" : ",");
    }
    file << "]";
    file.close();
    ASSERT_TRUE(g_library.AddLibraryFile(path, kOwner, false));
  }
  const std::vector<std::string> sorted = {"Alpha", "Zulu", "a", "alpha", "ap", "pp:b", "zeta", "zp"};
  for (ExplorerWindow* window : {static_cast<ExplorerWindow*>(new SequenceExplWindow(owner)),
                                 static_cast<ExplorerWindow*>(new PulseExplWindow(owner))}) {
    SCOPED_TRACE(window->GetText().CStr());
    ASSERT_TRUE(window->SelectOwner(kOwner));
    EXPECT_EQ(Listed(window), sorted);
    ASSERT_EQ(window->Entries().size(), sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(window->Entries()[i], std::string(kOwner) + "/" + sorted[i]);
    // Picking a shown name shows the entry of that name.
    Find<tb::TBSelectList>(window, "objects")->SetValue(4);
    EXPECT_EQ(window->Shown(), std::string(kOwner) + "/ap");
  }
}

TEST_F(ExplorerTest, AnEntryShowsItsNameDescriptionAndSource) {
  auto* window = new SequenceExplWindow(owner);
  // A table shows one time slot per line; a pulse program its own text.
  const struct {
    const char* fullname;
    const char* source;
  } cases[] = {
      {"Standard/2Spin-INEPT",
       "{\"f1\":{\"angle\":90,\"phase\":0}}\n"
       "{\"delay\":{\"duration\":0.25,\"unit\":3}}\n"
       "{\"f1\":{\"angle\":180,\"phase\":0},\"f2\":{\"angle\":180,\"phase\":0}}\n"
       "{\"delay\":{\"duration\":0.25,\"unit\":3}}\n"
       "{\"f1\":{\"angle\":90,\"phase\":90},\"f2\":{\"angle\":90,\"phase\":0}}\n"},
      {"Industrial/COSY", nullptr},
      {"ExplorerTest/Bare", "{\"f1\":{\"angle\":90,\"phase\":0}}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fullname);
    ASSERT_TRUE(window->SelectEntry(c.fullname));
    EXPECT_EQ(window->Shown(), c.fullname);
    EXPECT_EQ(TextOf(window, "title"), c.fullname);
    std::string description;
    g_library.GetObjectDescription(c.fullname, description);          // none for the bare record
    std::replace(description.begin(), description.end(), '\n', ' ');  // shown as one paragraph
    EXPECT_EQ(TextOf(window, "description"), description);
    EXPECT_EQ(TextOf(window, "source"), c.source ? c.source : g_library.GetObjectText(c.fullname, false));
    EXPECT_TRUE(Find<tb::TBEditField>(window, "source")->GetReadOnly());
    EXPECT_TRUE(Find<tb::TBEditField>(window, "description")->GetReadOnly());
  }
  EXPECT_EQ(TextOf(window, "description"), "");
}

TEST_F(ExplorerTest, ASpectrometersProgramsShowTheirSourceWhateverSubfolderHoldsThem) {
  const std::string spec = dir.path() + "/spec";
  std::filesystem::create_directories(spec + "/exp/stan/nmr/lists/pp");
  std::ofstream(spec + "/exp/stan/nmr/lists/pp/zg") << "1 ze\n2 d1\n  p1 ph1\n  go=2 ph31\nexit\n";
  ASSERT_TRUE(g_library.AddSequenceDir(spec, "spec", false));
  auto* window = new SequenceExplWindow(owner);
  ASSERT_TRUE(window->SelectOwner("spec"));
  ASSERT_EQ(window->Entries(), std::vector<std::string>{"spec/pp:zg"});
  ASSERT_TRUE(window->SelectEntry("spec/pp:zg"));
  EXPECT_EQ(TextOf(window, "source"), "1 ze\n2 d1\n  p1 ph1\n  go=2 ph31\nexit\n");
}

TEST_F(ExplorerTest, ChangingTheOwnerListsItsEntries) {
  auto* window = new SequenceExplWindow(owner);
  auto* owners = Find<tb::TBSelectDropdown>(window, "owner");
  ASSERT_NE(owners, nullptr);
  const auto industrial = std::find(window->Owners().begin(), window->Owners().end(), "Industrial");
  ASSERT_TRUE(window->SelectEntry("Standard/2Spin-INEPT"));
  owners->SetValue(static_cast<int>(industrial - window->Owners().begin()));
  EXPECT_EQ(window->CurrentOwner(), "Industrial");
  EXPECT_EQ(window->Entries(), Sorted(g_library.GetOwnerSequences("Industrial")));
  // The details follow the new list: its first entry, not the last owner's.
  ASSERT_FALSE(window->Entries().empty());
  EXPECT_EQ(window->Shown(), window->Entries().front());
  EXPECT_EQ(TextOf(window, "title"), window->Entries().front());
}

TEST_F(ExplorerTest, EveryListedNameStaysWholeInANarrowWindow) {
  // Standard lists names that differ only at their end
  // ("1Spin-CompositeInversion" and "1Spin-CompositeInversionOffset").
  owner->SetRect(tb::TBRect(0, 0, 560, 600));
  auto* window = new SequenceExplWindow(owner);
  ASSERT_TRUE(window->SelectOwner("Standard"));
  env.RunFrame(*app.GetRoot(), 1280, 800);
  auto* list = Find<tb::TBSelectList>(window, "objects");
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->GetNumEntries(), 0);
  for (int i = 0; i < list->GetNumEntries(); ++i) {
    tb::TBSelectItemWidget* item = list->GetItemWidget(i);
    EXPECT_GE(item->GetRect().w, item->GetPreferredSize().pref_w) << item->GetText().CStr();
  }
  EXPECT_LE(window->GetRect().w, owner->GetRect().w);
}

TEST_F(ExplorerTest, NoLineOfAPulseProgramIsCutAtTheRightEdge) {
  owner->SetRect(tb::TBRect(0, 0, 640, 600));
  auto* window = new SequenceExplWindow(owner);
  ASSERT_TRUE(window->SelectEntry("Industrial/HSQC"));
  env.RunFrame(*app.GetRoot(), 1280, 800);
  auto* source = Find<tb::TBEditField>(window, "source");
  ASSERT_NE(source, nullptr);
  const tb::TBTextLayout& text = source->GetTextLayout();
  ASSERT_GT(text.Lines().size(), 1u);
  EXPECT_LE(text.ContentWidth(), source->GetPaddingRect().w);
}

TEST_F(ExplorerTest, ASequenceSavedMeanwhileIsListedOnceTheExplorerIsActiveAgain) {
  constexpr char kOwner[] = "ExplorerFollow";
  if (g_library.GetOwnerType(kOwner) == ObjectLibrary::OWNER_NONE) {
    const std::string path = dir.path() + "/explorer_follow.json";
    std::ofstream(path) << R"([{"name": "First", "type": 2, "table": [{"f1": {"angle": 90, "phase": 0}}]}])";
    ASSERT_TRUE(g_library.AddLibraryFile(path, kOwner, true));
  }
  g_library.DeleteObject("ExplorerFollow/Second");
  auto* window = new SequenceExplWindow(owner);
  ASSERT_TRUE(window->SelectEntry("ExplorerFollow/First"));
  window->InvokeProcess();

  // The name prompt of "Save As..." takes the activation while the sequence is saved.
  auto* prompt = new tb::TBWindow;
  owner->AddChild(prompt);
  ASSERT_FALSE(window->IsActive());
  window->InvokeProcess();
  ASSERT_TRUE(g_library.SaveSequence("ExplorerFollow/Second", g_library.GetSequence("ExplorerFollow/First"), false));
  prompt->Die();
  ASSERT_TRUE(window->IsActive());
  window->InvokeProcess();

  EXPECT_EQ(window->Entries(), (std::vector<std::string>{"ExplorerFollow/First", "ExplorerFollow/Second"}));
  EXPECT_EQ(Listed(window), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(window->CurrentOwner(), kOwner);
  EXPECT_EQ(window->Shown(), "ExplorerFollow/First");
  EXPECT_EQ(Find<tb::TBSelectList>(window, "objects")->GetValue(), 0);
  g_library.DeleteObject("ExplorerFollow/Second");
}

class ExplorerWithMainFrame : public ExplorerTest {
 protected:
  ExplorerWithMainFrame() {
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
  }
  MainFrame* frame;
};

TEST_F(ExplorerWithMainFrame, ChoosingASequenceLoadsItWithItsLayout) {
  ASSERT_TRUE(frame->OpenWindow(tb::TBID("SequenceExplWindow"), false));
  auto* window = frame->GetWidgetByIDAndType<SequenceExplWindow>(tb::TBID("SequenceExplWindow"));
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(frame->OpenWindow(tb::TBID("SequenceExplWindow"), false));  // once only

  const struct {
    const char* owner;
    const char* name;
    unsigned spins;
    int layout;
  } cases[] = {
      {"Standard", "2Spin-INEPT", 2, 2},
      {"Standard", "1Spin-Nutation", 1, 1},
      {"Standard", "3Tri-DQF", 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(window->SelectOwner(c.owner));
    ClickEntry(window, c.name);
    const std::string fullname = std::string(c.owner) + "/" + c.name;
    EXPECT_EQ(window->Shown(), fullname);
    ASSERT_TRUE(g_sim.getSequence());
    EXPECT_EQ(g_sim.getSequence()->fullname(), fullname);
    EXPECT_EQ(g_sim.getNumSpins(), c.spins);
    EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), c.layout);
  }

  // Picking with the keys only shows; "Load" loads what is shown.
  ASSERT_TRUE(window->SelectEntry("Standard/2Spin-DQF"));
  EXPECT_EQ(g_sim.getSequence()->fullname(), "Standard/3Tri-DQF");
  tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
  Find(window, "but_load")->InvokeEvent(click);
  EXPECT_EQ(g_sim.getSequence()->fullname(), "Standard/2Spin-DQF");
}

TEST_F(ExplorerWithMainFrame, AQuitGivenToTheMainWindowClosesTheOpenExplorerFirst) {
  ASSERT_TRUE(frame->OpenWindow(tb::TBID("SequenceExplWindow"), false));
  tb::TBWidgetSafePointer explorer(frame->GetWidgetByID(tb::TBID("SequenceExplWindow")));
  ASSERT_NE(explorer.Get(), nullptr);
  tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
  quit.ref_id = tb::TBID("quit");
  EXPECT_TRUE(frame->InvokeEvent(quit));  // held back while the explorer decides
  EXPECT_TRUE(!explorer.Get() || explorer.Get()->GetIsDying());
}

TEST_F(ExplorerWithMainFrame, ThePulseExplorerOpensByNameAndShowsAPulseReadOnly) {
  ASSERT_TRUE(frame->OpenWindow(tb::TBID("PulseExplWindow"), false));
  auto* window = frame->GetWidgetByIDAndType<PulseExplWindow>(tb::TBID("PulseExplWindow"));
  ASSERT_NE(window, nullptr);
  const std::shared_ptr<Sequence> before = g_sim.getSequence();

  ASSERT_TRUE(window->SelectOwner("Standard"));
  EXPECT_EQ(window->Entries(), Sorted(g_library.GetOwnerPulses("Standard")));
  ClickEntry(window, "Gauss90");
  EXPECT_EQ(window->Shown(), "Standard/Gauss90");
  EXPECT_EQ(g_sim.getSequence(), before);  // a pulse is only shown
  EXPECT_FALSE(Find(window, "but_load")->GetVisibilityCombined());
  std::string description;
  ASSERT_TRUE(g_library.GetObjectDescription("Standard/Gauss90", description));
  EXPECT_EQ(TextOf(window, "description"), description);

  const auto& points = window->Shape()->GetPoints();
  ASSERT_EQ(points.size(), 32u);
  // A Gaussian: largest in the middle, falling off towards both ends.
  const auto peak =
      std::max_element(points.begin(), points.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
  EXPECT_NEAR(double(peak - points.begin()), 15.5, 1.0);
  EXPECT_LT(std::abs(points.front()), 0.05 * std::abs(*peak));
  const std::string text = TextOf(window, "source");
  for (const char* line : {"Points                    : 32", "Flip angle                : 90 degrees",
                           "Time-bandwidth product    : 2", "Mode                      : Excitation"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(ExplorerTest, TheShapeIsDrawnAsBarsInPhaseColours) {
  auto* shape = new PulseShapeWidget;
  owner->AddChild(shape);
  shape->SetRect(tb::TBRect(0, 0, 212, 112));
  // Two points of equal amplitude along x and y, one half as large, one zero.
  shape->SetPoints({{1, 0}, {0, -1}, {0.5, 0}, {0, 0}});
  env.RunFrame(*app.GetRoot(), 1280, 800);
  std::vector<tbtest::DrawCall> bars;
  for (const tbtest::DrawCall& call : env.renderer.calls)
    if (call.what == "fill" && call.rect.h > 1 && call.rect.w < 100) bars.push_back(call);
  ASSERT_EQ(bars.size(), 3u);  // the zero point draws no bar
  EXPECT_EQ(bars[0].rect.h, 100);
  EXPECT_EQ(bars[1].rect.h, 100);
  EXPECT_EQ(bars[2].rect.h, 50);
  EXPECT_EQ(bars[0].rect.y + bars[0].rect.h, bars[2].rect.y + bars[2].rect.h);  // one baseline
  EXPECT_TRUE(bars[0].color != bars[1].color);                                  // the phases differ
  EXPECT_TRUE(bars[0].color == bars[2].color);                                  // one phase, two amplitudes
}

TEST_F(ExplorerTest, TheShapeIsColouredByTheFieldTheSimulationApplies) {
  // Shape-file phases 0 and 90 degrees become A e^(-i phase): the simulation
  // then drives x and -y, and the sequence diagram shows red and blue.
  ShapedPulse pulse;
  pulse.from_json(json{{"name", "Steps"},
                       {"type", 5},
                       {"pulse",
                        {{"format", 2},
                         {"data type", "XYPOINTS"},
                         {"exmode", "Excitation"},
                         {"timebw", 1.0},
                         {"rotdeg", 90.0},
                         {"integral", 1.0},
                         {"amp", {1, 1}},
                         {"phs", {0, 90}}}}});
  ASSERT_TRUE(pulse.setDataFormat(ShapedPulse::SHAPE_COMPLEX));
  ASSERT_EQ(pulse.data().size(), 2);
  auto* shape = new PulseShapeWidget;
  owner->AddChild(shape);
  shape->SetRect(tb::TBRect(0, 0, 112, 112));
  shape->SetPoints({pulse.data()[0], pulse.data()[1]});
  env.RunFrame(*app.GetRoot(), 1280, 800);
  std::vector<tbtest::DrawCall> bars;
  for (const tbtest::DrawCall& call : env.renderer.calls)
    if (call.what == "fill" && call.rect.h > 1 && call.rect.w < 100) bars.push_back(call);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_TRUE(bars[0].color == getVecColorCodea(1, 0));
  EXPECT_TRUE(bars[1].color == getVecColorCodea(0, -1));
}

TEST_F(ExplorerTest, TheCloseButtonClosesAnExplorerWithoutEdits) {
  for (ExplorerWindow* window : {static_cast<ExplorerWindow*>(new SequenceExplWindow(owner)),
                                 static_cast<ExplorerWindow*>(new PulseExplWindow(owner))}) {
    SCOPED_TRACE(window->GetClassName());
    tb::TBWidgetSafePointer alive(window);
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    Find(window, "but_close")->InvokeEvent(click);
    EXPECT_TRUE(!alive.Get() || alive.Get()->GetIsDying());
    EXPECT_EQ(app.GetRoot()->GetWidgetByID(tb::TBID("confirm_close")), nullptr);
    Steps(2);
  }
}

// The explorer answers "quit" by the state of its save and close buttons.
TEST_F(ExplorerTest, QuitClosesUnlessEditsWaitForTheCloseButton) {
  enum Button { Missing, Disabled, Enabled };
  enum Outcome { Closes, Asks, Stays };
  const struct {
    Button save, close;
    Outcome outcome;
  } cases[] = {
      {Missing, Enabled, Closes},  {Disabled, Enabled, Closes}, {Missing, Missing, Closes}, {Disabled, Missing, Closes},
      {Enabled, Disabled, Closes}, {Enabled, Enabled, Asks},    {Enabled, Missing, Stays},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "save " << c.save << ", close " << c.close);
    auto* window = new SequenceExplWindow(owner);
    tb::TBWidgetSafePointer alive(window);
    if (c.save != Missing) {
      auto* save = new tb::TBButton;
      save->SetID(tb::TBID("but_save"));
      save->SetState(tb::WIDGET_STATE_DISABLED, c.save == Disabled);
      Find(window, "but_close")->GetParent()->AddChild(save);
    }
    tb::TBWidget* close = Find(window, "but_close");
    if (c.close == Missing) {
      close->GetParent()->RemoveChild(close);
      delete close;
    } else {
      close->SetState(tb::WIDGET_STATE_DISABLED, c.close == Disabled);
    }

    tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
    quit.ref_id = tb::TBID("quit");
    EXPECT_TRUE(window->InvokeEvent(quit));
    auto* question = app.GetRoot()->GetWidgetByIDAndType<tb::TBMessageWindow>(tb::TBID("confirm_close"));
    switch (c.outcome) {
      case Closes:
        EXPECT_TRUE(!alive.Get() || alive.Get()->GetIsDying());
        EXPECT_EQ(question, nullptr);
        break;
      case Asks: {
        ASSERT_NE(question, nullptr);
        EXPECT_FALSE(window->GetIsDying());
        bool dimmed = false;
        for (tb::TBWidget* w = app.GetRoot()->GetFirstChild(); w; w = w->GetNextDeep(app.GetRoot()))
          dimmed = dimmed || w->SafeCastTo<tb::TBDimmer>() != nullptr;
        EXPECT_TRUE(dimmed) << "the question is modal";
        if (tb::TBWidget* yes = Find(question, "TBMessageWindow.yes")) {
          tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
          yes->InvokeEvent(click);
        } else {
          ADD_FAILURE() << "no yes button";
        }
        EXPECT_TRUE(!alive.Get() || alive.Get()->GetIsDying());
        break;
      }
      case Stays:
        EXPECT_EQ(question, nullptr);
        EXPECT_FALSE(window->GetIsDying());
        window->Die();
        break;
    }
    Steps(2);
  }
}

}  // namespace
