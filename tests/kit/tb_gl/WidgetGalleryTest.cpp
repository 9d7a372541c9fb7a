// The widget gallery: each standard widget normal, hovered, pressed, focused
// and disabled, painted by the real renderer and skin at 96 and 192 DPI and
// written as PNG files under gallery/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GLTestWindow.h"
#include "tb_button.h"
#include "tb_core.h"
#include "tb_font_freetype.h"
#include "tb_image_widget.h"
#include "tb_message_window.h"
#include "tb_widgets_reader.h"
#include "support/ReferenceImage.h"
#include "tb_renderer_gl.h"
#include "tb_scroll_container.h"
#include "tb_section.h"
#include "tb_separator.h"
#include "tb_skin.h"
#include "tb_slider.h"
#include "tb_system.h"
#include "tb_text_field.h"
#include "tb_window.h"

using namespace tb;

namespace {

struct WidgetStateColumn {
  const char* name;
  WIDGET_STATE state;
};
constexpr WidgetStateColumn kWidgetStates[] = {
    {"normal", WIDGET_STATE_NONE},     {"hovered", WIDGET_STATE_HOVERED},   {"pressed", WIDGET_STATE_PRESSED},
    {"focused", WIDGET_STATE_FOCUSED}, {"disabled", WIDGET_STATE_DISABLED},
};

// One gallery row: makes the widget of a cell and names the part that shows
// the state. Widgets that do not fill their cell show at their preferred size.
struct Row {
  const char* name;
  int height_dp;
  std::function<TBWidget*(TBWidget** state_part)> make;
  bool fill = false;
};

TBFontDescription FontDesc(const char* name, int size) {
  TBFontDescription desc;
  desc.SetID(TBID(name));
  desc.SetSize(size);
  return desc;
}

template <class T>
T* Named(T* widget, const char* text) {
  widget->SetText(text);
  return widget;
}

std::vector<Row> Rows() {
  return {
      {"TBButton", 36, [](TBWidget** part) { return *part = Named(new TBButton(), "Apply"); }},
      {"TBButton.flat", 36,
       [](TBWidget** part) {
         auto* b = Named(new TBButton(), "Cancel");
         b->SetSkinBg(TBIDC("TBButton.flat"));
         return *part = b;
       }},
      {"toggle on", 36,
       [](TBWidget** part) {
         auto* b = Named(new TBButton(), "Polar");
         b->SetToggleMode(true);
         b->SetValue(1);
         return *part = b;
       }},
      {"TBCheckBox", 36, [](TBWidget** part) { return *part = new TBCheckBox(); }},
      {"TBCheckBox checked", 36,
       [](TBWidget** part) {
         auto* c = new TBCheckBox();
         c->SetValue(1);
         return *part = c;
       }},
      {"TBClickLabel", 36,
       [](TBWidget** part) {
         auto* label = Named(new TBClickLabel(), "Show axes");
         auto* box = new TBCheckBox();
         label->GetContentRoot()->AddChild(box);
         *part = box;
         return label;
       }},
      {"TBTextField", 36, [](TBWidget** part) { return *part = Named(new TBTextField(), "Offset ½ √2"); }},
      {"TBSlider", 36,
       [](TBWidget** part) {
         auto* s = new TBSlider();
         s->SetLimits(0, 100);
         s->SetValueDouble(40);
         *part = s->GetHandle();
         return s;
       },
       true},
      {"TBSection closed", 36,
       [](TBWidget** part) {
         auto* s = Named(new TBSection(), "Colors");
         *part = s->GetHeader();
         return s;
       },
       true},
      {"TBSection open", 64,
       [](TBWidget** part) {
         auto* s = Named(new TBSection(), "Display");
         s->GetContentRoot()->AddChild(Named(new TBTextField(), "row"));
         s->SetValue(1);
         *part = s->GetHeader();
         return s;
       },
       true},
      {"TBSeparator", 36,
       [](TBWidget** part) {
         auto* holder = new TBLayout(AXIS_Y);
         holder->SetLayoutSize(LAYOUT_SIZE_AVAILABLE);
         holder->AddChild(*part = new TBSeparator());
         return holder;
       },
       true},
      {"TBScrollContainer", 80,
       [](TBWidget** part) {
         auto* sc = new TBScrollContainer();
         sc->SetScrollMode(SCROLL_MODE_Y_AUTO);
         auto* column = new TBLayout(AXIS_Y);
         column->SetLayoutPosition(LAYOUT_POSITION_LEFT_TOP);
         for (const char* text : {"Density Op.", "Hamiltonian", "Propagator", "Observable", "Pulse"})
           column->AddChild(Named(new TBTextField(), text));
         sc->GetContentRoot()->AddChild(column);
         *part = sc->GetScrollBarY()->GetThumb();
         return sc;
       },
       true},
      {"TBImageWidget", 36,
       [](TBWidget** part) {
         auto* image = new TBImageWidget();
         image->SetImage("x/resources/skin/PlayControlIcons/Icon_play.png");
         image->SetAdaptTextColor(true);
         return *part = image;
       }},
      {"TBWindow", 90,
       [](TBWidget** part) {
         auto* w = Named(new TBWindow(), "Tool");
         w->AddChild(Named(new TBTextField(), "content"));
         *part = w->GetCloseButton();
         return w;
       },
       true},
  };
}

class WidgetGalleryTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    renderer = std::make_unique<TBRendererGL>();
    tb_core_init(renderer.get());
    register_freetype_font_renderer();
    g_font_manager->AddFontInfo("x/resources/font/Roboto.ttf", "Roboto");
    g_font_manager->AddFontInfo("x/resources/font/RobotoMono-Regular.ttf", "RobotoMono");
  }
  void TearDown() override {
    if (!testsupport::HaveHiddenGLContext()) return;
    root.reset();
    tb_core_shutdown();
    g_renderer = nullptr;
    renderer.reset();
    TBSystem::SetDPI(96);
    EXPECT_TRUE(testsupport::DrainGLErrors());
  }
  std::unique_ptr<TBRendererGL> renderer;
  std::unique_ptr<TBWidget> root;
};

TEST_P(WidgetGalleryTest, WritesEveryWidgetInEveryState) {
  const int dpi = GetParam();
  TBSystem::SetDPI(dpi);
  ASSERT_TRUE(g_tb_skin->Load("x/resources/skin/skin.tb.txt"));
  const TBDimensionConverter& dims = *g_tb_skin->GetDimensionConverter();
  TBColor foreground(230, 233, 238), background(16, 20, 24);
  g_color_manager->Get("Foreground", foreground);
  g_color_manager->Get("Background", background);
  g_tb_skin->SetDefaultTextColor(foreground);
  const TBFontDescription font = FontDesc("Roboto", dims.DpToPx(14));
  g_font_manager->SetDefaultFontDescription(font);
  TBFontFace* label = g_font_manager->CreateFontFace(font);
  ASSERT_NE(label, nullptr) << "run scripts/setup to install the fonts";

  constexpr int kMargin = 12, kNameWidth = 150, kCellWidth = 150, kGap = 10, kHeader = 28;
  const std::vector<Row> rows = Rows();
  int height_dp = kMargin * 2 + kHeader;
  for (const Row& row : rows) height_dp += row.height_dp + kGap;
  const int width = dims.DpToPx(kMargin * 2 + kNameWidth + int(std::size(kWidgetStates)) * (kCellWidth + kGap));
  const int height = dims.DpToPx(height_dp);

  root = std::make_unique<TBWidget>();
  root->SetRect(TBRect(0, 0, width, height));
  int y = kMargin + kHeader;
  for (const Row& row : rows) {
    for (size_t s = 0; s < std::size(kWidgetStates); ++s) {
      TBWidget* part = nullptr;
      TBWidget* widget = row.make(&part);
      root->AddChild(widget);
      const TBRect cell(dims.DpToPx(kMargin + kNameWidth + int(s) * (kCellWidth + kGap)), dims.DpToPx(y),
                        dims.DpToPx(kCellWidth), dims.DpToPx(row.height_dp));
      if (row.fill) {
        widget->SetRect(cell);
      } else {
        const PreferredSize ps = widget->GetPreferredSize();
        const int w = std::min(ps.pref_w, cell.w), h = std::min(ps.pref_h, cell.h);
        widget->SetRect(TBRect(cell.x, cell.y + (cell.h - h) / 2, w, h));
      }
      if (kWidgetStates[s].state != WIDGET_STATE_NONE) part->SetState(kWidgetStates[s].state, true);
    }
    y += row.height_dp + kGap;
  }
  root->InvokeProcessStates(true);
  root->InvokeProcess();
  root->ValidateLayout();

  tbgltest::OffscreenTarget target(width, height);
  renderer->BeginPaint(width, height);
  g_renderer->DrawRectFill(TBRect(0, 0, width, height), background);
  const TBColor dim(150, 160, 172);
  for (size_t s = 0; s < std::size(kWidgetStates); ++s)
    label->DrawString(dims.DpToPx(kMargin + kNameWidth + int(s) * (kCellWidth + kGap)), dims.DpToPx(kMargin), dim,
                      kWidgetStates[s].name);
  y = kMargin + kHeader;
  for (const Row& row : rows) {
    label->DrawString(dims.DpToPx(kMargin), dims.DpToPx(y) + (dims.DpToPx(row.height_dp) - label->GetHeight()) / 2, dim,
                      row.name);
    y += row.height_dp + kGap;
  }
  root->InvokePaint(PaintProps());
  renderer->EndPaint();
  target.Read();

  const std::string name = "gallery/widgets_" + std::to_string(dpi);
  EXPECT_MATCHES_REFERENCE(target.Picture(), name);
}

// Windows built from the program's layout texts, as a user would meet them.
TEST_P(WidgetGalleryTest, WritesWindowsMadeFromLayoutTexts) {
  const int dpi = GetParam();
  TBSystem::SetDPI(dpi);
  ASSERT_TRUE(g_tb_skin->Load("x/resources/skin/skin.tb.txt"));
  const TBDimensionConverter& dims = *g_tb_skin->GetDimensionConverter();
  TBColor foreground(230, 233, 238), background(16, 20, 24);
  g_color_manager->Get("Foreground", foreground);
  g_color_manager->Get("Background", background);
  g_tb_skin->SetDefaultTextColor(foreground);
  const TBFontDescription font = FontDesc("Roboto", dims.DpToPx(14));
  g_font_manager->SetDefaultFontDescription(font);
  ASSERT_NE(g_font_manager->CreateFontFace(font), nullptr);
  g_font_manager->CreateFontFace(FontDesc("RobotoMono", dims.DpToPx(10)));

  const int width = dims.DpToPx(1020), height = dims.DpToPx(560);
  root = std::make_unique<TBWidget>();
  root->SetRect(TBRect(0, 0, width, height));
  auto open = [&](const char* title, const char* text, int x, int y, int w, int h) {
    auto* window = new TBWindow();
    window->SetText(title);
    root->AddChild(window);
    g_widgets_reader->LoadData(window, text);
    window->SetRect(TBRect(dims.DpToPx(x), dims.DpToPx(y), dims.DpToPx(w), dims.DpToPx(h)));
    window->EnsureFocus();
    return window;
  };
  open("Save",
       "TBLayout: axis:y\n"
       "\tTBTextField: id:prompt, text:\"Save Sequence As:\"\n"
       "\tTBEditField: id:GetNameWindow.edit, multiline:0, gravity:all, autofocus:1\n"
       "\tTBLayout: axis:x, spacing:0, size:available\n"
       "\t\tTBButton: skin:\"TBButton.flat\", text:\"Cancel\", id:\"GetNameWindow.cancel\"\n"
       "\t\tTBButton: skin:\"TBButton.flat\", text:\"Ok\", id:\"GetNameWindow.ok\"\n",
       10, 10, 200, 150);
  TBWindow* prefs = open("Preferences",
                         "TBLayout: id:Preferences, axis:y\n"
                         "\tsize available\n\tposition left\n\tdistribution gravity\n\tdistribution-position top\n"
                         "\tTBLayout\n"
                         "\t\tTBTextField: text:\"Create Schema: \"\n"
                         "\t\tTBEditField: id:newname, text:\"\", placeholder:\"New Name\"\n"
                         "\t\tTBButton: id:but_newschema, is-focusable:0, text:Create\n"
                         "\tTBSeparator\n"
                         "\tTBScrollContainer: adapt-content:1, gravity:all, scroll-mode:y-auto\n"
                         "\t\tTBLayout: id:toplayout, size:available, axis:y, distribution-position:top\n",
                         230, 10, 300, 300);
  TBWidget* top = prefs->GetWidgetByID(TBID("toplayout"));
  for (const char* group : {"Colors", "Display", "Simulation", "Sound"}) {
    std::string text = std::string("TBSection: value:1, text:") + group + ", id:" + group +
                       "\n\tTBLayout: size:available, axis:y, id:grouplayout\n";
    g_widgets_reader->LoadData(top, text.c_str());
    TBWidget* rows = top->GetLastChild()->GetWidgetByID(TBID("grouplayout"));
    for (const char* name : {"Show axes", "Apply RX Phase"}) {
      std::string row = std::string("TBWidget: gravity:left right\n\tTBClickLabel: gravity:left, text:\"") + name +
                        "\"\n\tTBCheckBox: id:boolean, gravity:right\n";
      g_widgets_reader->LoadData(rows, row.c_str());
    }
  }
  open("Initial State",
       "TBLayout: axis:y, id:OEWElemTab, distribution-position:top\n"
       "\tTBLayout: axis: x, id: Layoutxz\n"
       "\t\tspacing 1\n"
       "\t\tTBTextField: text: x, skin: Square90\n"
       "\t\tTBTextField: text: z, skin: Square90\n"
       "\t\tTBSeparator\n"
       "\t\tTBTextField: text: '0.5', skin:Rect3x255, id:OEWreal0, state: selected\n"
       "\t\t\tlp: width: 77\n"
       "\t\tTBTextField: text: '0', skin:Rect3x200W, id:OEWimag0, state: selected\n"
       "\t\t\tlp: width: 76\n"
       "\tTBLayout: axis: x, id: Layoutze\n"
       "\t\tspacing 1\n"
       "\t\tTBTextField: text: z, skin: Square90\n"
       "\t\tTBTextField: text: e, skin: Square200W\n"
       "\t\tTBSeparator\n"
       "\t\tTBTextField: text: '-1e-05', skin:Rect3x255, id:OEWreal1\n"
       "\t\t\tlp: width: 77\n"
       "\t\tTBTextField: text: '0.25', skin:Rect3x255, id:OEWimag1\n"
       "\t\t\tlp: width: 76\n",
       550, 10, 260, 130);
  auto* message = new TBMessageWindow(root.get(), TBID("error-win"));
  TBMessageWindowSettings settings(TB_MSG_YES_NO_CANCEL);
  settings.dimmer = false;
  message->Show("Message", "The sequence has unsaved changes.\nSave them first?", &settings);
  message->SetRect(TBRect(dims.DpToPx(550), dims.DpToPx(200), message->GetRect().w, message->GetRect().h));

  for (int frame = 0; frame < 2; ++frame) {  // layouts settle over process passes
    root->InvokeProcessStates(true);
    root->InvokeProcess();
    root->ValidateLayout();
  }
  tbgltest::OffscreenTarget target(width, height);
  renderer->BeginPaint(width, height);
  g_renderer->DrawRectFill(TBRect(0, 0, width, height), background);
  root->InvokePaint(PaintProps());
  renderer->EndPaint();
  target.Read();

  const std::string name = "gallery/windows_" + std::to_string(dpi);
  EXPECT_MATCHES_REFERENCE(target.Picture(), name);
}

INSTANTIATE_TEST_SUITE_P(Dpi, WidgetGalleryTest, ::testing::Values(96, 192));

}  // namespace
