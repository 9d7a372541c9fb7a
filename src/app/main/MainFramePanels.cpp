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

tb::TBLayout* NewColumn(tb::TBLayout* parent) {
    auto* column = new tb::TBLayout(tb::AXIS_Y);
    column->SetGravity(tb::WIDGET_GRAVITY_ALL);
    column->SetLayoutDistribution(tb::LAYOUT_DISTRIBUTION_AVAILABLE);
    column->SetSpacing(1);
    parent->AddChild(column);
    return column;
}

tb::TBID PanelId(int frame) {
    return tb::TBID(uint32_t(tb::TBID("SingleFrame")) + static_cast<uint32_t>(frame));
}

}  // namespace

void MainFrame::RebuildPanels() {
    QVLOG(INFO2, "RebuildPanels\n");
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
            for (int k = 0; k < m; ++k)
                new SingleFrame(column, -(k + 1));
        }
    }
    Invalidate();
}

std::vector<tb::TBWidget*> MainFrame::panels() {
    std::vector<tb::TBWidget*> found;
    auto* cols = GetWidgetByIDAndType<tb::TBLayout>(tb::TBID("frame-cols"));
    if (!cols)
        return found;
    for (int k = 0;; ++k) {
        auto* panel = cols->GetWidgetByIDAndType<SingleFrame>(PanelId(k));
        if (!panel)
            break;
        found.push_back(panel);
    }
    for (int k = -1;; --k) {
        auto* panel = cols->GetWidgetByIDAndType<SingleFrame>(PanelId(k));
        if (!panel)
            break;
        found.push_back(panel);
    }
    return found;
}

void MainFrame::SaveCamera() {
    const std::vector<tb::TBWidget*> frame_panels = panels();
    if (frame_panels.empty())
        return;
    Field* field = static_cast<SingleFrame*>(frame_panels.front())->field();
    if (!field)
        return;
    g_prefs.SetValue("View", field->getView(), false);
    g_prefs.SetValue("Lookat", field->getLookat(), false);
    g_prefs.SetValue("World", field->getModel(), false);
}

void MainFrame::SaveState() {
    SaveCamera();
    g_prefs.SetValue("TimeWarp", rate_, false);
}

void MainFrame::SetVizLayout() {
    int layout = g_prefs.GetInt("Current Layout", DropMapRuRU::LAYOUT_3TRIANGLE, false);
    QVLOG(INFO, "SetVizLayout ", layout, "\n");
    unsigned spins = 3;
    switch (layout) {
        case DropMapRuRU::LAYOUT_1SPIN: spins = 1; break;
        case DropMapRuRU::LAYOUT_2SPIN: spins = 2; break;
        case DropMapRuRU::LAYOUT_3CHAIN:
        case DropMapRuRU::LAYOUT_3TRIANGLE: spins = 3; break;
        default:
            QVLOG(ERROR, "SetVizLayout failed ", layout, "\n");
            layout = DropMapRuRU::LAYOUT_3TRIANGLE;
            g_prefs.SetValue("Current Layout", layout, true);
            break;
    }
    if (g_sim.getNumSpins() != spins)
        g_sim.setNumSpins(spins);
    for (int i = 0; i < spin_system_source_->GetNumItems(); ++i)
        spin_system_source_->GetItem(i)->SetState(i + 1 == layout ? tb::WIDGET_STATE_SELECTED : tb::WIDGET_STATE_NONE);
}

void MainFrame::OnResized(int old_w, int old_h) {
    TBWidget::OnResized(old_w, old_h);
    const int width = GetRect().w;
    tb::TBWidget* menubar = GetWidgetByID(tb::TBID("menubar"));
    tb::TBWidget* dropdown = GetWidgetByID(tb::TBID("menu_dropdown"));
    int free_width = width;
    int menubar_height = 0;
    if (menubar && dropdown) {
        const tb::PreferredSize size = menubar->GetPreferredSize();
        menubar_height = size.pref_h;
        if (width < size.pref_w) {
            menubar->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
            menubar->SetState(tb::WIDGET_STATE_DISABLED, true);
            dropdown->SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
            free_width = width - dropdown->GetRect().w;
        } else {
            dropdown->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
            menubar->SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
            menubar->SetState(tb::WIDGET_STATE_DISABLED, false);
            free_width = width - size.pref_w;
        }
    }
    if (auto* details = GetWidgetByIDAndType<tb::TBEditField>(tb::TBID("sim_details"))) {
        details->SetVirtualWidth(static_cast<int>(0.75 * width));
        const tb::PreferredSize size = details->GetPreferredSize();
        const int y = size.pref_w <= free_width ? 0 : menubar_height;
        details->SetRect(tb::TBRect(width - size.pref_w, y, size.pref_w, size.pref_h));
    }
    Invalidate();
}

void MainFrame::TryLoadSequence(const std::string& fullname) {
    // Unsaved changes of the current sequence are not asked about yet.
    const std::shared_ptr<Sequence> sequence = g_sim.setSequence(fullname, true);
    if (!sequence)
        return;
    const unsigned spins = g_sim.getNumSpins();
    const int layout = g_prefs.GetInt("Current Layout", DropMapRuRU::LAYOUT_3TRIANGLE, false);
    int wanted = spins == 1 ? 1 : spins == 2 ? 2 : (layout == 3 || layout == 4 ? layout : 4);
    g_prefs.SetValue("Current Layout", wanted, true);
}
