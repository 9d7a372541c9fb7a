#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "render/RasterPacer.h"

// Triangles go to the rasteriser in whole portions, the rest when the pass ends,
// and a pass that drew nothing flushes nothing.
TEST(RasterPacerTest, FlushesOncePerCompletePortionAndTheRestAtTheEnd) {
  QV_REQUIRE_GL();
  RasterPacer pacer(1000);
  pacer.finish();
  EXPECT_EQ(pacer.flushes(), 0u);
  pacer.submitted(600);
  EXPECT_EQ(pacer.flushes(), 0u);
  pacer.submitted(400);
  EXPECT_EQ(pacer.flushes(), 1u);
  pacer.submitted(0);
  pacer.submitted(2500);  // one draw larger than a portion is one flush
  EXPECT_EQ(pacer.flushes(), 2u);
  pacer.submitted(1);
  pacer.finish();
  pacer.finish();
  EXPECT_EQ(pacer.flushes(), 3u);
}
