// The editor inside the real main window: opened by name, reloaded by the
// main window's per-frame update, and starting new tables through it.
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/windows/SETRow.h"
#include "app/windows/SequenceEditTable.h"
#include "app/main/MainFrame.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"

namespace {

std::shared_ptr<SequenceTable> Table(const std::string& name, double delay_ms) {
  return std::make_shared<SequenceTable>(json{
      {"name", name},
      {"Spin System", "Homonuclear"},
      {"table",
       json::array({{{"f1", {{"angle", 90}, {"phase", 0}}}}, {{"delay", {{"duration", delay_ms}, {"unit", 1}}}}})}});
}

class EditorInMainFrameTest : public apptest::AppTest {
 protected:
  EditorInMainFrameTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    SequenceTable::registerKind();
    ppg::registerSequenceKind();
    Attach(1280, 800);
    g_sim.setNumSpins(1);
    g_sim.setSequence(Table("User/pd", 100), false);
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    Step();
  }
  ~EditorInMainFrameTest() override { delete frame; }
  SequenceEditTable* Editor() { return frame->GetWidgetByIDAndType<SequenceEditTable>(tb::TBIDC("SequenceEditTable")); }
  static tb::TBWidget* Cell(SequenceEditTable* editor, int row, const char* id) {
    tb::TBWidget* rows = editor->GetWidgetByID(tb::TBIDC("SETRows"));
    for (tb::TBWidget* w = rows ? rows->GetFirstChild() : nullptr; w; w = w->GetNext())
      if (auto* set_row = w->SafeCastTo<SETRow>(); set_row && set_row->Index() == row)
        return set_row->GetWidgetByID(tb::TBID(id));
    return nullptr;
  }

  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

TEST_F(EditorInMainFrameTest, OpensOnceByNameOnTheCurrentSequence) {
  EXPECT_TRUE(frame->OpenWindow(tb::TBIDC("SequenceEditTable"), false));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->sequence(), g_sim.getSequence());
  EXPECT_FALSE(frame->OpenWindow(tb::TBIDC("SequenceEditTable"), false));
  Editor()->Die();

  frame->OpenSequenceEditor();
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->sequence(), g_sim.getSequence());
}

TEST_F(EditorInMainFrameTest, AnEditSurvivesTheMainWindowsReloadAndAnotherSequenceReplacesTheRows) {
  frame->OpenWindow(tb::TBIDC("SequenceEditTable"), false);
  SequenceEditTable* editor = Editor();
  ASSERT_NE(editor, nullptr);
  const uint64_t ticks = g_sim.timeline().maxFrameTicks();
  tb::TBWidget* duration = Cell(editor, 1, "SETDuration");
  ASSERT_NE(duration, nullptr);
  duration->SetText("300");
  Steps(2);
  EXPECT_EQ(Cell(editor, 1, "SETDuration"), duration);
  EXPECT_GT(g_sim.timeline().maxFrameTicks(), ticks);

  auto other = Table("User/other", 5);
  g_sim.setSequence(other, false);
  Step();
  EXPECT_EQ(editor->sequence(), other);
  ASSERT_NE(Cell(editor, 1, "SETDuration"), nullptr);
  EXPECT_STREQ(Cell(editor, 1, "SETDuration")->GetText().CStr(), "5");
}

TEST_F(EditorInMainFrameTest, ANewTableBecomesTheCurrentSequenceThroughTheMainWindow) {
  frame->OpenWindow(tb::TBIDC("SequenceEditTable"), false);
  ASSERT_NE(Editor(), nullptr);
  tb::TBWidget* new_table = Editor()->GetWidgetByID(tb::TBIDC("SETNew"));
  ASSERT_NE(new_table, nullptr);
  tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
  new_table->InvokeEvent(click);
  Step();
  EXPECT_EQ(g_sim.getSequence(), Editor()->sequence());
  ASSERT_NE(Editor()->table(), nullptr);
  EXPECT_TRUE(Editor()->table()->table().empty());
}

}  // namespace
