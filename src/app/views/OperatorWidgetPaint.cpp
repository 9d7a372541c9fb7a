// Matrix pictures, the droplet bitmap and font fitting of the operator view.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <glm/gtx/color_space.hpp>

#include "app/shell/tb2glm.h"
#include "app/views/OperatorWidget.h"
#include "app/views/OperatorWidgetCellText.h"
#include "foundation/debugx.h"
#include "render/PhaseColor.h"
#include "tb/tb_color.h"
#include "tb/tb_renderer.h"

namespace {

constexpr double kInvTwoPi = 0.15915494309189535;
constexpr int kCellMargin = 2;
constexpr int kSmallestFontSize = 5;
constexpr double kLeastTextContrast = 115.0;

tb::TBColor NamedBackground() {
  tb::TBColor color(0, 0, 0, 255);
  if (tb::g_color_manager) tb::g_color_manager->Get("Background", color);
  color.a = 255;
  return color;
}

void Fill(const tb::TBRect& rect, const tb::TBColor& color) {
  if (tb::g_renderer) tb::g_renderer->DrawRectFill(rect, color);
}

}  // namespace

tb::TBColor OperatorWidget::CellColor(const std::complex<double>& element, double scale) {
  return getVecColorCodea(element.real() * scale, element.imag() * scale);
}

tb::TBColor OperatorWidget::InverseTextColor(const tb::TBColor& cell) {
  const tb::TBColor inverse(255 - cell.r, 255 - cell.g, 255 - cell.b, 255);
  // Mid-tone cells have a mid-tone inverse: take black or white there instead.
  const auto luminance = [](const tb::TBColor& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; };
  if (std::abs(luminance(inverse) - luminance(cell)) >= kLeastTextContrast) return inverse;
  return luminance(cell) > 127.5 ? tb::TBColor(0, 0, 0, 255) : tb::TBColor(255, 255, 255, 255);
}

tb::TBColor OperatorWidget::ValuesOnlyTextColor(const tb::TBColor& background, const tb::TBColor& cell) {
  const float bg_value = glm::hsvColor(glm::vec3(tb2glm(background))).z;
  glm::vec3 hsv = glm::hsvColor(glm::vec3(tb2glm(cell)));
  hsv.z = bg_value < 0.65f ? 1.0f : bg_value - 0.45f;
  if (bg_value < 0.4f) hsv.y = 0.6f;
  return tb2glm(glm::rgbColor(hsv));
}

void OperatorWidget::OnPaint(const tb::PaintProps& paint_props) {
  switch (mode_) {
    case COLORED:
      PaintMatrix(true, false, paint_props);
      break;
    case COLOR_VALUES:
      PaintMatrix(true, true, paint_props);
      break;
    case MONOCHROME:
    case VALUES_ONLY:
      PaintMatrix(false, true, paint_props);
      break;
    case DROPS:
      if (tb::g_renderer && field_.getTarget()) {
        const int w = GetRect().w, h = GetRect().h;
        // Where tool windows' views lie over this one, its image would be painted for nothing.
        PaintUncovered(tb::TBRect(0, 0, w, h), paint_props, [&] {
          tb::g_renderer->DrawBitmap(tb::TBRect(0, 0, w, h), tb::TBRect(0, h, w, -h), field_.getTarget());
        });
      }
      break;
    default:
      break;
  }
}

bool OperatorWidget::PaintsOpaque() { return mode_ == DROPS && drop_map_ && field_.targetIsOpaque(); }

void OperatorWidget::PaintMatrix(bool colored, bool values, const tb::PaintProps& paint_props) {
  const double text_scale = GetID() == tb::TBID("Hamiltonian/2π") ? kInvTwoPi : 1.0;
  const tb::TBColor background = NamedBackground();
  tb::TBFontFace* face = tb::g_font_manager ? tb::g_font_manager->GetFontFace(font_) : nullptr;
  if (!face) {
    // Once per view: a paint every frame must not flood the log.
    if (!no_font_reported_) QVLOG(WARN, "ERROR NO FONT\n");
    no_font_reported_ = true;
    return;
  }
  const int d = std::max(1, face->GetStringWidth(".") / 3);
  const tb::TBRect r = GetPaddingRect();
  const long n = op_.rows(), m = op_.cols();
  std::vector<MatrixCellText> texts;
  if (values && n > 0 && m > 0) {
    texts.reserve(size_t(n * m));
    for (long i = 0; i < n; ++i)
      for (long j = 0; j < m; ++j) texts.push_back(FormatMatrixCell(op_(i, j) * text_scale));
    face = FaceFittingWidth(face, texts, r.w / int(m) - 2 * kCellMargin);
  }
  const int fh = face->GetHeight();
  for (long i = 0; i < n; ++i) {
    for (long j = 0; j < m; ++j) {
      const int y0 = int(float(r.y) + float(i) * float(r.h) / float(n));
      const int y1 = int(float(r.y) + float(i + 1) * float(r.h) / float(n));
      const int x0 = int(float(r.x) + float(j) * float(r.w) / float(m));
      const int x1 = int(float(r.x) + float(j + 1) * float(r.w) / float(m));
      const std::complex<double> element = op_(i, j);
      const tb::TBColor cell = CellColor(element, color_scale_);
      Fill(tb::TBRect(x0, y0, x1 - x0, y1 - y0), colored ? cell : background);
      if (!values) continue;
      tb::TBColor ink;
      if (mode_ == MONOCHROME)
        ink = paint_props.text_color;
      else if (colored)
        ink = InverseTextColor(cell);
      else
        ink = ValuesOnlyTextColor(background, cell);
      const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
      if (std::hypot(element.real(), element.imag()) < kShownMagnitude) {
        Fill(tb::TBRect(cx - d / 2, cy - d / 2, d, d), ink);
        continue;
      }
      const MatrixCellText& text = texts[size_t(i * m + j)];
      if (!text.real.empty())
        face->DrawString(x0 + ((x1 - x0) - face->GetStringWidth(text.real.c_str())) / 2, cy - fh, ink,
                         text.real.c_str());
      if (!text.imag.empty())
        face->DrawString(x0 + ((x1 - x0) - face->GetStringWidth(text.imag.c_str())) / 2, cy, ink, text.imag.c_str());
    }
  }
  if (!values) return;
  const tb::TBColor ink = paint_props.text_color;
  Fill(tb::TBRect(r.x, r.y, 1, r.h), ink);
  Fill(tb::TBRect(r.x, r.y, 20, 1), ink);
  Fill(tb::TBRect(r.x, r.y + r.h - 1, 20, 1), ink);
  Fill(tb::TBRect(r.x + r.w - 1, r.y, 1, r.h), ink);
  Fill(tb::TBRect(r.x + r.w - 21, r.y, 20, 1), ink);
  Fill(tb::TBRect(r.x + r.w - 21, r.y + r.h - 1, 20, 1), ink);
}

tb::TBFontFace* OperatorWidget::FaceFittingWidth(tb::TBFontFace* face, const std::vector<MatrixCellText>& texts,
                                                 int width) const {
  auto widest = [&texts](tb::TBFontFace& candidate) {
    int widest_text = 0;
    for (const MatrixCellText& text : texts)
      widest_text = std::max(
          {widest_text, candidate.GetStringWidth(text.real.c_str()), candidate.GetStringWidth(text.imag.c_str())});
    return widest_text;
  };
  for (int size = font_.GetSize() - 1; size >= kSmallestFontSize && widest(*face) > width; --size) {
    tb::TBFontDescription smaller = font_;
    smaller.SetSize(size);
    tb::TBFontFace* candidate = tb::g_font_manager->CreateFontFace(smaller);
    if (!candidate) break;
    face = candidate;
  }
  return face;
}

void OperatorWidget::OnResized(int old_w, int old_h) {
  const int w = GetRect().w, h = GetRect().h;
  int cell = op_.rows() ? std::abs(h) / int(op_.rows()) : 10;
  if (op_.cols()) cell = std::min(cell, std::abs(w) / int(op_.cols()));
  if (tb::g_font_manager) {
    for (int size = 5; size <= 62; ++size) {
      tb::TBFontDescription candidate = font_;
      candidate.SetSize(size);
      tb::TBFontFace* face = tb::g_font_manager->CreateFontFace(candidate);
      if (!face) break;
      if (face->GetHeight() * 2.6 > cell || size == 62) {
        font_ = candidate;
        break;
      }
    }
  }
  // Only droplets use the scene's GL targets; entering DROPS refits the view.
  if (mode_ == DROPS && (w != field_.getWidth() || h != field_.getHeight() || !field_.getTarget()))
    field_.resizeGL(w, h);
  ChooseSkinForMode();
  tb::TBWidget::OnResized(old_w, old_h);
}
