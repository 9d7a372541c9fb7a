// One frame of g_sim's timeline (or the sum of one acquisition) in the main
// window: its density operator as droplets, a receiver-phase indicator at the
// top right and the frame's pulse-sequence strip with a time slider below.
#pragma once
#include "tb/tb_color.h"
#include "tb/tb_widget.h"

class Field;
class Timeline;

class SingleFrame : public tb::TBWidget {
 public:
  TBOBJECT_SUBCLASS(SingleFrame, tb::TBWidget);

  // Marks a panel that fills an empty place of the grid.
  static constexpr int kFillerFrame = int(0xdeadbeefu);

  SingleFrame(tb::TBWidget* parent, int frame);
  ~SingleFrame() override;

  int GetFrame() const { return frame_; }
  // The scene of the operator view; a panel without one shares a default scene.
  Field* field();
  void updateTimeline();

  void OnProcess() override;
  void OnPaint(const tb::PaintProps& paint_props) override;
  // The indicator's text takes a colour that stands out on its disc.
  void OnPaintChildren(const tb::PaintProps& paint_props) override;
  void OnResized(int old_w, int old_h) override;
  // A filler asks for the room of the frame panel before it, so grid rows line up.
  tb::PreferredSize OnCalculatePreferredSize(const tb::SizeConstraints& constraints) override;
  // A skin load resets the paddings this panel sets in the shared skin elements.
  void OnSkinChanged() override;

 private:
  void BuildStrip();
  void PlaceChildren();
  tb::TBRect IndicatorRect();
  // Keeps the indicator clear of the detail text, which changes as time runs.
  void FollowDetails();
  // Keeps the time marker at the simulation's tick when nothing else does.
  void FollowTime();
  void UpdateCursorLine();
  void UpdatePhaseIndicator();
  int LabelPadding();
  void ApplyLabelPadding();

  int frame_;
  tb::TBColor indicator_ink_{255, 255, 255, 255};
  bool skin_reloaded_ = false;
};

// Text colour legible on a disc of `disc` colour: dark on light discs, white on dark ones.
tb::TBColor IndicatorInk(const tb::TBColor& disc);

// True for a frame of the timeline or an acquisition it has; never for the filler marker.
bool valid_frameidx(const Timeline& timeline, int frame);
