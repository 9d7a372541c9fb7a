// Frame counting and the frames-per-second measure over periods of a second.
#pragma once
#include <cstdint>

class FrameStats {
 public:
  static constexpr double kPeriodMs = 1000;

  // Counts one rendered frame at clock `now_ms` that took `paint_ms`; closes
  // the period when more than a second has passed since it began.
  void CountFrame(double now_ms, double paint_ms);

  uint32_t Total() const { return frame_counter_total_; }
  int Fps() const { return fps_; }
  // Paint time per frame of the last closed period.
  double Dms() const { return dms_; }

 private:
  uint32_t frame_counter_total_ = 0;
  uint32_t frame_counter_ = 0;
  double frame_counter_reset_time_ = 0;
  int fps_ = 0;
  double paint_time_ = 0;
  double dms_ = 0;
};
