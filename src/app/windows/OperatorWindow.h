// A tool window showing one operator of g_sim in an operator view; its
// identifier ("Density Op.", "Hamiltonian/2π", "Propagator",
// "Eff. Hamiltonian/2π", or another such as "List Basis Elems") chooses the
// operator and keys the remembered geometry.
#pragma once
#include "app/windows/Window.h"

#include "app/views/OperatorWidget.h"

class OperatorWindow : public Window {
 public:
  TBOBJECT_SUBCLASS(OperatorWindow, Window);

  OperatorWindow(tb::TBWidget* parent, tb::TBID id);

  OperatorWidget* GetOpWidget();
  void set_title();

  // Square for the matrix pictures; as wide as the list for the basis list,
  // whose position and height stay.
  void SetRect(const tb::TBRect& rect) override;
  bool OnEvent(const tb::TBWidgetEvent& ev) override;

 private:
  // Window width at which the title gets its preferred width.
  int TitleFitWidth();

  bool placed_ = false;  // its remembered rectangle has been applied
};
