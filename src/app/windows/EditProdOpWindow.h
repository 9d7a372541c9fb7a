// The initial state typed as one operator expression, checked on every
// keystroke against the spin count, with a turning droplet preview of it;
// OK, Apply and Enter hand the text to g_sim.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/windows/EditProdOpWindowPreview.h"
#include "app/windows/Window.h"
#include "sim/Simulation.h"

class EditProdOpWindow : public Window {
 public:
  TBOBJECT_SUBCLASS(EditProdOpWindow, Window);

  using PreviewFactory = std::function<std::unique_ptr<OperatorPreview>(Simulation&)>;

  static inline const glm::vec4 kForeground{1.0f, 1.0f, 1.0f, 1.0f};
  static inline const glm::vec4 kValidBackground{0.1f, 0.1f, 0.1f, 1.0f};
  static inline const glm::vec4 kInvalidBackground{0.5f, 0.0f, 0.0f, 1.0f};
  static constexpr double kTurnDurationMs = 500000;

  // `make_preview` defaults to the droplets of a DROPS map.
  EditProdOpWindow(tb::TBWidget* target, Simulation& sim, const PreviewFactory& make_preview = {});
  ~EditProdOpWindow() override;

  // Evaluates the typed text for the preview's spin count; a valid text
  // becomes the preview's initial state, an invalid one changes nothing.
  bool validateOp();
  std::string getOpString();

  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  void OnProcess() override;
  void OnPaint(const tb::PaintProps& paint_props) override;
  void OnResized(int old_w, int old_h) override;
  void OnLayout() override;

  const Simulation& PreviewSimulation() const { return preview_sim_; }

 private:
  void SetValid(bool valid);
  // The layout fills the content area; the preview follows its field.
  void FillContent();
  void ApplyToGlobalSimulation();
  // The preview takes the main simulation's spin count and a state that fits it.
  void FollowSpinSystem();

  Simulation preview_sim_;
  std::unique_ptr<OperatorPreview> preview_;
};
