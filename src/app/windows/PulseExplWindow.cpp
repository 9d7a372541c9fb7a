#include "app/windows/PulseExplWindow.h"

#include "app/views/PulseShapeWidget.h"
#include "app/windows/ToolWindows.h"
#include "foundation/cxx_utils.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "tb/tb_layout.h"

PulseExplWindow::PulseExplWindow(tb::TBWidget* target) : ExplorerWindow(target, "PulseExplWindow") {
  if (tb::TBLayout* preview = Preview()) {
    shape_ = new PulseShapeWidget;
    shape_->SetGravity(tb::WIDGET_GRAVITY_LEFT_RIGHT);
    preview->AddChild(shape_);
  }
  // Nothing loads from here, so the window offers no load button.
  if (tb::TBWidget* load = GetWidgetByID(tb::TBIDC("but_load"))) load->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
  Open("");
}

std::vector<std::string> PulseExplWindow::ListOwner(const std::string& owner) const {
  return g_library.GetOwnerPulses(owner);
}

void PulseExplWindow::ShowDetails(const std::string& fullname) {
  const std::shared_ptr<ShapedPulse> pulse = g_library.GetPulse(fullname);
  if (!pulse || !pulse->setDataFormat(ShapedPulse::SHAPE_COMPLEX)) {
    if (shape_) shape_->SetPoints({});
    SetSourceText("This pulse could not be read.");
    return;
  }
  if (shape_) {
    const ShapedPulse::Points& data = pulse->data();
    shape_->SetPoints(std::vector<std::complex<double>>(data.data(), data.data() + data.size()));
  }
  SetSourceText(PulseParameterText(*pulse));
}

std::string PulseParameterText(ShapedPulse& pulse) {
  std::string text;
  text += fmt("Points                    : %d\n", static_cast<int>(pulse.data().size()));
  text += fmt("Flip angle                : %g degrees\n", pulse.flip());
  text += fmt("Time-bandwidth product    : %g\n", pulse.getTimeBw());
  text += fmt("Peak RF vs. square pulse  : %.3g\n", pulse.getRelHz());
  if (!pulse.exmode().empty()) text += fmt("Mode                      : %s\n", pulse.exmode().c_str());
  text +=
      "\nBar height: RF amplitude.\n"
      "Bar colour: RF field direction at pulse phase 0, as in the\n"
      "sequence diagram (red x, yellow y, green -x, blue -y).\n";
  return text;
}
