// The pulse library browser: every owner's shaped pulses with their
// description, shape and parameters, all read-only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/windows/ExplorerWindow.h"

class PulseShapeWidget;
class ShapedPulse;

class PulseExplWindow : public ExplorerWindow {
 public:
  TBOBJECT_SUBCLASS(PulseExplWindow, ExplorerWindow);

  explicit PulseExplWindow(tb::TBWidget* target);

  PulseShapeWidget* Shape() const { return shape_; }

 protected:
  std::vector<std::string> ListOwner(const std::string& owner) const override;
  void ShowDetails(const std::string& fullname) override;
  // The simulation has no current pulse: choosing a pulse shows it.
  void Act(const std::string&) override {}

 private:
  PulseShapeWidget* shape_ = nullptr;  // owned by the preview layout
};

// The parameter lines shown beside a pulse's shape.
std::string PulseParameterText(ShapedPulse& pulse);
