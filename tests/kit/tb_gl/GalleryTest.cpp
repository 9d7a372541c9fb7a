// The skin gallery: every element of the program's skin in every state, and
// sample text in both fonts, at 96 and 192 DPI, written as PNG files under
// gallery/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GalleryPage.h"
#include "tb_skin.h"
#include "tb_widget_types.h"

using namespace tb;

namespace {

constexpr const char* kSampleSymbols = "τμπρ√°αβΦψ½•·åäöüÅÄÖÜΣ";

struct StateColumn {
  const char* name;
  uint32_t state;
};
constexpr StateColumn kStates[] = {
    {"normal", WIDGET_STATE_NONE},       {"hovered", WIDGET_STATE_HOVERED}, {"pressed", WIDGET_STATE_PRESSED},
    {"selected", WIDGET_STATE_SELECTED}, {"focused", WIDGET_STATE_FOCUSED}, {"disabled", WIDGET_STATE_DISABLED},
};

std::string AsciiGlyphs() {
  std::string text;
  for (char c = 32; c < 127; ++c) text += c;
  return text;
}

// Lays the sheet out in dp and paints it in pixels of the skin's DPI.
class GallerySheet {
 public:
  GallerySheet(TBFontFace* label_font, TBFontFace* mono_font)
      : label_(label_font), mono_(mono_font), dims_(*g_tb_skin->GetDimensionConverter()) {
    elements_ = g_tb_skin->GetElements();
    rows_per_column_ = int((elements_.size() + 1) / 2);
  }

  int Width() const { return Px(kMargin * 2 + kColumnWidth * 2 + kColumnGap); }
  int Height() const { return Px(kMargin * 2 + kRowHeight * (rows_per_column_ + 1) + kSampleHeight); }

  void Paint() {
    TBColor background(16, 20, 24);
    if (g_color_manager) g_color_manager->Get("Background", background);
    g_renderer->DrawRectFill(TBRect(0, 0, Width(), Height()), background);
    for (int column = 0; column < 2; ++column) PaintHeader(ColumnX(column));
    for (size_t i = 0; i < elements_.size(); ++i) {
      const int column = int(i) / rows_per_column_;
      const int row = int(i) % rows_per_column_ + 1;
      PaintRow(*elements_[i], ColumnX(column), kMargin + row * kRowHeight);
    }
    PaintSamples(kMargin + (rows_per_column_ + 1) * kRowHeight + 8);
  }

 private:
  static constexpr int kMargin = 12, kNameWidth = 196, kCellWidth = 96, kCellGap = 6;
  static constexpr int kRowHeight = 38, kCellHeight = 30, kColumnGap = 24, kSampleHeight = 110;
  static constexpr int kColumnWidth = kNameWidth + 6 * (kCellWidth + kCellGap);

  int Px(int dp) const { return dims_.DpToPx(dp); }
  int ColumnX(int column) const { return kMargin + column * (kColumnWidth + kColumnGap); }

  void Text(TBFontFace* font, int x_dp, int y_dp, const TBColor& color, const char* text) const {
    if (font) font->DrawString(Px(x_dp), Px(y_dp), color, text);
  }

  void PaintHeader(int x) const {
    const TBColor dim(150, 160, 172);
    Text(label_, x, kMargin + 8, dim, "element");
    for (size_t s = 0; s < std::size(kStates); ++s)
      Text(label_, x + kNameWidth + int(s) * (kCellWidth + kCellGap), kMargin + 8, dim, kStates[s].name);
  }

  void PaintRow(const TBSkinElement& element, int x, int y) const {
    g_renderer->DrawRectFill(TBRect(Px(x), Px(y + kRowHeight) - 1, Px(kColumnWidth - kCellGap), 1),
                             TBColor(255, 255, 255, 20));
    const int text_y = y + (kCellHeight - (label_ ? label_->GetHeight() * 96 / dims_.GetDstDPI() : 14)) / 2;
    Text(label_, x, text_y, g_tb_skin->GetDefaultTextColor(), element.name.c_str());
    for (size_t s = 0; s < std::size(kStates); ++s) {
      const TBRect cell(Px(x + kNameWidth + int(s) * (kCellWidth + kCellGap)), Px(y), Px(kCellWidth), Px(kCellHeight));
      PaintCell(element, kStates[s].state, cell);
    }
  }

  // Elements with a preferred size smaller than the cell are shown at that size.
  void PaintCell(const TBSkinElement& element, uint32_t state, const TBRect& cell) const {
    int w = cell.w, h = cell.h;
    if (element.pref_width > 0) w = std::min(w, element.pref_width);
    if (element.pref_height > 0) h = std::min(h, element.pref_height);
    const TBRect rect(cell.x + (cell.w - w) / 2, cell.y + (cell.h - h) / 2, w, h);
    g_tb_skin->PaintSkin(rect, element.id, state);
    const TBSkinLook& look = element.GetLook(state);
    if (look.has_text_color && label_ && w >= label_->GetStringWidth("Text"))
      label_->DrawString(rect.x + (rect.w - label_->GetStringWidth("Text")) / 2,
                         rect.y + (rect.h - label_->GetHeight()) / 2, look.text_color, "Text");
  }

  void PaintSamples(int y) const {
    const TBColor text = g_tb_skin->GetDefaultTextColor();
    const TBColor dim(150, 160, 172);
    const std::string ascii = AsciiGlyphs();
    const std::string lines[] = {ascii.substr(0, 48), ascii.substr(48), kSampleSymbols};
    const struct {
      TBFontFace* font;
      const char* name;
    } blocks[] = {{label_, "Roboto, 14 dp"}, {mono_, "RobotoMono, 14 dp"}};
    for (size_t b = 0; b < std::size(blocks); ++b) {
      const int x = kMargin + int(b) * (kColumnWidth + kColumnGap);
      Text(label_, x, y, dim, blocks[b].name);
      int line_y = y + 24;
      for (const std::string& line : lines) {
        Text(blocks[b].font, x, line_y, text, line.c_str());
        line_y += 22;
      }
    }
  }

  TBFontFace* label_;
  TBFontFace* mono_;
  const TBDimensionConverter& dims_;
  std::vector<const TBSkinElement*> elements_;
  int rows_per_column_ = 0;
};

using SkinGallery = tbgltest::GalleryPageTest;

TEST_P(SkinGallery, EveryElementInEveryStateAndBothFonts) {
  ASSERT_FALSE(g_tb_skin->GetElements().empty());
  TBFontFace* label = Font("Roboto", 14);
  TBFontFace* mono = Font("RobotoMono", 14);
  ASSERT_NE(label, nullptr) << "run scripts/setup to install the fonts";
  ASSERT_NE(mono, nullptr) << "run scripts/setup to install the fonts";
  label->RenderGlyphs((AsciiGlyphs() + kSampleSymbols).c_str());

  GallerySheet sheet(label, mono);
  WritePage("skin", sheet.Width(), sheet.Height(), [&] { sheet.Paint(); });
}

INSTANTIATE_TEST_SUITE_P(Dpi, SkinGallery, ::testing::Values(96, 192));

}  // namespace
