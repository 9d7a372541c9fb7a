#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/windows/SETRow.h"
#include "app/windows/SequenceEditTable.h"
#include "foundation/Preferences.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_editfield.h"
#include "tb/tb_scroll_container.h"
#include "tb/tb_select_dropdown.h"
#include "tb/tb_system.h"
#include "tb/tb_text_field.h"

namespace {

using Ent = SimulationEntities::Ent;

// The global simulation as each test finds it, restored afterwards.
class SimulationState {
 public:
  SimulationState() : spins_(g_sim.getNumSpins()), sequence_(g_sim.getSequence()), rho0_(g_sim.getRhoInitialExpr()) {
    for (unsigned i = 0; i < spins_; ++i) types_.push_back(int(g_sim.getSpinType(i)));
  }
  ~SimulationState() {
    g_sim.setNumSpins(spins_);
    for (unsigned i = 0; i < spins_; ++i) g_sim.setSpinType(i, types_[i]);
    g_sim.setSequence(sequence_, false);
    g_sim.setRhoInitialExpr(rho0_);
    g_sim.reset_changed();
  }

 private:
  unsigned spins_;
  std::vector<int> types_;
  std::shared_ptr<Sequence> sequence_;
  std::string rho0_;
};

// The editor's target: keeps the shortcuts that reach it.
class RecordingOwner : public tb::TBWidget {
 public:
  bool OnEvent(const tb::TBWidgetEvent& ev) override {
    if (ev.type == tb::EVENT_TYPE_SHORTCUT) shortcuts.push_back(ev.ref_id);
    return ev.type == tb::EVENT_TYPE_SHORTCUT;
  }
  std::vector<tb::TBID> shortcuts;
};

// One spin on channel 1: a pulse, a 100 ms delay and a second pulse.
std::shared_ptr<SequenceTable> PulseDelayPulse() {
  return std::make_shared<SequenceTable>(json{{"name", "User/pdp"},
                                              {"Spin System", "Homonuclear"},
                                              {"table", json::array({{{"f1", {{"angle", 90}, {"phase", 0}}}},
                                                                     {{"delay", {{"duration", 100}, {"unit", 1}}}},
                                                                     {{"f1", {{"angle", 180}, {"phase", 90}}}}})}});
}

class SequenceEditTableTest : public apptest::AppTest {
 protected:
  SequenceEditTableTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    Attach(1000, 800);
    app.GetRoot()->AddChild(owner);
    owner->SetRect(tb::TBRect(0, 0, 1000, 800));
    g_sim.setNumSpins(1);
    g_sim.setSpinType(0, 1);
  }
  // Opens the editor on the simulation's sequence, as the main window does.
  SequenceEditTable* Open(std::shared_ptr<Sequence> sequence) {
    g_sim.setSequence(sequence, false);
    g_sim.reset_changed();
    return new SequenceEditTable(owner, g_sim.getSequence());
  }
  static std::vector<SETRow*> Rows(SequenceEditTable* editor) {
    std::vector<SETRow*> rows;
    tb::TBWidget* table = editor->GetWidgetByID(tb::TBIDC("SETRows"));
    for (tb::TBWidget* child = table ? table->GetFirstChild() : nullptr; child; child = child->GetNext())
      if (auto* row = child->SafeCastTo<SETRow>()) rows.push_back(row);
    return rows;
  }
  template <class T = tb::TBWidget>
  static T* Cell(SequenceEditTable* editor, size_t row, const char* id) {
    const std::vector<SETRow*> rows = Rows(editor);
    if (row >= rows.size()) return nullptr;
    return rows[row]->GetWidgetByIDAndType<T>(tb::TBID(id));
  }
  static void Click(tb::TBWidget* widget) {
    ASSERT_NE(widget, nullptr);
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    widget->InvokeEvent(click);
  }
  static void ClickButton(SequenceEditTable* editor, const char* id) { Click(editor->GetWidgetByID(tb::TBID(id))); }
  static std::string KindOf(SETRow* row) {
    // The kind label follows the number button.
    return row->GetFirstChild()->GetNext()->GetText().CStr();
  }
  static const tb::TBWidget* Message(SequenceEditTable* editor) {
    return editor->GetWidgetByID(tb::TBIDC("SETMessage"));
  }

  SimulationState saved_sim;
  RecordingOwner* owner = new RecordingOwner;
};

TEST_F(SequenceEditTableTest, ShowsOneRowPerTimeSlotWithItsCells) {
  auto table = std::make_shared<SequenceTable>(
      json{{"name", "User/mixed"},
           {"table", json::array({{{"f1", {{"angle", 90}, {"phase", 45.5}}}, {"f2", {{"angle", 180}}}},
                                  {{"delay", {{"duration", 2.5}, {"unit", 1}}}},
                                  {{"qfilter", {{"order", {2, -2}}}}},
                                  {{"fz2", {{"angle", 30}}}}})}});
  g_sim.setNumSpins(2);
  g_sim.setSpinType(1, 2);
  SequenceEditTable* editor = Open(table);
  EXPECT_EQ(editor->GetID(), tb::TBIDC("SequenceEditTable"));
  EXPECT_EQ(editor->GetParent(), owner);
  EXPECT_EQ(editor->table(), table);
  EXPECT_STREQ(editor->GetText().CStr(), "Sequence Editor - User/mixed");
  EXPECT_EQ(Message(editor)->GetVisibility(), tb::WIDGET_VISIBILITY_GONE);

  const std::vector<SETRow*> rows = Rows(editor);
  ASSERT_EQ(rows.size(), table->table().size());
  const char* kinds[] = {"Pulse", "Delay", "Q-filter", "Pulse"};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->Index(), int(i));
    EXPECT_EQ(KindOf(rows[i]), kinds[i]) << i;
  }
  const struct {
    size_t row;
    const char* id;
    const char* text;  // null: the row has no such cell
  } cells[] = {
      {0, "SETAngle1", "90"},      {0, "SETPhase1", "45.5"},  {0, "SETAngle2", "180"},   {0, "SETPhase2", "0"},
      {0, "SETDuration", nullptr}, {1, "SETDuration", "2.5"}, {1, "SETAngle1", nullptr}, {2, "SETDuration", nullptr},
      {3, "SETAngle2", "30"},      {3, "SETPhase2", nullptr},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + " " + c.id);
    tb::TBEditField* field = Cell<tb::TBEditField>(editor, c.row, c.id);
    if (!c.text) {
      EXPECT_EQ(field, nullptr);
      continue;
    }
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->GetText().CStr(), c.text);
  }
  auto* unit = Cell<tb::TBSelectDropdown>(editor, 1, "SETUnit");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetValue(), int(SETDELAY_MSEC));
  EXPECT_STREQ(unit->GetText().CStr(), "ms");
}

TEST_F(SequenceEditTableTest, ColumnTitlesNameTheChannelsOnlyWhenHeteronuclear) {
  const auto titles = [](SequenceEditTable* editor) {
    std::string text;
    tb::TBWidget* header = editor->GetWidgetByID(tb::TBIDC("SETHeader"));
    for (tb::TBWidget* w = header; w; w = w->GetNextDeep(header))
      if (w->IsOfType<tb::TBTextField>()) text += std::string(w->GetText().CStr()) + "|";
    return text;
  };
  SequenceEditTable* homonuclear = Open(PulseDelayPulse());
  EXPECT_EQ(titles(homonuclear), "#|Slot|Duration|Unit|Flip (°)|Phase (°)|");
  homonuclear->Die();

  g_sim.setNumSpins(2);
  g_sim.setSpinType(1, 2);
  SequenceEditTable* heteronuclear =
      Open(std::make_shared<SequenceTable>(json{{"name", "User/h"}, {"table", json::array()}}));
  EXPECT_EQ(titles(heteronuclear), "#|Slot|Duration|Unit|Flip f1 (°)|Phase f1 (°)|Flip f2 (°)|Phase f2 (°)|");
}

TEST_F(SequenceEditTableTest, EditingACellChangesTheSequenceAndWhatTheSimulationComputes) {
  // A start that the second pulse moves, whatever earlier tests left behind.
  g_sim.setRhoInitialExpr("I1z");
  auto table = PulseDelayPulse();
  SequenceEditTable* editor = Open(table);
  const uint64_t ticks = g_sim.timeline().maxFrameTicks();
  const Eigen::MatrixXcd rho = g_sim.getRhoAt(g_sim.maxTick());
  g_sim.reset_changed();

  Cell(editor, 1, "SETDuration")->SetText("200");
  EXPECT_EQ(table->row(1)->safe_cast<SETDelay>()->_duration, 200);
  EXPECT_TRUE(table->is_modified());
  EXPECT_TRUE(g_sim.has_changed({Ent::SEQUENCE}));
  EXPECT_GT(g_sim.timeline().maxFrameTicks(), ticks);

  // Unlike a changed delay or last pulse, a smaller first pulse leaves z
  // magnetisation behind whatever offset the spin has.
  Cell(editor, 0, "SETAngle1")->SetText("45");
  EXPECT_EQ(table->row(0)->safe_cast<SETPulseSel>()->_angle[0], 45);
  EXPECT_FALSE(g_sim.getRhoAt(g_sim.maxTick()).isApprox(rho));

  Cell<tb::TBSelectDropdown>(editor, 1, "SETUnit")->SetValue(SETDELAY_USEC);
  EXPECT_EQ(table->row(1)->safe_cast<SETDelay>()->_unit, SETDELAY_USEC);
  EXPECT_LT(g_sim.timeline().maxFrameTicks(), ticks);
}

TEST_F(SequenceEditTableTest, TextThatIsNotAnAllowedNumberLeavesTheSlot) {
  auto table = PulseDelayPulse();
  SequenceEditTable* editor = Open(table);
  table->set_modified(false);
  g_sim.reset_changed();
  for (const char* text : {"", "-", "1x", "-5", "nan", "100"}) {
    SCOPED_TRACE(text);
    Cell(editor, 1, "SETDuration")->SetText(text);
    EXPECT_EQ(table->row(1)->safe_cast<SETDelay>()->_duration, 100);
    EXPECT_FALSE(table->is_modified());
    EXPECT_FALSE(g_sim.has_changed({Ent::SEQUENCE}));
  }
}

TEST_F(SequenceEditTableTest, TextTheSlotDidNotTakeGivesWayToTheSlotsValueWhenTheFocusLeaves) {
  auto table = PulseDelayPulse();
  SequenceEditTable* editor = Open(table);
  auto* elsewhere = new tb::TBEditField;
  owner->AddChild(elsewhere);
  const auto duration = [&] { return table->row(1)->safe_cast<SETDelay>()->_duration; };
  const auto angle = [&] { return table->row(0)->safe_cast<SETPulseSel>()->_angle[0]; };
  const auto phase = [&] { return table->row(0)->safe_cast<SETPulseSel>()->_phase[0]; };
  const struct {
    size_t row;
    const char* id;
    const char* typed;
    const char* shown;  // once the focus has left
    std::function<double()> held;
    double value;
  } cases[] = {
      {1, "SETDuration", "-5", "100", duration, 100}, {1, "SETDuration", "1x", "100", duration, 100},
      {1, "SETDuration", "", "100", duration, 100},   {1, "SETDuration", "250", "250", duration, 250},
      {0, "SETPhase1", "450", "90", phase, 90},       {0, "SETAngle1", "-45", "-45", angle, -45},
      {0, "SETAngle1", "nan", "-45", angle, -45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " '" + c.typed + "'");
    tb::TBWidget* field = Cell(editor, c.row, c.id);
    ASSERT_NE(field, nullptr);
    field->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER);
    field->SetText(c.typed);
    elsewhere->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER);
    EXPECT_STREQ(field->GetText().CStr(), c.shown);
    EXPECT_EQ(c.held(), c.value);
  }
}

TEST_F(SequenceEditTableTest, VisitingACellKeepsAValueThatPrintsRounded) {
  auto table = std::make_shared<SequenceTable>(
      json{{"name", "User/fine"}, {"table", json::array({{{"delay", {{"duration", 123.456789}, {"unit", 2}}}}})}});
  SequenceEditTable* editor = Open(table);
  auto* elsewhere = new tb::TBEditField;
  owner->AddChild(elsewhere);
  tb::TBWidget* field = Cell(editor, 0, "SETDuration");
  ASSERT_NE(field, nullptr);
  EXPECT_STREQ(field->GetText().CStr(), "123.457");
  field->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER);
  elsewhere->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER);
  EXPECT_EQ(table->row(0)->safe_cast<SETDelay>()->_duration, 123.456789);
  EXPECT_FALSE(table->is_modified());
}

TEST_F(SequenceEditTableTest, ALongTableKeepsEveryColumnInViewBesideItsScrollBar) {
  json slots = json::array();
  for (int i = 0; i < 40; ++i) slots.push_back({{"delay", {{"duration", 1}, {"unit", 1}}}});
  // Two channels make the rows wider than the buttons above them.
  g_sim.setNumSpins(2);
  g_sim.setSpinType(1, 2);
  owner->SetRect(tb::TBRect(0, 0, 1000, 300));
  SequenceEditTable* editor = Open(std::make_shared<SequenceTable>(json{{"name", "User/long"}, {"table", slots}}));
  auto* scroller = editor->GetWidgetByIDAndType<tb::TBScrollContainer>(tb::TBIDC("SETTable"));
  ASSERT_NE(scroller, nullptr);
  const tb::TBRect view = scroller->GetViewportRect();
  EXPECT_LT(view.h, scroller->GetPreferredSize().pref_h);  // the rows scroll
  EXPECT_GE(view.w, scroller->GetPreferredSize().pref_w);  // the columns do not
  EXPECT_LE(editor->GetRect().y + editor->GetRect().h, 300);
}

TEST_F(SequenceEditTableTest, EveryColumnOfAWideTableCanBeScrolledIntoANarrowWindow) {
  g_sim.setNumSpins(3);
  g_sim.setSpinType(1, 2);
  g_sim.setSpinType(2, 3);
  auto table = std::make_shared<SequenceTable>(
      json{{"name", "User/wide"},
           {"table", json::array({{{"f1", {{"angle", 90}}}, {"f2", {{"angle", 90}}}, {"f3", {{"angle", 90}}}}})}});
  owner->SetRect(tb::TBRect(0, 0, 420, 300));
  SequenceEditTable* editor = Open(table);
  editor->SetRect(tb::TBRect(0, 0, 420, 300));
  editor->InvokeProcess();
  auto* scroller = editor->GetWidgetByIDAndType<tb::TBScrollContainer>(tb::TBIDC("SETTable"));
  ASSERT_NE(scroller, nullptr);
  tb::TBWidget* header = editor->GetWidgetByID(tb::TBIDC("SETHeader"));
  tb::TBWidget* last = Cell(editor, 0, "SETPhase3");
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(scroller->IsAncestorOf(header));
  EXPECT_TRUE(scroller->IsAncestorOf(last));
  // Where the cell lies in the scroller's view, in the scroller's coordinates.
  const auto right_edge = [&] {
    int x = last->GetRect().w, y = 0;
    last->ConvertToRoot(x, y);
    scroller->ConvertFromRoot(x, y);
    return x;
  };
  const int view = scroller->GetViewportRect().x + scroller->GetViewportRect().w;
  ASSERT_GT(right_edge(), view);  // the test needs a table wider than the window
  scroller->ScrollTo(right_edge(), 0);
  EXPECT_LE(right_edge(), view);
  EXPECT_GT(right_edge(), 0);
}

TEST_F(SequenceEditTableTest, TheMainWindowsReloadOfTheSameTableKeepsTheRowsBeingEdited) {
  auto table = PulseDelayPulse();
  SequenceEditTable* editor = Open(table);
  tb::TBWidget* duration = Cell(editor, 1, "SETDuration");
  duration->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER);
  duration->SetText("150");
  editor->loadSequence(g_sim.getSequence());
  EXPECT_EQ(Cell(editor, 1, "SETDuration"), duration);
  EXPECT_EQ(tb::TBWidget::focused_widget, duration);

  // A change made elsewhere is shown.
  table->replace_row(1, std::make_shared<SETDelay>(7, SETDELAY_SEC));
  editor->loadSequence(g_sim.getSequence());
  EXPECT_STREQ(Cell(editor, 1, "SETDuration")->GetText().CStr(), "7");
}

TEST_F(SequenceEditTableTest, AddsSlotsAfterTheSelectedRowAndDeletesTheSelectedRow) {
  auto table = PulseDelayPulse();
  SequenceEditTable* editor = Open(table);
  EXPECT_EQ(editor->SelectedRow(), -1);

  ClickButton(editor, "SETAddDelay");  // nothing selected: at the end
  ASSERT_EQ(table->table().size(), 4u);
  EXPECT_EQ(Rows(editor).size(), 4u);
  const auto* added = table->row(3)->safe_cast<SETDelay>();
  ASSERT_TRUE(added);
  EXPECT_EQ(added->_unit, SETDELAY_MSEC);
  EXPECT_EQ(editor->SelectedRow(), 3);

  Click(Cell(editor, 0, "SETSelect"));
  EXPECT_EQ(editor->SelectedRow(), 0);
  EXPECT_TRUE(Rows(editor)[0]->IsSelected());
  ClickButton(editor, "SETAddPulse");
  ASSERT_EQ(table->table().size(), 5u);
  EXPECT_TRUE(table->row(1)->is_instance<SETPulseSel>());
  EXPECT_EQ(KindOf(Rows(editor)[1]), "Pulse");
  EXPECT_EQ(editor->SelectedRow(), 1);
  EXPECT_FALSE(Rows(editor)[0]->IsSelected());

  g_sim.reset_changed();
  ClickButton(editor, "SETDelete");
  EXPECT_TRUE(g_sim.has_changed({Ent::SEQUENCE}));
  ASSERT_EQ(table->table().size(), 4u);
  EXPECT_EQ(KindOf(Rows(editor)[1]), "Delay");
  EXPECT_EQ(editor->SelectedRow(), 1);  // the next row moves up into the selection

  Click(Cell(editor, 3, "SETSelect"));
  ClickButton(editor, "SETDelete");  // the last row: the selection moves up
  EXPECT_EQ(table->table().size(), 3u);
  EXPECT_EQ(editor->SelectedRow(), 2);
}

TEST_F(SequenceEditTableTest, DeletingWithoutASelectionOrFromAnEmptyTableDoesNothing) {
  auto table = PulseDelayPulse();
  SequenceEditTable* editor = Open(table);
  ClickButton(editor, "SETDelete");
  EXPECT_EQ(table->table().size(), 3u);

  ClickButton(editor, "SETNew");
  ASSERT_TRUE(editor->table());
  ClickButton(editor, "SETDelete");
  EXPECT_TRUE(editor->table()->table().empty());
  EXPECT_EQ(editor->SelectedRow(), -1);
}

TEST_F(SequenceEditTableTest, AnEmptySequenceStartsANewTableThatTheSimulationPlays) {
  g_sim.setSequence(std::shared_ptr<Sequence>(), false);
  auto* editor = new SequenceEditTable(owner, nullptr);
  ASSERT_TRUE(editor->table());
  EXPECT_TRUE(editor->table()->table().empty());
  EXPECT_TRUE(editor->table()->isHomonuclear());
  EXPECT_EQ(g_sim.getSequence(), editor->sequence());
  EXPECT_TRUE(Rows(editor).empty());

  ClickButton(editor, "SETAddPulse");
  EXPECT_EQ(g_sim.getSequence()->safe_cast<SequenceTable>()->table().size(), 1u);
  const std::shared_ptr<Sequence> first = editor->sequence();
  ClickButton(editor, "SETNew");
  EXPECT_NE(editor->sequence(), first);
  EXPECT_EQ(g_sim.getSequence(), editor->sequence());
  EXPECT_TRUE(Rows(editor).empty());
}

TEST_F(SequenceEditTableTest, APulseProgramGetsANoteInsteadOfRows) {
  auto program = std::make_shared<ppg::Bseq>();
  program->set_name("User/hahn-echo");
  SequenceEditTable* editor = Open(PulseDelayPulse());
  editor->loadSequence(program);
  EXPECT_EQ(editor->sequence(), program);
  EXPECT_EQ(editor->table(), nullptr);
  EXPECT_TRUE(Rows(editor).empty());
  ASSERT_EQ(Message(editor)->GetVisibility(), tb::WIDGET_VISIBILITY_VISIBLE);
  EXPECT_EQ(editor->Note(),
            "\"User/hahn-echo\" is a pulse program:\nthis editor shows only table sequences.\n"
            "The Sequence Explorer shows its text, read only;\na changed program comes in by File > Import...\n");
  for (const char* id : {"SETAddPulse", "SETAddDelay", "SETDelete", "SETSaveAs"})
    EXPECT_TRUE(editor->GetWidgetByID(tb::TBID(id))->GetState(tb::WIDGET_STATE_DISABLED)) << id;
  ClickButton(editor, "SETAddDelay");  // nothing to add to
  EXPECT_TRUE(Rows(editor).empty());

  editor->loadSequence(PulseDelayPulse());
  EXPECT_EQ(Rows(editor).size(), 3u);
  EXPECT_EQ(Message(editor)->GetVisibility(), tb::WIDGET_VISIBILITY_GONE);
  EXPECT_EQ(editor->Note(), "");
  EXPECT_FALSE(editor->GetWidgetByID(tb::TBIDC("SETSaveAs"))->GetState(tb::WIDGET_STATE_DISABLED));
}

TEST_F(SequenceEditTableTest, SaveAsTravelsOnToTheTargetAsAShortcut) {
  SequenceEditTable* editor = Open(PulseDelayPulse());
  ClickButton(editor, "SETSaveAs");
  ASSERT_EQ(owner->shortcuts.size(), 1u);
  EXPECT_EQ(owner->shortcuts[0], tb::TBIDC("save-as"));
}

TEST_F(SequenceEditTableTest, TheTitleNamesTheSequenceAsSoonAsASaveRenamesIt) {
  auto table = PulseDelayPulse();
  SequenceEditTable* editor = Open(table);
  EXPECT_STREQ(editor->GetText().CStr(), "Sequence Editor - User/pdp");
  table->set_name("User/saved");  // what saving under a new name does to the sequence
  editor->InvokeProcess();
  EXPECT_STREQ(editor->GetText().CStr(), "Sequence Editor - User/saved");
  ASSERT_EQ(Rows(editor).size(), 3u);
}

TEST_F(SequenceEditTableTest, ANewSpinChannelAddsItsPulseColumns) {
  auto table =
      std::make_shared<SequenceTable>(json{{"name", "User/h"}, {"table", json::array({{{"f1", {{"angle", 90}}}}})}});
  SequenceEditTable* editor = Open(table);
  EXPECT_EQ(Cell(editor, 0, "SETAngle2"), nullptr);
  g_sim.setNumSpins(2);
  g_sim.setSpinType(1, 2);
  editor->InvokeProcess();
  ASSERT_NE(Cell(editor, 0, "SETAngle2"), nullptr);
  Cell(editor, 0, "SETAngle2")->SetText("45");
  EXPECT_EQ(table->row(0)->safe_cast<SETPulseSel>()->_angle[1], 45);
}

TEST_F(SequenceEditTableTest, ATallerOrWiderEditorKeepsItsTableRightUnderItsButtons) {
  // The column titles and the first row, measured from the bottom left of the buttons.
  using Offsets = std::vector<std::pair<int, int>>;
  const auto offsets = [](SequenceEditTable* editor) {
    editor->InvokeProcess();
    const auto origin = [editor](tb::TBWidget* widget) {
      int x = 0, y = 0;
      widget->ConvertToRoot(x, y);
      editor->ConvertFromRoot(x, y);
      return std::pair{x, y};
    };
    tb::TBWidget* buttons = editor->GetWidgetByID(tb::TBIDC("SETNew"));
    const auto [left, top] = origin(buttons);
    const int bottom = top + buttons->GetRect().h;
    Offsets placed;
    for (tb::TBWidget* widget :
         {editor->GetWidgetByID(tb::TBIDC("SETHeader")), static_cast<tb::TBWidget*>(Rows(editor)[0])})
      placed.emplace_back(origin(widget).first - left, origin(widget).second - bottom);
    return placed;
  };
  const auto one_pulse = [] {
    return std::make_shared<SequenceTable>(
        json{{"name", "User/p"}, {"table", json::array({{{"f1", {{"angle", 90}, {"phase", 0}}}}})}});
  };
  SequenceEditTable* natural = Open(one_pulse());
  ASSERT_EQ(Rows(natural).size(), 1u);
  const Offsets expected = offsets(natural);
  const tb::TBRect natural_rect = natural->GetRect();
  const std::string key = natural->GeometryKey();
  natural->Die();

  auto program = std::make_shared<ppg::Bseq>();
  program->set_name("User/hahn-echo");
  const struct {
    const char* name;
    std::function<SequenceEditTable*()> open;
  } cases[] = {
      {"grown for a pulse program's note",
       [&] {
         SequenceEditTable* editor = Open(program);
         editor->loadSequence(one_pulse());
         return editor;
       }},
      {"at the size an earlier session left",
       [&] {
         const tb::TBRect& r = natural_rect;
         g_prefs.SetValue(key.c_str(), json{r.x - 200, r.y, r.w + 200, r.h + 150}, false);
         return Open(one_pulse());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_prefs.DeletePref(key.c_str());
    SequenceEditTable* editor = c.open();
    ASSERT_GT(editor->GetRect().h, natural_rect.h + 30);
    ASSERT_EQ(Rows(editor).size(), 1u);
    EXPECT_EQ(offsets(editor), expected);
    editor->Die();
  }
}

}  // namespace
