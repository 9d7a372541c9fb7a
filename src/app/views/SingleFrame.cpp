#include "app/views/SingleFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/views/ColorImageWidget.h"
#include "app/views/OperatorWidget.h"
#include "foundation/Preferences.h"
#include "render/Field.h"
#include "render/PhaseColor.h"
#include "sim/Simulation.h"
#include "tb/tb_layout.h"
#include "tb/tb_node.h"
#include "tb/tb_renderer.h"
#include "tb/tb_skin.h"
#include "tb/tb_value_group.h"
#include "tb/tb_widgets_reader.h"

#include "app/views/SeqWidget.h"

namespace {

constexpr const char* kPanelLayout =
    "\n"
    "TBWidget: id: rxphasegroup, gravity: top right, is-focusable: 0\n"
    "\tColorImageWidget: id: rxphase, gravity: top right\n"
    "\t\tfilename: x/resources/skin/rx_circle.png\n"
    "\tTBTextField: id: frameid, text: --, gravity: all\n"
    "OperatorWidget: id: operatorwidget, gravity: all, connection: CView, enable-mode: 0, enable-opsel: 0\n"
    "TBLayout: id: SequenceBox, skin: SequenceBox\n"
    "\taxis: y\n"
    "\tsize: available\n"
    "\tdistribution: gravity\n"
    "\tdistribution-position: bottom\n"
    "\tspacing: -21\n";

constexpr int kIndicatorDp = 40;

constexpr const char* kStripLayout =
    "TBLayout: distribution: gravity, skin: seqWidPad, id: swl\n"
    "\tSeqWidget: id: sequenceWidget, gravity: bottom left right, is-focusable: 0\n"
    "TBSlider: id: time_slider, min: 0, max: 10000, step: 1, skin: TimeSlider, is-focusable: 0, connection: "
    "CTimeFrac\n";

void SetSidePadding(const char* element_name, int padding) {
  if (!tb::g_tb_skin) return;
  if (tb::TBSkinElement* element = tb::g_tb_skin->GetSkinElement(tb::TBID(element_name))) {
    element->padding_left = padding;
    element->padding_right = padding;
  }
}

int DpToPx(int dp) { return tb::g_tb_skin ? tb::g_tb_skin->GetDimensionConverter()->DpToPx(dp) : dp; }

}  // namespace

tb::TBColor IndicatorInk(const tb::TBColor& disc) {
  const double luminance = 0.2126 * disc.r + 0.7152 * disc.g + 0.0722 * disc.b;
  return luminance > 140.0 ? tb::TBColor(16, 20, 24, 255) : tb::TBColor(255, 255, 255, 255);
}

bool valid_frameidx(const Timeline& timeline, int frame) {
  if (frame == SingleFrame::kFillerFrame) return false;
  if (frame >= 0) return size_t(frame) < timeline.numFrames();
  return uint32_t(~frame) < timeline.numAcqs();
}

SingleFrame::SingleFrame(tb::TBWidget* parent, int frame) : frame_(frame) {
  SetID(tb::TBID(uint32_t(tb::TBID("SingleFrame")) + uint32_t(frame)));
  tb::g_value_group.CreateValueIfNeeded(tb::TBID("CTimeFrac"), tb::TBValue::TYPE_FLOAT);
  SetGravity(tb::WIDGET_GRAVITY_ALL);
  tb::TBNode node;
  if (node.ReadData(kPanelLayout) && tb::g_widgets_reader) tb::g_widgets_reader->LoadNodeTree(this, &node);
  parent->AddChild(this, tb::WIDGET_Z_TOP);
  // The skin's disc is 64 dp, too large beside the droplets of a small panel.
  if (tb::TBWidget* image = GetWidgetByID(tb::TBID("rxphase"))) {
    tb::LayoutParams disc;
    disc.SetWidth(DpToPx(kIndicatorDp));
    disc.SetHeight(DpToPx(kIndicatorDp));
    image->SetLayoutParams(disc);
  }
  // Above the operator view, whose droplet picture would otherwise cover it.
  if (tb::TBWidget* group = GetWidgetByID(tb::TBID("rxphasegroup"))) {
    RemoveChild(group, tb::WIDGET_INVOKE_INFO_NO_CALLBACKS);
    AddChild(group, tb::WIDGET_Z_TOP, tb::WIDGET_INVOKE_INFO_NO_CALLBACKS);
  }
  PlaceChildren();
  auto* view = GetWidgetByIDAndType<OperatorWidget>(tb::TBID("operatorwidget"));
  if (view) {
    if (frame_ != 0 && !valid_frameidx(g_sim.timeline(), frame_)) {
      view->Die();
    } else {
      view->SetWhichOp(OperatorWidget::DENSITY);
      view->SetDrawMode(OperatorWidget::DROPS);
      view->SetFrame(frame_);
    }
  }
  updateTimeline();
}

SingleFrame::~SingleFrame() {
  if (GetParent()) GetParent()->RemoveChild(this);
}

Field* SingleFrame::field() {
  if (auto* view = GetWidgetByIDAndType<OperatorWidget>(tb::TBID("operatorwidget"))) return view->field();
  static Field shared_default;  // for panels without a view: one for the run
  return &shared_default;
}

void SingleFrame::BuildStrip() {
  if (tb::TBWidget* box = GetWidgetByID(tb::TBID("SequenceBox"))) {
    tb::TBNode node;
    if (node.ReadData(kStripLayout) && tb::g_widgets_reader) tb::g_widgets_reader->LoadNodeTree(box, &node);
  }
  if (tb::TBWidget* slider = GetWidgetByID(tb::TBID("time_slider"))) {
    if (tb::TBWidget* handle = slider->GetFirstChild()) {
      handle->SetSkinBg(tb::TBID("TBSliderHandle255"));
      auto* cursor = new tb::TBWidget;
      cursor->SetSkinBg(tb::TBID("Foreground"));
      cursor->SetState(tb::WIDGET_STATE_DISABLED, false);
      cursor->SetIgnoreInput(false);
      handle->AddChild(cursor, tb::WIDGET_Z_TOP);
    }
  }
  if (tb::TBWidget* diagram = GetWidgetByID(tb::TBID("sequenceWidget")))
    diagram->InvalidateLayout(tb::INVALIDATE_LAYOUT_RECURSIVE);
}

void SingleFrame::UpdateCursorLine() {
  tb::TBWidget* slider = GetWidgetByID(tb::TBID("time_slider"));
  tb::TBWidget* handle = slider ? slider->GetFirstChild() : nullptr;
  tb::TBWidget* cursor = handle ? handle->GetFirstChild() : nullptr;
  tb::TBWidget* diagram = GetWidgetByID(tb::TBID("sequenceWidget"));
  if (!cursor || !diagram) return;
  const tb::PreferredSize handle_size = handle->GetPreferredSize();
  const int hw = handle_size.pref_w, hh = handle_size.pref_h;
  SetSidePadding("seqWidPad", hw / 2);
  // The slider overlaps the diagram's foot (negative spacing); the bars stand
  // clear above its track, and the cursor line reaches up over that gap too.
  const auto* box = GetWidgetByIDAndType<tb::TBLayout>(tb::TBID("SequenceBox"));
  const int overlap = box ? std::max(0, -box->GetSpacing()) : 0;
  const int slider_half = slider->GetPreferredSize().pref_h / 2;
  const int clearance = DpToPx(5);
  const int lift = overlap > 0 ? std::max(0, overlap - slider_half + clearance) : 0;
  if (tb::g_tb_skin)
    if (tb::TBSkinElement* pad = tb::g_tb_skin->GetSkinElement(tb::TBID("seqWidPad"))) pad->padding_bottom = lift;
  diagram->InvalidateLayout(tb::INVALIDATE_LAYOUT_RECURSIVE);
  const int gap = lift > 0 ? lift - (overlap - slider_half) : 0;
  const int sh = diagram->GetPreferredSize().pref_h + gap;
  const int p = DpToPx(1);
  cursor->SetRect(tb::TBRect(hw / 2 - (p - 1) / 2, hh / 2 - sh, p, sh));
}

void SingleFrame::UpdatePhaseIndicator() {
  auto* image = GetWidgetByIDAndType<ColorImageWidget>(tb::TBID("rxphase"));
  tb::TBWidget* group = GetWidgetByID(tb::TBID("rxphasegroup"));
  tb::TBWidget* label = GetWidgetByID(tb::TBID("frameid"));
  if (!image || !group) return;
  const Timeline& timeline = g_sim.timeline();
  if (timeline.numFrames() < 2) {
    group->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
    return;
  }
  if (frame_ < 0) {
    if (label) label->SetText("Σ");
    image->SetColor(tb::TBColor(255, 255, 255, 255));
    indicator_ink_ = IndicatorInk(image->GetColor());
  } else {
    double angle = 0.0;
    if (g_prefs.GetBool("Apply RX Phase", false, true)) {
      const std::complex<double> phase = timeline.framePhase(size_t(frame_));
      angle = std::atan2(phase.imag(), phase.real());
      if (angle < 0) angle += 2.0 * std::numbers::pi;
    }
    image->SetColor(tb::TBColor::FromPacked(getPhaseColor(angle, 1.0)));
    indicator_ink_ = IndicatorInk(image->GetColor());
    char text[32];
    std::snprintf(text, sizeof text, "%d°", int(angle * 180.0 / std::numbers::pi));
    if (label) label->SetText(text);
  }
  group->SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
}

void SingleFrame::updateTimeline() {
  const Timeline& timeline = g_sim.timeline();
  if (timeline.maxFrameTicks() == 0 || !valid_frameidx(timeline, frame_)) {
    if (tb::TBWidget* box = GetWidgetByID(tb::TBID("SequenceBox"))) box->DeleteAllChildren();
    if (tb::TBWidget* group = GetWidgetByID(tb::TBID("rxphasegroup"))) group->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
    return;
  }
  if (!GetWidgetByID(tb::TBID("sequenceWidget"))) BuildStrip();
  if (auto* diagram = GetWidgetByIDAndType<SeqWidget>(tb::TBID("sequenceWidget"))) {
    diagram->parseTimeline(g_sim, frame_, true);
    UpdateCursorLine();
  }
  UpdatePhaseIndicator();
  ApplyLabelPadding();
  PlaceChildren();
}

void SingleFrame::FollowTime() {
  // The main window keeps the marker's value; a panel shown on its own keeps it
  // itself. The same value set again would move the tick by its rounding.
  tb::TBWidgetValue* marker = tb::g_value_group.GetValue(tb::TBID("CTimeFrac"));
  const uint64_t longest = g_sim.timeline().maxFrameTicks();
  if (!marker || longest == 0) return;
  const double fraction = 10000.0 * static_cast<double>(g_sim.getTick()) / static_cast<double>(longest);
  if (std::fabs(marker->GetDouble() - fraction) > 1e-9 * 10000.0) marker->SetDouble(fraction);
}

void SingleFrame::OnProcess() {
  // Every time step refills the acquisitions; the strip does not depend on the
  // time, so acquisitions refilled because the time moved rebuild nothing.
  const bool acquisitions_alone =
      g_sim.has_changed({Simulation::ACQCACHE}) && !g_sim.has_changed({Simulation::CURTIME});
  if (g_sim.has_changed({Simulation::TIMELINE, Simulation::SPINTYPE}) || acquisitions_alone) {
    updateTimeline();
  } else if (skin_reloaded_) {
    ApplyLabelPadding();
    UpdateCursorLine();
    PlaceChildren();
  }
  skin_reloaded_ = false;
  if (g_sim.has_changed({Simulation::CURTIME, Simulation::TIMELINE, Simulation::SEQUENCE})) FollowTime();
  FollowDetails();
}

// The children learn of the new skin after this panel: the paddings that
// depend on their sizes are set again in the next process pass.
void SingleFrame::OnSkinChanged() { skin_reloaded_ = true; }

void SingleFrame::OnPaint(const tb::PaintProps& paint_props) {
  if (frame_ >= 0 || frame_ == kFillerFrame || !tb::g_renderer) return;
  const tb::TBRect r = GetPaddingRect();
  tb::TBColor line = paint_props.text_color;
  line.a = 128;
  tb::g_renderer->DrawRectFill(tb::TBRect(r.x, r.y, 1, r.h), line);
}

void SingleFrame::OnPaintChildren(const tb::PaintProps& paint_props) {
  const tb::TBWidget* group = GetWidgetByID(tb::TBID("rxphasegroup"));
  tb::PaintProps indicator_props = paint_props;
  indicator_props.text_color = indicator_ink_;
  int tx = 0, ty = 0;
  GetChildTranslation(tx, ty);
  tb::g_renderer->Translate(tx, ty);
  for (tb::TBWidget* child = GetFirstChild(); child; child = child->GetNext())
    child->InvokePaint(child == group ? indicator_props : paint_props);
  tb::g_renderer->Translate(-tx, -ty);
}

tb::PreferredSize SingleFrame::OnCalculatePreferredSize(const tb::SizeConstraints& constraints) {
  if (frame_ == kFillerFrame)
    for (tb::TBWidget* before = GetPrev(); before; before = before->GetPrev())
      if (auto* panel = before->SafeCastTo<SingleFrame>(); panel && panel->frame_ != kFillerFrame)
        return panel->GetPreferredSize(constraints);
  return tb::TBWidget::OnCalculatePreferredSize(constraints);
}

void SingleFrame::OnResized(int old_w, int old_h) {
  ApplyLabelPadding();
  tb::TBWidget::OnResized(old_w, old_h);
  PlaceChildren();
}

// The indicator keeps to the top right corner, 30 dp down, and the strip to
// the bottom edge at its preferred height, whatever size the panel takes.
void SingleFrame::PlaceChildren() {
  const tb::TBRect padding = GetPaddingRect();
  if (tb::TBWidget* group = GetWidgetByID(tb::TBID("rxphasegroup"))) {
    group->InvalidateLayout(tb::INVALIDATE_LAYOUT_RECURSIVE);
    group->SetRect(IndicatorRect());
    // The disc and its text keep to the group as first inflated: the disc at
    // its preferred size, the text over all of it.
    for (tb::TBWidget* child = group->GetFirstChild(); child; child = child->GetNext()) group->OnInflateChild(child);
  }
  if (tb::TBWidget* box = GetWidgetByID(tb::TBID("SequenceBox"))) {
    box->InvalidateLayout(tb::INVALIDATE_LAYOUT_RECURSIVE);
    const int h = std::min(padding.h, box->GetPreferredSize().pref_h);
    box->SetRect(tb::TBRect(padding.x, padding.y + padding.h - h, padding.w, h));
  }
}

// The main window's detail text floats over the panels' top right corner; the
// indicator steps down below it rather than cover it.
tb::TBRect SingleFrame::IndicatorRect() {
  const tb::TBRect padding = GetPaddingRect();
  tb::TBWidget* group = GetWidgetByID(tb::TBID("rxphasegroup"));
  const tb::PreferredSize size = group ? group->GetPreferredSize() : tb::PreferredSize();
  tb::TBRect rect(padding.x + padding.w - size.pref_w, padding.y + DpToPx(30), size.pref_w, size.pref_h);
  tb::TBWidget* root = GetParentRoot();
  tb::TBWidget* details = root ? root->GetWidgetByID(tb::TBID("sim_details")) : nullptr;
  if (!details || details == this || !details->GetVisibilityCombined()) return rect;
  int x = 0, y = 0;
  details->ConvertToRoot(x, y);
  ConvertFromRoot(x, y);
  const tb::TBRect text(x, y, details->GetRect().w, details->GetRect().h);
  if (rect.Intersects(text)) rect.y = text.y + text.h + DpToPx(4);
  return rect;
}

void SingleFrame::FollowDetails() {
  tb::TBWidget* group = GetWidgetByID(tb::TBID("rxphasegroup"));
  if (!group || group->GetVisibility() != tb::WIDGET_VISIBILITY_VISIBLE) return;
  const tb::TBRect wanted = IndicatorRect();
  if (wanted.y != group->GetRect().y) PlaceChildren();
}
