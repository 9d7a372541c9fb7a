// Click dispatch: player buttons, the buttons that open the menus, the
// combined drop-down's routing and the choices made in the menus.
#include <algorithm>
#include <iterator>

#include "app/main/MainFrame.h"
#include "app/main/MenuItems.h"
#include "foundation/debugx.h"
#include "library/Sequence.h"
#include "sim/Simulation.h"
#include "tb/tb_menu_window.h"
#include "tb/tb_widget_event.h"

#if __has_include("app/views/SeqWidget.h")
#include "app/views/SeqWidget.h"
#define QV_HAS_SEQ_WIDGET 1
#endif

namespace {

struct PopupMenu {
    const char* button;
    const char* popup;
    const char* top_label;
};

constexpr PopupMenu kPopupMenus[] = {
    {"menu_file", "menu_file_popup", "File"},
    {"menu_spin_system", "menu_spin_system_popup", "Spin System"},
    {"menu_initial_state", "menu_initial_state_popup", "Initial State"},
    {"menu_pulse_sequence", "menu_pulse_sequence_popup", "Pulse Sequence"},
    {"menu_view", "menu_view_popup", "View"},
    {"menu_help", "menu_help_popup", "Help"},
};

struct WindowChoice {
    const char* label;
    const char* window;
    bool further;
};

constexpr WindowChoice kWindowChoices[] = {
    {"Preferences...", "Preferences", false},
    {"Parameters...", "SysParamWindow", false},
    {"Graphical Edit...", "OperatorEditWindow", false},
    {"Textual Edit...", "EditProdOpWindow", false},
    {"Shaped Pulses...", "PulseExplWindow", false},
    {"Sequence Explorer...", "SequenceExplWindow", false},
    {"Phase Color Ref...", "PhaseColorWindow", false},
    {"About Quorvane...", "InfoWindow", false},
    {"List Prod. Ops...", "List Basis Elems", true},
    {"Density Operator...", "Density Op.", true},
    {"Hamiltonian...", "Hamiltonian/2π", true},
    {"Eff. Hamiltonian...", "Eff. Hamiltonian/2π", true},
    {"Propagator...", "Propagator", true},
};

bool IsPopupOf(const tb::TBID& id) {
    return std::any_of(std::begin(kPopupMenus), std::end(kPopupMenus),
                       [&](const PopupMenu& menu) { return id == tb::TBID(menu.popup); });
}

}  // namespace

bool MainFrame::OnEvent(const tb::TBWidgetEvent& ev) {
    if (ev.type == tb::EVENT_TYPE_CLICK && ev.target) {
        const bool handled = HandleClick(ev);
        if (handled)
            Invalidate();
        else
            QVLOG(INFO2, "unhandled click\n");
        return handled;
    }
    return TBWidget::OnEvent(ev);
}

bool MainFrame::HandleClick(const tb::TBWidgetEvent& ev) {
    if (ev.count == 2) {
        bool diagram = false;
#ifdef QV_HAS_SEQ_WIDGET
        diagram = ev.target->SafeCastTo<SeqWidget>() != nullptr;
#endif
        const tb::TBID target = ev.target->GetID();
        if (diagram || target == tb::TBID("time_slider") || target == tb::TBID("player")) {
            OpenSequenceEditor();
            return true;
        }
        return false;
    }
    const tb::TBID target = ev.target->GetID();
    if (target == tb::TBID("play_btn")) {
        IsPlaying() ? pause() : run();
    } else if (target == tb::TBID("stop_btn")) {
        stop();
    } else if (target == tb::TBID("slow_btn")) {
        SetRate(rate_ / 2);
        run();
    } else if (target == tb::TBID("fast_btn")) {
        SetRate(rate_ * 2);
        run();
    } else if (target == tb::TBID("back_btn")) {
        prev();
    } else if (target == tb::TBID("next_btn")) {
        next();
    } else if (target == tb::TBID("repeat_btn")) {
        SetRepeat(!GetRepeat());
    } else if (target == tb::TBID("menu_dropdown")) {
        if (tb::TBGenericStringItem* item = FindItemByName(&menubar_source_, "Initial State"))
            item->sub_source = getRhoNameSource();
        ShowPopup(ev.target, "menu_dropdown_popup", &menubar_source_);
    } else if (target == tb::TBID("menu_dropdown_popup")) {
        RouteDropdownClick(ev);
    } else if (target == tb::TBID("template-placeholder")) {
        // consumed
    } else if (IsPopupOf(target)) {
        return HandleMenuChoice(target, ev.ref_id, ev);
    } else {
        return HandleMenuButton(ev);
    }
    return true;
}

bool MainFrame::HandleMenuButton(const tb::TBWidgetEvent& ev) {
    const tb::TBID target = ev.target->GetID();
    for (const PopupMenu& menu : kPopupMenus) {
        if (target != tb::TBID(menu.button))
            continue;
        tb::TBSelectItemSource* source = nullptr;
        switch (std::distance(std::begin(kPopupMenus), &menu)) {
            case 0: source = file_source_; break;
            case 1: source = spin_system_source_; break;
            case 2: source = getRhoNameSource(); break;
            case 3:
                rebuildSequenceMenu();
                source = sequence_source_;
                break;
            case 4: source = view_source_; break;
            default: source = help_source_; break;
        }
        ShowPopup(ev.target, menu.popup, source);
        return true;
    }
    return false;
}

void MainFrame::ShowPopup(tb::TBWidget* button, const char* popup_id, tb::TBSelectItemSource* source) {
    auto* popup = new tb::TBMenuWindow(button, tb::TBID(popup_id));
    popup->Show(source, tb::TBPopupAlignment(), -1);
}

void MainFrame::RouteDropdownClick(const tb::TBWidgetEvent& ev) {
    const std::vector<int> path = FindItemPath(&menubar_source_, ev.ref_id);
    if (path.empty())
        return;
    const tb::TBID top = menubar_source_.GetItemID(path.front());
    tb::TBID routed;
    for (const PopupMenu& menu : kPopupMenus)
        if (top == tb::TBID(menu.top_label))
            routed = tb::TBID(menu.popup);
    tb::TBWidget stand_in;
    stand_in.SetID(routed);
    tb::TBWidgetEvent routed_event(tb::EVENT_TYPE_CLICK);
    routed_event.target = &stand_in;
    routed_event.ref_id = ev.ref_id;
    OnEvent(routed_event);
}

bool MainFrame::HandleMenuChoice(const tb::TBID& menu, const tb::TBID& choice, const tb::TBWidgetEvent& /*ev*/) {
    for (const WindowChoice& window : kWindowChoices) {
        if (choice == tb::TBID(window.label)) {
            OpenWindow(tb::TBID(window.window), window.further);
            return true;
        }
    }
    if (menu == tb::TBID("menu_initial_state_popup")) {
        const auto state = rho_table_.find(choice);
        if (state != rho_table_.end())
            g_sim.setRhoInitialExpr(state->second);
        return true;
    }
    if (menu == tb::TBID("menu_spin_system_popup")) {
        const int position = spin_system_source_->FindItemIndexByID(choice);
        if (position >= 0 && position < 4)
            g_prefs.SetValue("Current Layout", position + 1, true);
        return true;
    }
    if (menu == tb::TBID("menu_pulse_sequence_popup")) {
        const auto sequence = sequence_table_.find(choice);
        if (sequence != sequence_table_.end())
            TryLoadSequence(sequence->second);
        else if (choice == tb::TBID("Edit Sequence..."))
            OpenSequenceEditor();
        return true;
    }
    if (menu == tb::TBID("menu_view_popup")) {
        const auto separation = separation_table_.find(choice);
        if (separation != separation_table_.end())
            g_prefs.SetValue("Current Separation", static_cast<int>(separation->second), true);
        return true;
    }
    if (menu == tb::TBID("menu_file_popup") && choice == tb::TBID("Quit Quorvane")) {
        tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
        quit.ref_id = tb::TBID("quit");
        InvokeEvent(quit);
        return true;
    }
    return true;
}
