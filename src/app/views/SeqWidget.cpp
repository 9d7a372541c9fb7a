#include "app/views/SeqWidget.h"

#include <algorithm>
#include <string>

#include "foundation/debugx.h"
#include "sim/Simulation.h"
#include "tb/tb_layout.h"
#include "tb/tb_skin.h"

namespace {

constexpr const char* kTopLayoutText =
    "\nTBLayout\n\tid toplayout\n\tgravity all\n\taxis y\n\tsize available\n"
    "\tdistribution preferred\n\tdistribution-position bottom\n\tspacing 14\n";

bool isRfOrAcq(Channel code) { return CH_isRF(code) || CH_isACQ(code); }

std::string rowLabel(const Simulation& sim, const Timeline& timeline, Channel code) {
  if (sim.isStrictlyHomoNuc() || sim.isStrictlyHetNuc()) return "";
  if (!CH_isRF(code)) return timeline.getChannelLabel(code);
  const int index = CH_RFidx(code);
  std::string joined;
  for (unsigned spin = 0; spin < sim.getNumSpins(); ++spin) {
    if (static_cast<int>(sim.getSpinType(spin)) != index) continue;
    if (!joined.empty()) joined += ",";
    joined += sim.getSpinLabel(spin);
  }
  return joined.empty() ? "f" + std::to_string(index) : joined;
}

}  // namespace

SeqWidget::SeqWidget() {
  SetSkinBg(tb::TBIDC("sequenceWidget"), tb::WIDGET_INVOKE_INFO_NO_CALLBACKS);
  label_.SetTextAlign(tb::TB_TEXT_ALIGN_RIGHT);
  AddChild(&label_, tb::WIDGET_Z_TOP);
}

SeqWidget::~SeqWidget() {
  RemoveChild(&label_, tb::WIDGET_INVOKE_INFO_NO_CALLBACKS);
  RemoveFromParent();
}

void SeqWidget::addRfChannel(int n) {
  channels_.clear();
  channels_.insert(CH_RFnx(n));
  channels_.insert(CH_RFny(n));
  channels_.insert(CH_RFnz(n));
  if (n < 32) {
    channels_.insert(CH_ACQnxy(n, false));
    channels_.insert(CH_ACQnxy(n, true));
  }
}

void SeqWidget::addChannel(Channel ch) { channels_.insert(ch); }

bool SeqWidget::SetText(const char* text) {
  label_.SetText(text);
  label_.SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
  return true;
}

tb::TBRect SeqWidget::TBRectBottom(int x, int y, int w, int h) const {
  return tb::TBRect(x, GetRect().h - h - y, w, h);
}

void SeqWidget::OnResized(int old_w, int old_h) {
  tb::TBWidget::OnResized(old_w, old_h);
  int padding = 0;
  if (tb::g_tb_skin)
    if (const tb::TBSkinElement* box = tb::g_tb_skin->GetSkinElement(tb::TBIDC("SequenceBox")))
      padding = box->padding_left;
  label_.SetRect(tb::TBRect(-padding, 0, padding - kLabelGap, GetRect().h));
}

tb::PreferredSize SeqWidget::OnCalculatePreferredSize(const tb::SizeConstraints& constraints) {
  tb::PreferredSize size = tb::TBWidget::OnCalculatePreferredSize(constraints);
  for (tb::TBWidget* child = GetFirstChild(); child; child = child->GetNext()) {
    if (child->GetID() != tb::TBIDC("toplayout")) continue;
    const tb::PreferredSize rows = child->GetPreferredSize(constraints);
    size.min_h = std::max(size.min_h, rows.min_h);
    size.pref_h = std::max(size.pref_h, rows.pref_h);
    size.max_h = std::max(size.max_h, size.pref_h);
  }
  return size;
}

void SeqWidget::loadInto(tb::TBWidget& target, const char* layout_text) {
  if (tb::g_widgets_reader) tb::g_widgets_reader->LoadData(&target, layout_text);
}

void SeqWidget::parseTimeline(const Simulation& sim, int frame, bool rebuild) {
  frame_ = frame;
  bars_.clear();
  if (rebuild)
    rebuildRows(sim);
  else
    computeBars(sim);
}

void SeqWidget::rebuildRows(const Simulation& sim) {
  const Timeline& timeline = sim.timeline();
  channels_ = {CH_RFONLY};

  RemoveChild(&label_, tb::WIDGET_INVOKE_INFO_NO_CALLBACKS);
  DeleteAllChildren();
  AddChild(&label_, tb::WIDGET_Z_TOP);

  loadInto(*this, kTopLayoutText);
  auto* toplayout = GetWidgetByIDAndType<tb::TBLayout>(tb::TBIDC("toplayout"));
  if (!toplayout) return;
  if (frame_ == kNoFrame || timeline.numFrames() == 0) {
    loadInto(*toplayout, "TBTextField: text:\"?\"\n");
    return;
  }

  const bool acquisition_panel = frame_ < 0;
  const int acquisition = acquisition_panel ? -1 - frame_ : 0;
  std::set<int> shown_rf;
  int rows = 0;
  for (const Channel code : timeline.activeChannels()) {
    if (code == CH_RFONLY) continue;
    const bool rf_group = isRfOrAcq(code);
    if (rf_group && shown_rf.count(CH_RFidx(code))) continue;
    if (acquisition_panel && (!rf_group || CH_RFidx(code) != acquisition)) continue;
    addRow(sim, *toplayout, code);
    if (rf_group) shown_rf.insert(CH_RFidx(code));
    ++rows;
  }

  if (rows == 1 && timeline.numFrames() < 2)
    if (auto* first = toplayout->GetFirstChild() ? toplayout->GetFirstChild()->SafeCastTo<SeqWidget>() : nullptr) {
      tb::LayoutParams lp = first->GetLayoutParams() ? *first->GetLayoutParams() : tb::LayoutParams();
      const int height = tb::TBGetDimensionConverter().DpToPx(40);
      lp.min_h = lp.pref_h = lp.max_h = height;
      first->SetLayoutParams(lp);
    }

  if (frame_ >= 0 && static_cast<size_t>(frame_) >= timeline.numFrames()) {
    const std::string text = "TBEditField: text:\"UNKNOWN FRAME " + std::to_string(frame_) + "\n\"\n";
    loadInto(*toplayout, text.c_str());
    return;
  }
  if (acquisition_panel) return;
  if (timeline.frameTicks(static_cast<size_t>(frame_)) == 0) {
    loadInto(*toplayout, "TBEditField: text:\"EMPTY SEQUENCE\n\"\n");
    Invalidate();
    return;
  }
  computeBars(sim);
}

// The row is made in code, not from layout text: its label comes from
// sequences and imported pulse programs and must stay plain text.
void SeqWidget::addRow(const Simulation& sim, tb::TBWidget& toplayout, Channel code) {
  auto* row = new SeqWidget;
  row->SetID(tb::TBID(("CH_" + std::to_string(code)).c_str()));
  row->SetText(rowLabel(sim, sim.timeline(), code).c_str());
  if (isRfOrAcq(code))
    row->addRfChannel(CH_RFidx(code));
  else
    row->addChannel(code);
  tb::TBWidget* content = toplayout.GetContentRoot();
  content->AddChild(row, content->GetZInflate());
}

TB_WIDGET_FACTORY(SeqWidget, tb::TBValue::TYPE_NULL, tb::WIDGET_Z_TOP) {}
