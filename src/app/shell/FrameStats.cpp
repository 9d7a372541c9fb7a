#include "app/shell/FrameStats.h"

void FrameStats::CountFrame(double now_ms, double paint_ms) {
  paint_time_ += paint_ms;
  ++frame_counter_;
  ++frame_counter_total_;
  if (now_ms > frame_counter_reset_time_ + kPeriodMs) {
    fps_ = int(double(frame_counter_) / (now_ms - frame_counter_reset_time_) * 1000.0);
    dms_ = paint_time_ / frame_counter_;
    paint_time_ = 0;
    frame_counter_reset_time_ = now_ms;
    frame_counter_ = 0;
  }
}
