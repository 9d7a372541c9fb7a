// The frame panels in their grid, the camera they share through the
// preferences, the droplet layout and the window's own resize handling.
#include <cmath>

#include "app/main/MainFrame.h"
#include "app/views/SingleFrame.h"
#include "foundation/GlmJson.h"
#include "foundation/debugx.h"
#include "library/Sequence.h"
#include "render/Field.h"
#include "sim/Simulation.h"
#include "tb/tb_editfield.h"
#include "tb/tb_layout.h"

namespace {

constexpr int kMaxFramePanels = 16;
constexpr int kFillerFrame = static_cast<int>(0xdeadbeef);
constexpr int kDetailMarginDp = 4;

tb::TBLayout* NewColumn(tb::TBLayout* parent) {
  auto* column = new tb::TBLayout(tb::AXIS_Y);
  column->SetGravity(tb::WIDGET_GRAVITY_ALL);
  column->SetLayoutDistribution(tb::LAYOUT_DISTRIBUTION_AVAILABLE);
  column->SetSpacing(1);
  parent->AddChild(column);
  return column;
}

tb::TBID PanelId(int frame) { return tb::TBID(uint32_t(tb::TBID("SingleFrame")) + static_cast<uint32_t>(frame)); }

}  // namespace

void MainFrame::RebuildPanels() {
  if (rebuilding_panels_) return;  // the rebuild under way reads the newest values
  QVLOG(INFO2, "RebuildPanels\n");
  rebuilding_panels_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{rebuilding_panels_};
  if (auto* cols = GetWidgetByIDAndType<tb::TBLayout>(tb::TBID("frame-cols"))) {
    while (tb::TBWidget* child = cols->GetFirstChild()) {
      cols->RemoveChild(child);
      delete child;
    }
    const Timeline& timeline = g_sim.timeline();
    const int n = std::min(static_cast<int>(timeline.numFrames()), kMaxFramePanels);
    const int m = static_cast<int>(timeline.numAcqs());
    int rows = n;
    int columns = 1;
    if (n > 4 || g_prefs.GetBool("Grid Layout", false, true)) {
      rows = static_cast<int>(std::floor(std::sqrt(static_cast<double>(n))));
      columns = rows ? (n + rows - 1) / rows : 0;
    } else if (g_prefs.GetBool("Row Layout", true, true)) {
      rows = 1;
      columns = n;
    }
    for (int j = 0; j < columns; ++j) {
      tb::TBWidget* column = cols;
      if (rows >= 2) {
        auto* layout = NewColumn(cols);
        layout->SetSkinBg(tb::TBID("none"));
        column = layout;
      }
      for (int i = 0; i < rows; ++i) {
        const int k = i * columns + j;
        new SingleFrame(column, k < n ? k : kFillerFrame);
      }
    }
    if (m >= 1) {
      tb::TBWidget* column = m == 1 ? static_cast<tb::TBWidget*>(cols) : NewColumn(cols);
      for (int k = 0; k < m; ++k) new SingleFrame(column, -(k + 1));
    }
  }
  Invalidate();
}

std::vector<tb::TBWidget*> MainFrame::panels() {
  std::vector<tb::TBWidget*> found;
  auto* cols = GetWidgetByIDAndType<tb::TBLayout>(tb::TBID("frame-cols"));
  if (!cols) return found;
  for (int k = 0;; ++k) {
    auto* panel = cols->GetWidgetByIDAndType<SingleFrame>(PanelId(k));
    if (!panel) break;
    found.push_back(panel);
  }
  for (int k = -1;; --k) {
    auto* panel = cols->GetWidgetByIDAndType<SingleFrame>(PanelId(k));
    if (!panel) break;
    found.push_back(panel);
  }
  return found;
}

void MainFrame::SaveCamera() {
  const std::vector<tb::TBWidget*> frame_panels = panels();
  if (frame_panels.empty()) return;
  Field* field = static_cast<SingleFrame*>(frame_panels.front())->field();
  if (!field) return;
  g_prefs.SetValue("View", field->getView(), false);
  g_prefs.SetValue("Lookat", field->getLookat(), false);
  g_prefs.SetValue("World", field->getModel(), false);
}

void MainFrame::SetVizLayout() {
  int layout = g_prefs.GetInt("Current Layout", DropMapRuRU::LAYOUT_3TRIANGLE, false);
  QVLOG(INFO, "SetVizLayout ", layout, "\n");
  unsigned spins = 3;
  switch (layout) {
    case DropMapRuRU::LAYOUT_1SPIN:
      spins = 1;
      break;
    case DropMapRuRU::LAYOUT_2SPIN:
      spins = 2;
      break;
    case DropMapRuRU::LAYOUT_3CHAIN:
    case DropMapRuRU::LAYOUT_3TRIANGLE:
      spins = 3;
      break;
    default:
      QVLOG(ERROR, "SetVizLayout failed ", layout, "\n");
      layout = DropMapRuRU::LAYOUT_3TRIANGLE;
      SetCurrentLayout(layout);
      break;
  }
  if (g_sim.getNumSpins() != spins) g_sim.setNumSpins(spins);
  for (int i = 0; i < spin_system_source_->GetNumItems(); ++i)
    spin_system_source_->GetItem(i)->SetState(i + 1 == layout ? tb::WIDGET_STATE_SELECTED : tb::WIDGET_STATE_NONE);
}

int LayoutForSpinCount(unsigned spins, int current_layout) {
  switch (spins) {
    case 1:
      return DropMapRuRU::LAYOUT_1SPIN;
    case 2:
      return DropMapRuRU::LAYOUT_2SPIN;
    default:
      return current_layout == DropMapRuRU::LAYOUT_3CHAIN ? DropMapRuRU::LAYOUT_3CHAIN : DropMapRuRU::LAYOUT_3TRIANGLE;
  }
}

void MainFrame::FollowSpinCount() {
  const int current = g_prefs.GetInt("Current Layout", DropMapRuRU::LAYOUT_3TRIANGLE, false);
  if (current < int{DropMapRuRU::LAYOUT_1SPIN} || current > int{DropMapRuRU::LAYOUT_3TRIANGLE}) return;
  // Otherwise the layout would drag the simulation to its own spin count and
  // show droplets of spins the workspace does not have.
  const int wanted = LayoutForSpinCount(g_sim.getNumSpins(), current);
  if (wanted != current) SetCurrentLayout(wanted);
}

void MainFrame::OnResized(int old_w, int old_h) {
  TBWidget::OnResized(old_w, old_h);
  const int width = GetRect().w;
  tb::TBWidget* menubar = GetWidgetByID(tb::TBID("menubar"));
  tb::TBWidget* dropdown = GetWidgetByID(tb::TBID("menu_dropdown"));
  if (menubar && dropdown) {
    const tb::PreferredSize size = menubar->GetPreferredSize();
    if (width < size.pref_w) {
      menubar->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
      menubar->SetState(tb::WIDGET_STATE_DISABLED, true);
      dropdown->SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
    } else {
      dropdown->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
      menubar->SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
      menubar->SetState(tb::WIDGET_STATE_DISABLED, false);
    }
  }
  if (auto* details = GetWidgetByIDAndType<tb::TBEditField>(tb::TBID("sim_details"))) {
    details->SetVirtualWidth(static_cast<int>(0.75 * width));
    PlaceDetails(details);
  }
  // The side padding of the sequence strips is left to the frame panels, resized
  // above: it holds their row labels, and a narrower one would put them over the bars.
  FitPlayer(width);
  // Pop-up menus placed for the old size would float in the wrong place.
  tb::TBWidget outsider;
  tb::TBWidgetEvent close_popups(tb::EVENT_TYPE_CONTEXT_MENU);
  outsider.InvokeEvent(close_popups);
  Invalidate();
}

void MainFrame::PlaceDetails(tb::TBEditField* details) {
  const int width = GetRect().w;
  int free_width = width;
  int menubar_height = 0;
  tb::TBWidget* menubar = GetWidgetByID(tb::TBID("menubar"));
  tb::TBWidget* dropdown = GetWidgetByID(tb::TBID("menu_dropdown"));
  if (menubar && dropdown) {
    const tb::PreferredSize size = menubar->GetPreferredSize();
    menubar_height = size.pref_h;
    free_width -= menubar->GetVisibility() == tb::WIDGET_VISIBILITY_GONE ? dropdown->GetRect().w : size.pref_w;
  }
  const tb::PreferredSize size = details->GetPreferredSize();
  // A few pixels off the window's edge, so the last letters do not look cut off.
  const int margin = tb::TBGetDimensionConverter().DpToPx(kDetailMarginDp);
  // Beside the menus when it fits there, else below them, never over them.
  const int y = size.pref_w + margin <= free_width ? 0 : menubar_height;
  details->SetRect(tb::TBRect(width - size.pref_w - margin, y, size.pref_w, size.pref_h));
}

namespace {

// The widest spacing from 12 down to 2 at which the player is narrower than
// `available`; false, with the spacing left at 2, when none is.
bool FitSpacing(tb::TBLayout* player, int available) {
  for (int spacing = 12; spacing >= 2; --spacing) {
    player->SetSpacing(spacing);
    if (player->GetPreferredSize().min_w < available) return true;
  }
  return false;
}

}  // namespace

void MainFrame::FitPlayer(int width) {
  auto* player = GetWidgetByIDAndType<tb::TBLayout>(tb::TBID("player"));
  if (!player) return;
  const int available = static_cast<int>(0.84 * width - static_cast<double>(tb::TBGetDimensionConverter().DpToPx(5)));
  tb::TBWidget* timewarp = GetWidgetByID(tb::TBID("timewarp_field"));
  tb::TBWidget* time_field = GetWidgetByID(tb::TBID("cur_time_field"));
  if (!timewarp || !time_field) {
    FitSpacing(player, available);
    return;
  }
  // Both fields stand in the player row, so each arrangement is measured as
  // a whole: with both, with the time alone, then with neither.
  const tb::WIDGET_VISIBILITY timewarp_shown =
      IsPlaying() ? tb::WIDGET_VISIBILITY_VISIBLE : tb::WIDGET_VISIBILITY_INVISIBLE;
  timewarp->SetVisibility(timewarp_shown);
  time_field->SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
  if (FitSpacing(player, available)) return;
  timewarp->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
  if (FitSpacing(player, available)) return;
  time_field->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
  FitSpacing(player, available);
}
