// A small square window painted cell by cell with colours: the legend of the
// phase colour wheel (a ring with four phase labels whose wording a context
// menu chooses) or the modal colour picker (a hue by lightness grid). Dragging
// over the cells reports CHANGED "color-changed" to the target, a click
// "color-changed-final"; the receiver reads GetColor().
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/windows/Window.h"
#include "tb/tb_font.h"
#include "tb/tb_select_item.h"

class PhaseColorWindow : public Window {
 public:
  TBOBJECT_SUBCLASS(PhaseColorWindow, Window);

  enum ColorScheme { PHASE_WHEEL = 0, HUE_LIGHTNESS = 1 };
  using LabelSet = std::array<std::string, 4>;

  PhaseColorWindow(tb::TBWidget* target, bool picker, ColorScheme scheme);
  ~PhaseColorWindow() override;

  // Stored only; the colour is not drawn.
  void SetColor(const tb::TBColor& color) { color_ = color; }
  const tb::TBColor& GetColor() const { return color_; }

  ColorScheme GetScheme() const { return scheme_; }
  int GetCurrentLabelSet() const { return current_label_set_; }
  const LabelSet& GetLabels() const { return label_sets_.at(size_t(current_label_set_)); }
  const std::vector<std::pair<tb::TBRect, tb::TBColor>>& GetCells() const { return cells_; }
  const tb::TBFontDescription& GetLabelFont() const { return label_font_; }

  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  void OnPaint(const tb::PaintProps& paint_props) override;
  void OnResized(int old_w, int old_h) override;

  // The picker's colour at hue fraction x and lightness position y (0 black, 1 white).
  static tb::TBColor XYColor(float x, float y);

 private:
  void SquareWindow();
  void BuildCells();
  void ChooseLabelFont();
  void AddLabelSet(const char* text, const char* id, LabelSet labels);
  bool ReportCellAt(const tb::TBWidgetEvent& ev);
  void ShowSchemeMenu(const tb::TBWidgetEvent& ev);

  std::vector<std::pair<tb::TBRect, tb::TBColor>> cells_;
  tb::TBColor color_{0, 0, 0, 255};
  ColorScheme scheme_;
  tb::TBGenericStringItemSource label_set_source_;
  std::vector<LabelSet> label_sets_;
  tb::TBFontDescription label_font_;
  int current_label_set_ = 0;
};
