// The table editor drawn with the real skin, fonts and GL renderer at 96 and
// 192 DPI, for a heteronuclear table (third row selected, each title over its
// cells) at its own size and enlarged, a long table and a pulse program; the
// pictures are compared with their references.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "support/HiddenGLContext.h"
#include "support/OffscreenTarget.h"
#include "app/WindowShot.h"
#include "app/windows/SequenceEditTable.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_button.h"

namespace {

// The frame grows with the DPI, as a screen of that density would.
constexpr int kTableWidth = 900, kTableHeight = 600;

std::shared_ptr<Sequence> HeteronuclearTable() {
  return std::make_shared<SequenceTable>(
      json{{"name", "User/INEPT"},
           {"table", json::array({{{"f1", {{"angle", 90}, {"phase", 0}}}},
                                  {{"delay", {{"duration", 0.25}, {"unit", 3}}}},
                                  {{"f1", {{"angle", 180}, {"phase", 0}}}, {"f2", {{"angle", 180}, {"phase", 0}}}},
                                  {{"delay", {{"duration", 0.25}, {"unit", 3}}}},
                                  {{"f1", {{"angle", 90}, {"phase", 90}}}, {"f2", {{"angle", 90}, {"phase", 0}}}},
                                  {{"qfilter", {{"order", {1, -1}}}}},
                                  {{"delay", {{"duration", 125}, {"unit", 1}}}}})}});
}

std::shared_ptr<Sequence> PulseProgram() {
  auto program = std::make_shared<ppg::Bseq>();
  program->set_name("Standard/hahn-echo");
  return program;
}

// 120 delays: row numbers up to three digits.
std::shared_ptr<Sequence> LongTable() {
  json slots = json::array();
  for (int i = 0; i < 120; ++i) slots.push_back({{"delay", {{"duration", 1}, {"unit", 1}}}});
  return std::make_shared<SequenceTable>(json{{"name", "User/long"}, {"table", slots}});
}

// With the real skin and font, each row number has the width its text needs.
void ExpectRowNumbersFit(tb::TBWidget* editor) {
  editor->InvalidateLayout(tb::INVALIDATE_LAYOUT_RECURSIVE);
  editor->InvokeProcess();
  tb::TBWidget* rows = editor->GetWidgetByID(tb::TBIDC("SETRows"));
  ASSERT_NE(rows, nullptr);
  int checked = 0;
  for (tb::TBWidget* row = rows->GetFirstChild(); row; row = row->GetNext()) {
    auto* number = row->GetWidgetByIDAndType<tb::TBButton>(tb::TBIDC("SETSelect"));
    ASSERT_NE(number, nullptr);
    tb::TBTextField* text = number->GetTextField();
    // The button's content is clipped to its padding rect.
    EXPECT_GE(number->GetPaddingRect().w, text->GetPreferredSize().pref_w) << number->GetText().CStr();
    ++checked;
  }
  EXPECT_EQ(checked, 120);
}

// With the real skin at each density, every cell spans the columns its title spans.
void ExpectTitlesOverTheirCells(tb::TBWidget* editor) {
  editor->InvokeProcess();
  const auto span = [](tb::TBWidget* widget) {
    int x = 0, y = 0;
    widget->ConvertToRoot(x, y);
    return std::pair{x, x + widget->GetRect().w};
  };
  tb::TBWidget* header = editor->GetWidgetByID(tb::TBIDC("SETHeader"));
  tb::TBWidget* rows = editor->GetWidgetByID(tb::TBIDC("SETRows"));
  ASSERT_TRUE(header && header->GetFirstChild() && rows);
  std::vector<std::pair<int, int>> titles;
  for (tb::TBWidget* title = header->GetFirstChild()->GetFirstChild(); title; title = title->GetNext())
    titles.push_back(span(title));
  ASSERT_EQ(titles.size(), 8u);  // two channels
  const std::vector<std::pair<const char*, size_t>> columns = {{"SETSelect", 0}, {"SETDuration", 2}, {"SETUnit", 3},
                                                               {"SETAngle1", 4}, {"SETPhase1", 5},   {"SETAngle2", 6},
                                                               {"SETPhase2", 7}};
  int checked = 0;
  for (tb::TBWidget* row = rows->GetFirstChild(); row; row = row->GetNext())
    for (const auto& [id, column] : columns)
      if (tb::TBWidget* cell = row->GetWidgetByID(tb::TBID(id))) {
        EXPECT_EQ(span(cell), titles[column]) << id << " in row " << row->GetFirstChild()->GetText().CStr();
        ++checked;
      }
  EXPECT_GT(checked, 20);
}

class SequenceEditTableRender : public ::testing::TestWithParam<int> {
 protected:
  void Render(const char* name, std::shared_ptr<Sequence> sequence,
              std::function<void(tb::TBWidget*)> expect = nullptr) {
    QV_REQUIRE_GL();
    const unsigned spins = g_sim.getNumSpins();
    std::vector<int> types;
    for (unsigned spin = 0; spin < spins; ++spin) types.push_back(int(g_sim.getSpinType(spin)));
    const std::shared_ptr<Sequence> saved = g_sim.getSequence();
    g_sim.setNumSpins(2);
    g_sim.setSpinType(0, 1);
    g_sim.setSpinType(1, 2);
    g_sim.setSequence(std::move(sequence), false);
    apptest::WindowShot shot;
    shot.dpi = GetParam();
    shot.width = kTableWidth * GetParam() / 96;
    shot.height = kTableHeight * GetParam() / 96;
    shot.window = "SequenceEditTable";
    shot.id = tb::TBIDC("SequenceEditTable");
    shot.png = std::string("sequence_editor/") + name + "_" + std::to_string(GetParam()) + ".png";
    shot.arrange = [expect](tb::TBWidget* window) {
      auto* editor = tb::TBSafeCast<SequenceEditTable>(window);
      ASSERT_NE(editor, nullptr);
      editor->SelectRow(2);
      if (expect) expect(window);
    };
    apptest::ShootWindow(shot);
    g_sim.setSequence(saved, false);
    g_sim.setNumSpins(spins);
    for (unsigned spin = 0; spin < spins; ++spin) g_sim.setSpinType(spin, types[spin]);
    g_sim.reset_changed();
  }
};

}  // namespace

TEST_P(SequenceEditTableRender, HeteronuclearTable) {
  Render("table", HeteronuclearTable(), ExpectTitlesOverTheirCells);
}

// Enlarged, as a size stored by an earlier session reopens it: the table stays
// under the buttons at the left, the free space below and beside it.
TEST_P(SequenceEditTableRender, EnlargedWindow) {
  const int grow = 80 * GetParam() / 96;
  Render("enlarged", HeteronuclearTable(), [grow](tb::TBWidget* editor) {
    tb::TBRect rect = editor->GetRect();
    editor->SetRect(tb::TBRect(rect.x - grow, rect.y, rect.w + grow, rect.h + 2 * grow));
    ExpectTitlesOverTheirCells(editor);
  });
}

TEST_P(SequenceEditTableRender, PulseProgramNote) { Render("pulse_program", PulseProgram()); }

TEST_P(SequenceEditTableRender, LongTable) { Render("long", LongTable(), ExpectRowNumbersFit); }

INSTANTIATE_TEST_SUITE_P(Dpi, SequenceEditTableRender, ::testing::Values(96, 192));
