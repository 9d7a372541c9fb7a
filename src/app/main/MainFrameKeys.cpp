// The main window's event dispatch: clicks, the zooming wheel, the shortcut
// commands, dropped files and the two key tables.
#include <algorithm>
#include <iterator>
#include <limits>
#include <sstream>

#include "app/main/MainFrame.h"
#include "app/windows/SequenceExplWindow.h"
#include "app/shell/EventNames.h"
#include "app/views/SingleFrame.h"
#include "app/windows/DebugSettingsWindow.h"
#include "app/windows/EventString.h"
#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "math/MatrixText.h"
#include "render/Field.h"
#include "sim/Simulation.h"
#include "tb/tb_debug.h"
#include "tb/tb_system.h"
#include "tb/tb_widget_listener.h"
#include "tb/tb_window.h"

namespace {

constexpr int kMinDPI = 96;
constexpr int kMaxDPI = 384;
constexpr int kSeparationModes = DropMapRuRU::SEP_RANK_ORDER + 1;
constexpr int kDropTypes = 4;
constexpr int kLogLevels = 5;

bool HasCommandModifier(const tb::TBWidgetEvent& ev) {
  return (ev.modifierkeys & (tb::TB_CTRL | tb::TB_SUPER)) != tb::TB_MODIFIER_NONE;
}

// A pointer, finger or key-up event, which the main window leaves alone at once.
bool PassesThroughAtOnce(tb::EVENT_TYPE type) {
  switch (type) {
    case tb::EVENT_TYPE_POINTER_DOWN:
    case tb::EVENT_TYPE_POINTER_UP:
    case tb::EVENT_TYPE_POINTER_MOVE:
    case tb::EVENT_TYPE_MULTI_GESTURE:
    case tb::EVENT_TYPE_FINGER_DOWN:
    case tb::EVENT_TYPE_FINGER_UP:
    case tb::EVENT_TYPE_FINGER_MOVE:
    case tb::EVENT_TYPE_KEY_UP:
      return true;
    default:
      return false;
  }
}

// A modal window (the name prompt, a question, the colour picker) stands over a dimmer.
bool ModalWindowOpen(const tb::TBWidget* root) {
  for (const tb::TBWidget* child = root ? root->GetFirstChild() : nullptr; child; child = child->GetNext())
    if (child->IsOfType<tb::TBDimmer>() && !child->GetIsDying()) return true;
  return false;
}

// In a window of its own (a tool window, a message box), not in the main window itself.
bool InAnotherWindow(const tb::TBWidget* widget, const tb::TBWidget* main_window) {
  for (; widget && widget != main_window; widget = widget->GetParent())
    if (widget->IsOfType<tb::TBWindow>()) return true;
  return widget != main_window;
}

// A key, or a shortcut of the keyboard: the port makes shortcuts only of keys
// pressed with Control or Command, while the commands the program sends carry none.
bool FromTheKeyboard(const tb::TBWidgetEvent& ev) {
  return ev.type == tb::EVENT_TYPE_KEY_DOWN || (ev.type == tb::EVENT_TYPE_SHORTCUT && HasCommandModifier(ev));
}

void NegatePreference(const char* name, bool notify) {
  g_prefs.SetValue(name, !g_prefs.GetBool(name, false, true), notify);
}

}  // namespace

bool MainFrame::OnEvent(const tb::TBWidgetEvent& ev) {
  if (PassesThroughAtOnce(ev.type)) return false;
  if (ev.type == tb::EVENT_TYPE_WHEEL && (ev.modifierkeys & tb::TB_CTRL) == tb::TB_MODIFIER_NONE) return false;
  // Behind a modal question nothing may change what its answer acts on: no key or
  // keyboard shortcut acts, wherever the focus is (this window itself included), and
  // no shortcut that the windows beside it leave (an error box, a tool window) goes
  // on. The commands this window sends itself, such as an answer's post-action, do.
  if ((FromTheKeyboard(ev) || (ev.type == tb::EVENT_TYPE_SHORTCUT && InAnotherWindow(ev.target, this))) &&
      ModalWindowOpen(GetParentRoot()))
    return true;

  tb::TBWidgetSafePointer self(this);
  bool handled = true;
  switch (ev.type) {
    case tb::EVENT_TYPE_CLICK:
      handled = ev.target && HandleClick(ev);
      break;
    case tb::EVENT_TYPE_LONG_CLICK:
      break;
    case tb::EVENT_TYPE_WHEEL:
      handled = HandleWheel(ev);
      break;
    case tb::EVENT_TYPE_KEY_DOWN:
      handled = HandleKeyDown(ev);
      break;
    case tb::EVENT_TYPE_SHORTCUT:
      handled = HandleShortcut(ev);
      break;
    case tb::EVENT_TYPE_FILE_DROP:
      HandleFileDrop(ev);
      break;
    case tb::EVENT_TYPE_CUSTOM:
      QVLOG(WARN, "unhandled EVENT_TYPE_CUSTOM\n");
      break;
    default:
      handled = false;
      break;
  }
  if (!handled)
    QVLOG(INFO2, "MainFrame unhandled event: ", Ev.Name(ev.type), " ",
          bounded_text::ShownName(ev.target ? idstr(ev.target->GetID()) : std::string("0")), ".",
          bounded_text::ShownName(idstr(ev.ref_id)), "\n");
  if (self.Get()) {
    if (tb::g_tb_debug.settings[tb::TBDebugInfo::LAYOUT_BOUNDS]) debug_time_stamp = tb::TBSystem::GetTimeMS();
    if (handled) Invalidate();
  }
  return handled;
}

bool MainFrame::HandleWheel(const tb::TBWidgetEvent& ev) {
  const int dpi = std::clamp(tb::TBSystem::GetDPI() + ev.delta_y, kMinDPI, kMaxDPI);
  g_prefs.SetValue("DPI", dpi, false);
  return true;
}

bool MainFrame::HandleShortcut(const tb::TBWidgetEvent& ev) {
  const tb::TBID command = ev.ref_id;
  if (command == tb::TBID("load-sequence")) {
    LoadPendingSequence();
  } else if (command == tb::TBID("save")) {
    TrySave(tb::TBID("nothing"));
  } else if (command == tb::TBID("load-project")) {
    LoadPendingProject();
  } else if (command == tb::TBID("load-project-now")) {
    LoadPendingProjectNow();
  } else if (command == tb::TBID("quit-now")) {
    QuitNow();
  } else if (command == tb::TBID()) {
    // nothing to do
  } else if (command == tb::TBID("force-close")) {
    g_sim.setSequence(std::shared_ptr<Sequence>(), false);
  } else if (command == tb::TBID("close")) {
    if (NeedsSave()) AskSave(tb::TBID("nothing"));
  } else if (command == tb::TBID("quit")) {
    // An open sequence explorer decides about quitting; without one, once a
    // changed shipped workspace is asked about, the command goes on to the
    // root widget, which ends the program.
    auto* explorer = tb::TBSafeCast<SequenceExplWindow>(GetWidgetByID(tb::TBID("SequenceExplWindow")));
    if (!explorer) return AskBeforeQuit();
    if (!explorer->GetIsDying()) explorer->OnEvent(ev);
  } else if (command == tb::TBID("nothing")) {
    // the post-action that continues with nothing
  } else if (command == tb::TBID("save-as")) {
    AskSaveAs(tb::TBID("nothing"));
  } else {
    const std::string text = idstr(command);
    QVLOG(WARN, "Unhandled shortcut: ", static_cast<uint32_t>(command), "(", bounded_text::ShownName(text), ")\n");
  }
  return true;
}

void MainFrame::HandleFileDrop(const tb::TBWidgetEvent& ev) {
  const auto* drop = ev.SafeCastTo<tb::TBWidgetEventFileDrop>();
  if (!drop) return;
  for (const std::string& path : drop->files) HandleImportFile(path);
}

bool MainFrame::HandleKeyDown(const tb::TBWidgetEvent& ev) {
  const bool command = HasCommandModifier(ev);
  if (const ToolWindow* window = FindKeyToolWindow(ev.key, command)) {
    OpenWindow(tb::TBID(window->id), false);
    return true;
  }
  return command ? HandleCommandKey(ev) : HandlePlainKey(ev);
}

bool MainFrame::HandleCommandKey(const tb::TBWidgetEvent& ev) {
  const int dpi = tb::TBSystem::GetDPI();
  switch (ev.key) {
    case '+':
      if (dpi < kMaxDPI) g_prefs.SetValue("DPI", std::min(kMaxDPI, static_cast<int>(dpi * 1.5)), true);
      break;
    case '-':
      if (dpi > kMinDPI) g_prefs.SetValue("DPI", std::max(kMinDPI, static_cast<int>(dpi / 1.5)), true);
      break;
    case '0':
      for (auto& counter : g_debug_events()) counter.second = 0;
      update_details();
      break;
    case '8':
      ShowDebugSettings();
      break;
    case 'd':
      NegatePreference("Show Details", true);
      break;
    case 'f':
      NegatePreference("Show Pointer", false);
      if (tb::TBWidget* root = GetParentRoot()) root->Invalidate();
      break;
    default:
      QVLOG(INFO, "unhandled key shortcut, key=", ev.key, "\n");
      return false;
  }
  return true;
}

bool MainFrame::HandlePlainKey(const tb::TBWidgetEvent& ev) {
  switch (ev.key) {
    case ' ':
      IsPlaying() ? pause() : run();
      break;
    case '!':
      g_prefs.SetValue("DropType", (g_prefs.GetInt("DropType", 0, true) + 1) % kDropTypes, true);
      break;
    case '*':
      SetRate(rate_ * 2);
      break;
    case '/':
      SetRate(rate_ / 2);
      break;
    case '1':
      SetCurrentLayout(DropMapRuRU::LAYOUT_1SPIN);
      break;
    case '2':
      SetCurrentLayout(DropMapRuRU::LAYOUT_2SPIN);
      break;
    case '3':
      SetCurrentLayout(DropMapRuRU::LAYOUT_3TRIANGLE);
      break;
    case '4':
      SetCurrentLayout(DropMapRuRU::LAYOUT_3CHAIN);
      break;
    case '<':
      prev();
      break;
    case '>':
      next();
      break;
    case 'B':
      StepSequence(-1);
      break;
    case 'N':
      StepSeparation(-1);
      break;
    case 'R':
      try {
        g_sim.setRhoInitialExpr("random");
      } catch (...) {
        // a state the simulation cannot take leaves the old one
      }
      Invalidate();
      break;
    case '[':
      g_sim.setTick(0);
      break;
    case ']':
      g_sim.setTick(std::numeric_limits<uint64_t>::max());
      break;
    case 'b':
      StepSequence(+1);
      break;
    case 'l':
      NextLogLevel();
      break;
    case 'm':
      ToggleMenus();
      break;
    case 'n':
      StepSeparation(+1);
      break;
    case 'p':
      DebugDump();
      break;
    case 'r':
      SetRepeat(!GetRepeat());
      break;
    default:
      QVLOG(INFO, "unhandled key=", ev.key, " special_key=", static_cast<int>(ev.special_key), "\n");
      return false;
  }
  return true;
}

void MainFrame::StepSequence(int step) {
  const uint64_t count = sequence_table_.size();
  if (count == 0) {
    nextidx = 0;
  } else {
    const auto n = static_cast<int64_t>(count);
    nextidx = static_cast<uint64_t>(((static_cast<int64_t>(nextidx % count) + step) % n + n) % n);
  }
  QVLOG(INFO, "nextidx=", nextidx, "/", count, "\n");
  if (count == 0) return;
  // The table's own order (by identifier value), not the menu's.
  const auto entry = std::next(sequence_table_.begin(), static_cast<std::ptrdiff_t>(nextidx));
  const std::string fullname = entry->second;
  TryLoadSequence(fullname);
}

void MainFrame::StepSeparation(int step) {
  const int current = g_prefs.GetInt("Current Separation", DropMapRuRU::SEP_STANDARD, false);
  const int next = ((current + step) % kSeparationModes + kSeparationModes) % kSeparationModes;
  g_prefs.SetValue("Current Separation", static_cast<DropMapRuRU::Separation>(next), true);
}

void MainFrame::NextLogLevel() {
  const auto level = static_cast<DebugLevel>((static_cast<int>(g_debug_level) + 1) % kLogLevels);
  SetDebugLevel(level);
  QVLOG(WARN, "debug level=", static_cast<int>(level), "\n");
  update_details();
}

void MainFrame::ToggleMenus() {
  for (const char* name : {"menubar", "menu_dropdown"}) {
    tb::TBWidget* menu = GetWidgetByID(tb::TBID(name));
    if (!menu) continue;
    if (menu->GetVisibility() == tb::WIDGET_VISIBILITY_VISIBLE)
      menu->SetVisibility(tb::WIDGET_VISIBILITY_INVISIBLE);
    else if (menu->GetVisibility() == tb::WIDGET_VISIBILITY_INVISIBLE)
      menu->SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
  }
}

void MainFrame::DebugDump() {
  if (g_debug_level >= WARN) {
    try {
      // Printed here, where the program's own matrix printer is in scope.
      std::ostringstream dump;
      dump.exceptions(std::ios::badbit);  // a stream keeps its failures to itself otherwise
      dump << "time=" << static_cast<double>(g_sim.getTick()) * 1e-9 << "\n"
           << "rho0=\n"
           << bounded_text::ShownName(g_sim.getRhoInitialExpr()) << "\n"
           << "rho(t)=" << g_sim.getRhoAt(g_sim.getTick()) << "\n"
           << "system0=" << g_sim << "\n";
      if (!g_sim.isStoppedForLackOfMemory()) dump << g_sim.timeline() << "\n";
      QVLOG(WARN, dump.str());
    } catch (const std::bad_alloc&) {
      // The timeline's text holds every period.
      g_sim.stopForLackOfMemory(
          fmt("Not enough memory to dump the sequence's %zu periods; the sequence is not propagated.\n",
              countTimeCachePeriods(g_sim.timeline())));
    }
  }
  for (tb::TBWidget* panel : panels())
    if (auto* frame = panel->SafeCastTo<SingleFrame>())
      if (Field* field = frame->field()) field->dump();
}

void MainFrame::ShowDebugSettings() {
  tb::TBWidget* root = GetParentRoot();
  if (!root || root->GetWidgetByID(tb::TBID("DebugSettingsWindow"))) return;
  auto* window = new DebugSettingsWindow;
  root->AddChild(window);
  const tb::TBRect fitted = window->GetResizeToFitContentRect();
  constexpr int kBreathingRoom = 12;  // the longest label otherwise touches the frame
  window->SetRect(tb::TBRect(GetRect().w / 4, GetRect().h / 4, fitted.w + kBreathingRoom, fitted.h));
  window->Activate();
}
