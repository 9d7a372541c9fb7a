// The value pass (bars from the timeline) and the painting of the diagram.
#include <algorithm>
#include <cmath>
#include <map>

#include "app/views/SeqWidget.h"
#include "app/views/VectorWidgetColumns.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "render/PhaseColor.h"
#include "sim/Propagation.h"
#include "sim/Simulation.h"
#include "tb/tb_renderer.h"
#include "tb/tb_skin.h"

namespace {

// Walks one channel's periods forward in time, so that the pass costs the
// number of periods rather than a walk from tick 0 at every step.
class PeriodCursor {
 public:
  PeriodCursor(const std::vector<Timeline::period>& periods, uint64_t total_ticks)
      : periods_(periods), total_(total_ticks) {}

  // The value at `tick` (never earlier than the last call's) and the ticks
  // until it ends; after the last period 0 until the timeline's end.
  double valueAt(uint64_t tick, uint64_t& remaining) {
    while (index_ < periods_.size() && period_start_ + periods_[index_].ticks <= tick) {
      period_start_ += periods_[index_].ticks;
      ++index_;
    }
    if (index_ < periods_.size()) {
      remaining = period_start_ + periods_[index_].ticks - tick;
      return periods_[index_].value;
    }
    remaining = total_ > tick ? total_ - tick : 0;
    return 0;
  }

 private:
  const std::vector<Timeline::period>& periods_;
  uint64_t total_;
  size_t index_ = 0;
  uint64_t period_start_ = 0;
};

const tb::TBColor kMarkerColor(200, 200, 200, 64);
const tb::TBColor kOtherChannelColor(120, 120, 120, 255);
const tb::TBColor kPositiveZColor(200, 200, 200, 255);
const tb::TBColor kNegativeZColor(104, 104, 104, 255);
const tb::TBColor kInvalidCover(128, 128, 128, 192);

}  // namespace

void SeqWidget::computeBars(const Simulation& sim) {
  const Timeline& timeline = sim.timeline();
  // Acquisition panels and unknown frames have no bars to compute.
  if (frame_ < 0 || static_cast<size_t>(frame_) >= timeline.numFrames()) {
    Invalidate();
    return;
  }
  if (!sim.isStoppedForLackOfMemory()) {
    try {
      collectBars(timeline);
    } catch (const std::bad_alloc&) {
      sim.stopForLackOfMemory(
          fmt("Not enough memory to draw the sequence's %zu periods; the sequence is not propagated.\n",
              countTimeCachePeriods(timeline)));
    }
  }
  for (tb::TBWidget* child = GetFirstChild(); child; child = child->GetNextDeep(this))
    if (auto* row = child->SafeCastTo<SeqWidget>()) row->parseTimeline(sim, frame_, false);
  valid_ = timeline.isValid();
  // A diagram the memory did not suffice for is shown whole as one that is not complete.
  if (sim.isStoppedForLackOfMemory())
    for (tb::TBWidget* widget = this; widget; widget = widget->GetNextDeep(this))
      if (auto* diagram = widget->SafeCastTo<SeqWidget>()) diagram->dropBars();
  Invalidate();
}

void SeqWidget::dropBars() {
  std::vector<ChannelVal>().swap(bars_);
  valid_ = false;
  Invalidate();
}

void SeqWidget::collectBars(const Timeline& timeline) {
  const size_t frame = static_cast<size_t>(frame_);
  const uint64_t total = timeline.totalTicks();
  std::map<Channel, PeriodCursor> cursors;
  for (const Channel code : channels_)
    if (const auto* periods = timeline.periodsOf(code)) cursors.emplace(code, PeriodCursor(*periods, total));

  const uint64_t frame_start = timeline.frameStart(frame);
  const uint64_t frame_end = timeline.frameEnd(frame);
  const double longest = static_cast<double>(timeline.maxFrameTicks());
  double row_max = 0.01;
  uint64_t tick = frame_start;
  std::map<Channel, double> values;
  while (tick < frame_end && !cursors.empty()) {
    uint64_t step = frame_end - tick;
    for (auto& [code, cursor] : cursors) {
      uint64_t remaining = 0;
      values[code] = cursor.valueAt(tick, remaining);
      step = std::min(step, remaining);
    }
    if (step == 0) {
      ++tick;
      continue;
    }
    double x = 0, y = 0, z = 0, sum_of_squares = 0;
    bool acquiring = false;
    tb::TBColor color;
    for (const auto& [code, value] : values) {
      sum_of_squares += value * value;
      if (CH_isRFx(code))
        x = value;
      else if (CH_isRFy(code))
        y = value;
      else if (CH_isRFz(code))
        z = value;
      else if (CH_isACQx(code) && value != 0) {
        x = value;
        acquiring = true;
      } else if (CH_isACQy(code) && value != 0) {
        y = value;
        acquiring = true;
      } else if (!CH_isACQ(code))
        color = code == CH_RFONLY ? kMarkerColor : kOtherChannelColor;
    }
    const double amplitude = std::sqrt(sum_of_squares);
    row_max = std::max(row_max, amplitude);
    if (x != 0 || y != 0)
      color = tb::TBColor::FromPacked(getPhaseColor(std::atan2(y, x), acquiring ? 0.5 : 1.0));
    else if (z != 0)
      color = z > 0 ? kPositiveZColor : kNegativeZColor;
    if (amplitude != 0)
      bars_.push_back(
          {static_cast<double>(tick - frame_start) / longest, static_cast<double>(step) / longest, amplitude, color});
    tick += step;
  }
  QVLOG(INFO2, "----\n");
  for (ChannelVal& bar : bars_) bar.height /= row_max;
}

void SeqWidget::OnPaint(const tb::PaintProps& paint_props) {
  if (!tb::g_renderer) return;
  const tb::TBDimensionConverter& dim = tb::TBGetDimensionConverter();
  const int width = GetRect().w;
  const int height = GetRect().h;
  const int base = dim.DpToPx(2);
  tb::g_renderer->DrawRectFill(TBRectBottom(0, 0, width, base), paint_props.text_color);

  int left = 0, right = 0;
  VectorWidgetColumns pending;
  auto flush = [&] {
    const VectorWidgetColumns::Mean mean = pending.take();
    const tb::TBRect rect = TBRectBottom(left, base, right - left, static_cast<int>(std::ceil(mean.height * height)));
    if (rect.w > 0 && rect.h > 0) tb::g_renderer->DrawRectFill(rect, mean.color);
    left = right;
  };
  for (const ChannelVal& bar : bars_) {
    const double x0 = bar.start * width;
    const double dx = bar.length * width;
    if (static_cast<int>(x0) > right) {
      if (pending.count() > 0) {
        ++right;
        flush();
      }
      left = static_cast<int>(x0);
    }
    pending.add(bar.height, bar.color);
    // Rounding must not pull a bar that ends on a pixel edge one pixel short.
    right = static_cast<int>(x0 + dx + 1e-9);
    if (right > left) flush();
  }
  // A short pulse at the very end of the frame still shows, one pixel wide.
  if (pending.count() > 0) {
    right = left + 1;
    flush();
  }

  if (!valid_) {
    const int below = dim.DpToPx(10);
    tb::g_renderer->DrawRectFill(TBRectBottom(0, -below, width, height + below), kInvalidCover);
  }
}
