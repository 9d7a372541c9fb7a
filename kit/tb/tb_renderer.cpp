#include "tb_renderer.h"

namespace tb {

TBRenderer* g_renderer = nullptr;

void TBRenderer::DrawRect(const TBRect& r, const TBColor& color) {
  if (r.IsEmpty()) return;
  DrawRectFill(TBRect(r.x, r.y, r.w, 1), color);
  DrawRectFill(TBRect(r.x, r.y + r.h - 1, r.w, 1), color);
  DrawRectFill(TBRect(r.x, r.y + 1, 1, r.h - 2), color);
  DrawRectFill(TBRect(r.x + r.w - 1, r.y + 1, 1, r.h - 2), color);
}

}  // namespace tb
