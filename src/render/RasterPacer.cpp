#include "render/RasterPacer.h"

#include "render/GLHeaders.h"

void RasterPacer::submitted(size_t triangles) {
  _pending += triangles;
  if (_pending >= _portion) finish();
}

void RasterPacer::finish() {
  if (_pending == 0) return;
  glFlush();
  _pending = 0;
  ++_flushes;
}
