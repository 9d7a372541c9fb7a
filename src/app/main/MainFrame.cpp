#include "app/main/MainFrame.h"

#include <unistd.h>

#include <climits>

#include "app/main/MenuItems.h"
#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "tb/tb_layout.h"
#include "tb/tb_system.h"

namespace {

constexpr const char* kMainFrameLayoutFile = "x/resources/ui/mainframe.tb.txt";

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

void CreateGlobalValues() {
  for (const char* name : {"CTimeFrac", "COffset1", "COffset2", "COffset3", "CJ12", "CJ23", "CJ13"})
    tb::g_value_group.CreateValueIfNeeded(tb::TBID(name), tb::TBValue::TYPE_FLOAT);
  for (const char* name : {"CStrong12", "CStrong13", "CStrong23", "CIdealPulses"})
    tb::g_value_group.CreateValueIfNeeded(tb::TBID(name), tb::TBValue::TYPE_INT);
}

}  // namespace

TB_WIDGET_FACTORY(MainFrame, tb::TBValue::TYPE_NULL, tb::WIDGET_Z_TOP) {}

MainFrame::MainFrame() {
  SetID(tb::TBID("MainFrame"));
  CreateGlobalValues();
  tb::g_value_group.AddListener(this);
  if (!tb::g_widgets_reader || !tb::g_widgets_reader->LoadFile(this, kMainFrameLayoutFile))
    QVLOG(ERROR, "unable to load mainframe.tb.txt, pwd=", bounded_text::ShownName(WorkingDirectory()), "\n",
          "GetRoot()=", bounded_text::ShownName(tb::TBSystem::GetRoot()), "\n");

  BuildFileMenus();
  rho_table_ = MakeInitialStateTable();
  dropdownrhoinametab_1sp = MakeInitialStateMenu(1).release();
  dropdownrhoinametab_2sp = MakeInitialStateMenu(2).release();
  dropdownrhoinametab_3sp = MakeInitialStateMenu(3).release();
  BuildViewMenus();

  SetRepeat(g_prefs.GetBool("Repeat", false, false));
  SetRate(g_prefs.GetFloat("TimeWarp", 0.125f, false));
  update_details();
  RebuildPanels();
  rebuildProjectMenu();
  rebuildSequenceMenu();
  FollowSpinCount();
  SetVizLayout();
}

MainFrame::~MainFrame() {
  tb::g_value_group.RemoveListener(this);
  if (focused_widget && IsAncestorOf(focused_widget)) {
    // A detached focusable widget takes the focus, so nothing below this window keeps it.
    tb::TBLayout sink(tb::AXIS_X);
    sink.SetIsFocusable(true);
    sink.SetFocus();
  }
  if (tb::TBGenericStringItem* item = FindItemByName(&menubar_source_, "Initial State")) item->sub_source = nullptr;
  delete dropdownrhoinametab_1sp;
  delete dropdownrhoinametab_2sp;
  delete dropdownrhoinametab_3sp;
}
