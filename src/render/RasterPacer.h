#pragma once
// Software GL (llvmpipe) sets up a frame's triangles on the calling thread and
// rasterises them on its worker threads only once they are flushed. Handing them
// over in portions lets the workers draw the first portion while the rest is still
// being set up; the picture is the same, a hardware driver barely notices.
#include <cstddef>

class RasterPacer {
 public:
  // Triangles per portion: a DROPS view of every three-spin separation (some 31 000
  // triangles) goes in two, a single operator's droplets (some 10 000) in one.
  // Measured on llvmpipe, smaller portions cost more than they overlap.
  static constexpr size_t kPortion = 16384;

  explicit RasterPacer(size_t portion = kPortion) : _portion(portion) {}

  // Counts triangles just submitted; flushes once a portion is complete.
  void submitted(size_t triangles);
  // Flushes what was counted since the last flush, if anything.
  void finish();

  size_t flushes() const { return _flushes; }

 private:
  size_t _portion;
  size_t _pending = 0;
  size_t _flushes = 0;
};
