// The sequence editor over the real main window, driven by keys and clicks sent as
// SDL events. It shows only the sequence that plays (or its own note when nothing
// plays), so every edit made in it is played; and none of its buttons takes the
// keyboard by itself, when it opens or when a prompt over it closes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/main/MainFrameWithDevices.h"
#include "app/windows/ExplorerWindow.h"
#include "app/windows/SETCells.h"
#include "app/windows/SETRow.h"
#include "app/windows/SequenceEditTable.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"

namespace {

constexpr char kEcho[] = "Standard/1Spin-SpinEcho";  // pulse, 50 ms, pulse, 50 ms
constexpr char kUserEcho[] = "User/Echo";
constexpr char kPulseAcquire[] = "Standard/1Spin-PulseAcquire";
constexpr size_t kEchoRows = 4;

class EditorPlaysTest : public apptest::MainFrameWithDevices {
 protected:
  // The echo plays unmodified: a user copy, which saves in place, or the shipped one.
  std::shared_ptr<Sequence> PlayEcho(bool user_copy) {
    std::shared_ptr<Sequence> echo = g_library.GetSequence(kEcho);
    if (user_copy) {
      EXPECT_TRUE(g_library.SaveSequence(kUserEcho, echo, true));
    }
    frame->TryLoadSequence(echo, true);
    Step();
    return echo;
  }
  SequenceEditTable* Editor() {
    auto* editor = frame->GetWidgetByIDAndType<SequenceEditTable>(tb::TBIDC("SequenceEditTable"));
    return editor && !editor->GetIsDying() ? editor : nullptr;
  }
  SequenceEditTable* OpenEditor() {
    Press("E", true);
    return Editor();
  }
  void CloseEditor() {
    if (SequenceEditTable* editor = Editor()) editor->Die();
    Step();
  }
  tb::TBWidget* Window(const char* id) {
    for (tb::TBWidget* child = app.GetRoot()->GetFirstChild(); child; child = child->GetNext())
      if (child->GetID() == tb::TBID(id) && !child->GetIsDying()) return child;
    return nullptr;
  }
  void ClickIn(tb::TBWidget* window, const char* button) {
    ASSERT_NE(window, nullptr) << button;
    tb::TBWidget* widget = window->GetWidgetByID(tb::TBID(button));
    ASSERT_NE(widget, nullptr) << button;
    Click(*widget);
  }
  void Answer(const char* window, const char* button) { ClickIn(Window(window), button); }
  // Don't Save to the sequence question, and to the one a changed shipped workspace asks next.
  void DontSave() {
    Answer("confirm-save-seq", "TBMessageWindow.no");
    if (Window("confirm-save-workspace")) Answer("confirm-save-workspace", "TBMessageWindow.no");
  }
  void AnswerSaveAs(const char* name, const char* button) {
    tb::TBWidget* prompt = Window("get-saveas-name");
    ASSERT_NE(prompt, nullptr);
    prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->SetText(name);
    ClickIn(prompt, button);
  }
  // The menu button clicked, and one of its entries chosen as the menu delivers it.
  void Choose(const char* menu, const char* entry) {
    ASSERT_NE(frame->GetWidgetByID(tb::TBID(menu)), nullptr) << menu;
    Click(*frame->GetWidgetByID(tb::TBID(menu)));
    const tb::TBWidgetSafePointer popup(Window((std::string(menu) + "_popup").c_str()));
    ASSERT_NE(popup.Get(), nullptr) << menu;
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    click.ref_id = tb::TBID(entry);
    popup.Get()->InvokeEvent(click);
    if (popup.Get()) popup.Get()->Die();
    Step();
  }
  void CloseErrors() {
    while (tb::TBWidget* error = Window("error-win")) {
      error->Die();
      Step();
    }
  }
  tb::TBWidget* Cell(int row, const char* id) {
    tb::TBWidget* rows = Editor()->GetWidgetByID(tb::TBIDC("SETRows"));
    for (tb::TBWidget* w = rows ? rows->GetFirstChild() : nullptr; w; w = w->GetNext())
      if (auto* set_row = w->SafeCastTo<SETRow>(); set_row && set_row->Index() == row)
        return set_row->GetWidgetByID(tb::TBID(id));
    return nullptr;
  }
  static std::shared_ptr<SequenceTable> PlayedTable() {
    return std::dynamic_pointer_cast<SequenceTable>(g_sim.getSequence());
  }
  static size_t PlayedRows() { return PlayedTable() ? PlayedTable()->table().size() : 0; }
  static double PlayedDelay(unsigned row) {
    return PlayedTable()->row(row)->to_json().at("delay").at("duration").get<double>();
  }
  size_t ShownRows() {
    size_t shown = 0;
    tb::TBWidget* rows = Editor()->GetWidgetByID(tb::TBIDC("SETRows"));
    for (tb::TBWidget* w = rows ? rows->GetFirstChild() : nullptr; w; w = w->GetNext()) shown += w->IsOfType<SETRow>();
    return shown;
  }
  // What the editor shows is what plays: the same sequence, named in the title, row
  // for row; with nothing playing, its note says so.
  void ExpectShowsPlayed() {
    SequenceEditTable* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->sequence(), g_sim.getSequence());
    EXPECT_EQ(size_t(editor->RowCount()), PlayedRows());
    EXPECT_EQ(ShownRows(), PlayedRows());
    const std::string title = editor->GetText().CStr();
    if (g_sim.getSequence())
      EXPECT_TRUE(title.ends_with(" - " + g_sim.getSequence()->fullname())) << title;
    else
      EXPECT_TRUE(editor->Note().starts_with("No sequence is loaded.")) << editor->Note();
  }
  // Add Pulse puts a pulse into the sequence that plays, and the editor shows it.
  void ExpectAddPulsePlays() {
    const std::shared_ptr<Sequence> played = g_sim.getSequence();
    const size_t rows = PlayedRows();
    ClickIn(Editor(), "SETAddPulse");
    EXPECT_EQ(g_sim.getSequence(), played);
    EXPECT_EQ(PlayedRows(), rows + 1);
    ExpectShowsPlayed();
  }
  static size_t StoredRows(const char* name) { return g_library.GetObjectJson(name).at("table").size(); }
};

// With an added pulse unsaved, "New Table" asks first. The editor keeps showing the
// sequence that plays until the main window plays the new table: at once after
// Save or Don't Save, never after Cancel, a save that fails or a name prompt
// cancelled. Either way the next pulse added goes into what plays.
TEST_F(EditorPlaysTest, ANewTableShowsOnlyOnceTheMainWindowPlaysIt) {
  struct Case {
    const char* name;
    bool user_copy;
    std::function<void()> answer;
    bool new_table_plays;
    bool stored;
  };
  const Case cases[] = {
      {"Cancel", true, [this] { Answer("confirm-save-seq", "TBMessageWindow.cancel"); }, false, false},
      {"Don't Save", true, [this] { Answer("confirm-save-seq", "TBMessageWindow.no"); }, true, false},
      {"Save", true, [this] { Answer("confirm-save-seq", "TBMessageWindow.yes"); }, true, true},
      {"a save that fails", false,
       [this] {
         apptest::LogCapture log;
         Answer("confirm-save-seq", "TBMessageWindow.yes");
         AnswerSaveAs("Standard/Elsewhere", "GetNameWindow.ok");  // a read-only owner
         EXPECT_TRUE(log.Has("ERROR", "Cant save to 'Standard/Elsewhere'"));
       },
       false, false},
      {"a name prompt cancelled", false,
       [this] {
         Answer("confirm-save-seq", "TBMessageWindow.yes");
         AnswerSaveAs("Elsewhere", "GetNameWindow.cancel");
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<Sequence> echo = PlayEcho(c.user_copy);
    ASSERT_NE(OpenEditor(), nullptr);
    ClickIn(Editor(), "SETAddPulse");
    ASSERT_TRUE(echo->is_modified());

    ClickIn(Editor(), "SETNew");
    ASSERT_NE(Window("confirm-save-seq"), nullptr);
    ExpectShowsPlayed();
    c.answer();
    CloseErrors();
    if (c.new_table_plays) {
      EXPECT_EQ(g_sim.getSequence()->fullname(), "User/New Table");
      EXPECT_EQ(PlayedRows(), 0u);
    } else {
      EXPECT_EQ(g_sim.getSequence(), echo);
      EXPECT_EQ(PlayedRows(), kEchoRows + 1);
      EXPECT_TRUE(echo->is_modified());
    }
    ExpectShowsPlayed();
    if (c.user_copy) {
      EXPECT_EQ(StoredRows(kUserEcho), c.stored ? kEchoRows + 1 : kEchoRows);
    }
    ExpectAddPulsePlays();
    CloseEditor();
  }
}

// Every other way the sequence that plays changes while the editor stands open,
// each after an unsaved pulse: the editor shows what plays then, and the next pulse
// added goes there; when nothing plays, the editor says so instead of offering rows.
TEST_F(EditorPlaysTest, EveryOtherChangeOfThePlayedSequenceShowsInTheEditor) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the Pulse Sequence menu, Cancel",
       [this] {
         Choose("menu_pulse_sequence", kPulseAcquire);
         Answer("confirm-save-seq", "TBMessageWindow.cancel");
         EXPECT_EQ(g_sim.getSequence()->fullname(), kUserEcho);
       }},
      {"the Pulse Sequence menu, Don't Save",
       [this] {
         Choose("menu_pulse_sequence", kPulseAcquire);
         Answer("confirm-save-seq", "TBMessageWindow.no");
         EXPECT_EQ(g_sim.getSequence()->fullname(), kPulseAcquire);
       }},
      {"the Sequence Explorer, Don't Save",
       [this] {
         ASSERT_TRUE(frame->OpenWindow(tb::TBID("SequenceExplWindow"), false));
         auto* explorer = frame->GetWidgetByIDAndType<ExplorerWindow>(tb::TBID("SequenceExplWindow"));
         ASSERT_NE(explorer, nullptr);
         ASSERT_TRUE(explorer->SelectEntry(kPulseAcquire));
         ClickIn(explorer, "but_load");
         Answer("confirm-save-seq", "TBMessageWindow.no");
         explorer->Die();
         Step();
         EXPECT_EQ(g_sim.getSequence()->fullname(), kPulseAcquire);
       }},
      {"Save As from the editor",
       [this] {
         ClickIn(Editor(), "SETSaveAs");
         AnswerSaveAs("Renamed", "GetNameWindow.ok");
         EXPECT_EQ(g_sim.getSequence()->fullname(), "User/Renamed");
         EXPECT_EQ(StoredRows("User/Renamed"), kEchoRows + 1);
       }},
      {"a workspace, Don't Save",
       [this] {
         Choose("menu_file", "Standard/Workspace-1Spin-Echo");
         DontSave();
         EXPECT_EQ(g_sim.getSequence()->fullname(), "Workspace-1Spin-Echo");
       }},
      {"a workspace whose sequence cannot be read",
       [this] {
         ASSERT_TRUE(g_library.CreateObject("User/Unreadable", ObjectLibraryThing::OBJ_PROJECT));
         g_library.GetObjectJson("User/Unreadable", false)["project"] = json{{"Sequence", ""}};
         apptest::LogCapture log;
         Choose("menu_file", "User/Unreadable");
         DontSave();
         EXPECT_TRUE(log.Has("ERROR", "Unable to read sequence from workspace 'User/Unreadable'"));
         EXPECT_EQ(g_sim.getSequence(), nullptr);
       }},
      {"the command that leaves no sequence",
       [this] {
         tb::TBWidgetEvent command(tb::EVENT_TYPE_SHORTCUT);
         command.ref_id = tb::TBID("force-close");
         frame->InvokeEvent(command);
         Step();
         EXPECT_EQ(g_sim.getSequence(), nullptr);
       }},
      {"the spin count",
       [this] {
         Press("2");
         EXPECT_EQ(g_sim.getNumSpins(), 2u);
         EXPECT_EQ(g_sim.getSequence()->fullname(), kUserEcho);
       }},
      {"an undo in a value cell",
       [this] {
         tb::TBWidget* duration = Cell(1, "SETDuration");
         ASSERT_NE(duration, nullptr);
         Click(*duration);
         Press("7");
         const std::string typed = duration->GetText().CStr();
         ASSERT_NE(typed, "50");
         EXPECT_EQ(std::optional(PlayedDelay(1)), ParseCellNumber(typed));
         Press("Z", true);
         ASSERT_EQ(Cell(1, "SETDuration"), duration);
         EXPECT_STREQ(duration->GetText().CStr(), "50");
         EXPECT_EQ(PlayedDelay(1), 50);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayEcho(true);
    ASSERT_NE(OpenEditor(), nullptr);
    ClickIn(Editor(), "SETAddPulse");
    c.change();
    CloseErrors();
    ExpectShowsPlayed();
    if (PlayedTable()) ExpectAddPulsePlays();
    CloseEditor();
  }
}

// Right after Ctrl+E the editor holds the keyboard with none of its buttons:
// Enter and Space change nothing in the sequence, and Escape closes it. Tab
// reaches "New Table", and Enter there starts a new table.
TEST_F(EditorPlaysTest, AfterCtrlENoButtonHoldsTheKeyboardUntilTabMovesItThere) {
  for (const char* key : {"Return", "Space"}) {
    SCOPED_TRACE(key);
    const std::shared_ptr<Sequence> echo = PlayEcho(true);
    SequenceEditTable* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(tb::TBWidget::focused_widget, editor);

    Press(key);
    EXPECT_EQ(g_sim.getSequence(), echo);
    EXPECT_FALSE(echo->is_modified());
    EXPECT_EQ(PlayedRows(), kEchoRows);
    EXPECT_EQ(Window("confirm-save-seq"), nullptr);
    ExpectShowsPlayed();
    frame->pause();
    Press("Escape");
    EXPECT_EQ(Editor(), nullptr);
  }

  OpenEditor();
  Press("Tab");
  ASSERT_NE(tb::TBWidget::focused_widget, nullptr);
  EXPECT_EQ(tb::TBWidget::focused_widget->GetID(), tb::TBID("SETNew"));
  Press("Return");
  EXPECT_EQ(g_sim.getSequence()->fullname(), "User/New Table");
  ExpectShowsPlayed();
}

// A name prompt opened over the editor and closed with Escape hands the keyboard
// back to what held it in the editor: the window itself after Ctrl+E (so Enter
// still changes nothing), a value cell being edited, a button reached by Tab.
TEST_F(EditorPlaysTest, APromptOverTheEditorHandsTheKeyboardBackToWhatHeldIt) {
  struct Case {
    const char* name;
    std::function<tb::TBWidget*()> take_keyboard;
  };
  const Case cases[] = {
      {"the editor", [this]() -> tb::TBWidget* { return Editor(); }},
      {"a value cell being edited",
       [this] {
         tb::TBWidget* duration = Cell(1, "SETDuration");
         if (duration) Click(*duration);
         return duration;
       }},
      {"a button reached by Tab",
       [this] {
         Press("Tab");
         return Editor()->GetWidgetByID(tb::TBID("SETNew"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<Sequence> echo = PlayEcho(true);
    ASSERT_NE(OpenEditor(), nullptr);
    tb::TBWidget* holder = c.take_keyboard();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(tb::TBWidget::focused_widget, holder);

    Choose("menu_file", "New Workspace...");
    tb::TBWidget* prompt = Window("New Workspace Name");
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->IsAncestorOf(tb::TBWidget::focused_widget));
    Press("Escape");
    EXPECT_EQ(Window("New Workspace Name"), nullptr);
    EXPECT_EQ(tb::TBWidget::focused_widget, holder);
    if (holder == Editor()) {
      Press("Return");
      EXPECT_EQ(g_sim.getSequence(), echo);
      EXPECT_FALSE(echo->is_modified());
    }
    CloseEditor();
  }
}

// Tab or Shift+Tab into a cell selects its value, so that what is typed replaces it
// and plays; a click places the caret in the value instead.
TEST_F(EditorPlaysTest, TabIntoACellSelectsItsValueSoTypingReplacesIt) {
  PlayEcho(true);
  ASSERT_NE(OpenEditor(), nullptr);
  const auto played = [](const char* what) { return PlayedTable()->row(2)->to_json().at("f1").at(what).get<double>(); };
  tb::TBWidget* angle = Cell(2, "SETAngle1");  // the 180y pulse
  tb::TBWidget* phase = Cell(2, "SETPhase1");
  ASSERT_NE(angle, nullptr);
  ASSERT_NE(phase, nullptr);
  Click(*angle);
  Press("A", true);
  Press("9");
  Press("0");
  Press("Tab");
  ASSERT_EQ(tb::TBWidget::focused_widget, Cell(2, "SETPhase1"));
  Press("3");
  Press("0");
  EXPECT_STREQ(Cell(2, "SETPhase1")->GetText().CStr(), "30");
  EXPECT_EQ(played("phase"), 30);
  Press("Tab", false, true);
  ASSERT_EQ(tb::TBWidget::focused_widget, Cell(2, "SETAngle1"));
  Press("4");
  Press("5");
  EXPECT_STREQ(Cell(2, "SETAngle1")->GetText().CStr(), "45");
  EXPECT_EQ(played("angle"), 45);

  Click(*Cell(2, "SETPhase1"));
  Press("7");
  EXPECT_EQ(std::string(Cell(2, "SETPhase1")->GetText().CStr()).size(), 3u) << "a click replaced the value";
  CloseEditor();
}

}  // namespace
