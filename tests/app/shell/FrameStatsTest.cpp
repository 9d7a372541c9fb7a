#include <gtest/gtest.h>

#include "app/shell/FrameStats.h"

namespace {

// A period opened at `start` with `frames` frames, the last at start + length.
FrameStats PeriodOf(int frames, double start, double length, double paint_ms = 0) {
  FrameStats stats;
  stats.CountFrame(start, 0);  // the first frame after a clock reading above 1000 closes a period
  for (int i = 1; i < frames; ++i) stats.CountFrame(start + 1, paint_ms);
  stats.CountFrame(start + length, paint_ms);
  return stats;
}

}  // namespace

TEST(FrameStats, FirstFrameClosesAPeriodWithRateZero) {
  FrameStats stats;
  stats.CountFrame(5000, 2);
  EXPECT_EQ(stats.Fps(), 0);
  EXPECT_EQ(stats.Total(), 1u);
  EXPECT_DOUBLE_EQ(stats.Dms(), 2);
}

TEST(FrameStats, RateIsTruncatedFramesPerSecond) {
  struct Case {
    int frames;
    double length_ms;
    int fps;
  };
  for (const Case& c : {Case{120, 2000, 60}, Case{59, 1500, 39}, Case{11, 1001, 10}}) {
    const FrameStats stats = PeriodOf(c.frames, 5000, c.length_ms);
    EXPECT_EQ(stats.Fps(), c.fps) << c.frames << " frames over " << c.length_ms;
    EXPECT_EQ(stats.Total(), uint32_t(c.frames + 1));
  }
}

TEST(FrameStats, PeriodStaysOpenUpToOneSecond) {
  FrameStats stats = PeriodOf(10, 5000, 1000, 3);
  EXPECT_EQ(stats.Fps(), 0);  // exactly 1000 ms does not close it
  stats.CountFrame(6000.5, 3);
  EXPECT_EQ(stats.Fps(), 10);  // 11 frames over 1000.5 ms
  EXPECT_DOUBLE_EQ(stats.Dms(), 3);
}
