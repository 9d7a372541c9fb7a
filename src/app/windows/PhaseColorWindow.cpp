#include "app/windows/PhaseColorWindow.h"

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/color_space.hpp>
#include <glm/gtx/string_cast.hpp>

#include "app/shell/tb2glm.h"
#include "app/windows/EventString.h"
#include "foundation/debugx.h"
#include "render/PhaseColor.h"
#include "tb/tb_menu_window.h"
#include "tb/tb_skin.h"

namespace {

constexpr const char* kPhaseColorLayout =
    "WindowInfo: size: 120 120\n"
    "TBWidget: id:event_capture, is-focusable:1\n";

constexpr int kPickerCells = 20;
constexpr int kMaxWheelCells = 200;
constexpr double kRingInner = 0.7;
constexpr double kRingOuter = 1.0;
constexpr double kRingRamp = 0.02;
constexpr int kFirstLabelSize = 11;
constexpr int kLabelSizeLimit = 42;

uint32_t WindowIdentifier(bool picker, PhaseColorWindow::ColorScheme scheme) {
  return tb::TBGetHash("PhaseColorWindow") + (picker ? 1u : 0u) + 5u * uint32_t(scheme);
}

// The wheel packs colours as A<<24 | R<<16 | G<<8 | B.
tb::TBColor Unpacked(uint32_t packed) {
  return tb::TBColor(int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF), int(packed & 0xFF), int(packed >> 24));
}

// Brightness of the wheel ring at radius r: dark at both edges of the ring.
double RingBrightness(double r) {
  if (r < kRingInner + kRingRamp) r = (r - kRingInner) / kRingRamp * r;
  if (r > kRingOuter - kRingRamp) r = (kRingOuter - r) / kRingRamp * r;
  return r;
}

}  // namespace

tb::TBColor PhaseColorWindow::XYColor(float x, float y) {
  constexpr float d = 0.01f;
  constexpr float e = 0.5f - 1.5f * d;
  constexpr float half_pi = 1.5707964f;
  const glm::vec3 c = tb2glm(Unpacked(getPhaseColor(2.0 * M_PI * double(x), 1.0)));
  auto sin2 = [](float a) { return std::sin(a) * std::sin(a); };
  glm::vec3 rgb;
  if (y < d)
    rgb = glm::vec3(0.f);
  else if (double(y) < 0.5 - double(d) / 2)
    rgb = c * sin2(half_pi * (y - d) / e);
  else if (double(y) < 0.5 + double(d) / 2)
    rgb = c;
  else if (y < 1.f - d)
    rgb = glm::vec3(1.f) - (glm::vec3(1.f) - c) * sin2(half_pi * (1.f - (y - 0.5f - d / 2) / e));
  else
    rgb = glm::vec3(1.f);
  return tb2glm(rgb);
}

PhaseColorWindow::PhaseColorWindow(tb::TBWidget* target, bool picker, ColorScheme scheme)
    : Window(target, kToolWindowSettings | (picker ? kModalFlag : 0)), scheme_(scheme) {
  SetID(tb::TBID(WindowIdentifier(picker, scheme)));
  tb::TBNode node;
  LoadResourceData(kPhaseColorLayout, node);
  FinalizeSetup(node);
  if (scheme_ != PHASE_WHEEL) {
    AddLabelSet("Color Map", "blah", {"", "", "", ""});
  } else {
    AddLabelSet("Pulse Phase [Cart.]", "pulse_cart", {"x", "y", "-x", "-y"});
    AddLabelSet("Pulse Phase [Deg.]", "pulse_deg", {"0°", "90°", "180°", "270°"});
    AddLabelSet("Pulse Phase [rad.]", "pulse_rad", {"0", "π/2", "π", "3π/2"});
    AddLabelSet("Droplet Phase φ [Deg.]", "droplet_deg", {"0°", "90°", "180°", "270°"});
    AddLabelSet("Droplet Phase φ [rad.]", "droplet_rad", {"0", "π/2", "π", "3π/2"});
    AddLabelSet("Phase Factor exp(iφ)]", "factor_phi", {"1", "i", "-1", "-i"});
  }
  current_label_set_ = 0;
}

PhaseColorWindow::~PhaseColorWindow() = default;

void PhaseColorWindow::AddLabelSet(const char* text, const char* id, LabelSet labels) {
  label_set_source_.AddItem(new tb::TBGenericStringItem(text, tb::TBID(id), tb::TBValue(),
                                                        tb::TBIDC(tb::TBGenericStringItem::DEFAULT_IMAGE)));
  label_sets_.push_back(std::move(labels));
}

void PhaseColorWindow::SquareWindow() {
  const tb::TBRect r = GetRect();
  const int side = std::min(r.w, r.h);
  SetRect(tb::TBRect(r.x, r.y, side, side + GetTitleHeight()));
}

void PhaseColorWindow::BuildCells() {
  cells_.clear();
  const tb::TBRect p = GetPaddingRect();
  const int n = scheme_ == HUE_LIGHTNESS ? kPickerCells : std::min(p.w, kMaxWheelCells);
  if (n <= 0) return;
  const double pitch = double(p.w) / n;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int x0 = int(p.x + i * pitch), x1 = int(p.x + (i + 1) * pitch);
      const int y0 = int(p.y + j * pitch), y1 = int(p.y + (j + 1) * pitch);
      tb::TBColor color;
      if (scheme_ == PHASE_WHEEL) {
        const double u = 2.0 * (i - n / 2.0) / n;
        const double v = 2.0 * (n / 2.0 - j) / n;
        const double r = std::sqrt(u * u + v * v);
        if (r < kRingInner || r > kRingOuter) continue;
        color = Unpacked(getPhaseColor(std::atan2(v, u), RingBrightness(r)));
      } else {
        color = XYColor(float(i) / float(n), float(j) / float(n));
      }
      cells_.emplace_back(tb::TBRect(x0, y0, x1 - x0, y1 - y0), color);
    }
}

void PhaseColorWindow::ChooseLabelFont() {
  const int limit = GetPaddingRect().w / 6;
  tb::TBFontDescription desc;
  desc.SetID(tb::TBIDC("Roboto"));
  for (int size = kFirstLabelSize; size < kLabelSizeLimit; ++size) {
    desc.SetSize(size);
    tb::TBFontFace* face = tb::g_font_manager->HasFontFace(desc) ? tb::g_font_manager->GetFontFace(desc)
                                                                 : tb::g_font_manager->CreateFontFace(desc);
    if (!face || face->GetHeight() > limit) break;
  }
  label_font_ = desc;
}

void PhaseColorWindow::OnResized(int old_w, int old_h) {
  SquareWindow();
  BuildCells();
  if (tb::g_font_manager) ChooseLabelFont();
  Window::OnResized(old_w, old_h);
}

void PhaseColorWindow::OnPaint(const tb::PaintProps& paint_props) {
  for (const auto& [rect, color] : cells_) tb::g_tb_skin->PaintRectFill(rect, color);
  if (scheme_ == PHASE_WHEEL && !label_sets_.empty()) {
    tb::TBFontFace* face = tb::g_font_manager->GetFontFace(label_font_);
    if (face) {
      const tb::TBRect p = GetPaddingRect();
      const int w = p.w, h = face->GetHeight();
      const tb::TBPoint anchors[4] = {{int(0.72 * w), int(0.5 * w)},
                                      {int(0.5 * w), int(0.25 * w)},
                                      {int(0.28 * w), int(0.5 * w)},
                                      {int(0.5 * w), int(0.75 * w)}};
      const LabelSet& labels = GetLabels();
      for (size_t k = 0; k < labels.size(); ++k) {
        const int width = face->GetStringWidth(labels[k].c_str());
        face->DrawString(anchors[k].x + p.x - width / 2, anchors[k].y + p.y - h / 2, paint_props.text_color,
                         labels[k].c_str());
      }
    }
  }
  Window::OnPaint(paint_props);
}

bool PhaseColorWindow::ReportCellAt(const tb::TBWidgetEvent& ev) {
  int x = ev.target_x, y = ev.target_y;
  if (ev.target && ev.target != this) {
    ev.target->ConvertToRoot(x, y);
    ConvertFromRoot(x, y);
  }
  if (y <= GetTitleHeight()) return Window::OnEvent(ev);
  const auto cell =
      std::find_if(cells_.begin(), cells_.end(), [x, y](const auto& c) { return c.first.Contains(tb::TBPoint(x, y)); });
  if (cell == cells_.end()) return Window::OnEvent(ev);
  color_ = cell->second;
  const bool click = ev.type == tb::EVENT_TYPE_CLICK;
  QVLOG(INFO2, "PhaseColorWindow click?", click ? 1 : 0, ", color=", color_,
        " hsv=", glm::to_string(glm::hsvColor(glm::vec3(tb2glm(color_)))), "\n");
  tb::TBWidgetEvent changed(tb::EVENT_TYPE_CHANGED);
  changed.ref_id = click ? tb::TBIDC("color-changed-final") : tb::TBIDC("color-changed");
  InvokeEvent(changed);
  return true;
}

void PhaseColorWindow::ShowSchemeMenu(const tb::TBWidgetEvent& ev) {
  int x = ev.target_x, y = ev.target_y;
  tb::TBWidget* from = ev.target ? ev.target : this;
  from->ConvertToRoot(x, y);
  auto* menu = new tb::TBMenuWindow(from, tb::TBIDC("scheme_menu"));
  menu->Show(&label_set_source_, tb::TBPopupAlignment(tb::TBPoint(x, y), tb::TB_ALIGN_BOTTOM), -1);
}

bool PhaseColorWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  const bool drag = ev.type == tb::EVENT_TYPE_POINTER_MOVE && ev.ref_id == tb::TBIDC("POINTER_DOWN");
  if (ev.type == tb::EVENT_TYPE_CLICK && ev.target && ev.target->GetID() == tb::TBIDC("scheme_menu")) {
    for (int i = 0; i < label_set_source_.GetNumItems(); ++i)
      if (label_set_source_.GetItemID(i) == ev.ref_id) current_label_set_ = i;
    current_label_set_ %= int(label_sets_.size());
    return true;
  }
  if (ev.type == tb::EVENT_TYPE_CLICK || drag) return ReportCellAt(ev);
  if (ev.type == tb::EVENT_TYPE_CONTEXT_MENU) {
    ShowSchemeMenu(ev);
    return true;
  }
  return Window::OnEvent(ev);
}
