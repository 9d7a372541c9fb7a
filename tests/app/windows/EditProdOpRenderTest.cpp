// Both initial-state editors and the basis list drawn with the real skin, fonts
// and GL renderer at two densities; the images stay in the working directory for a look.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/HiddenGLContext.h"
#include "support/OffscreenTarget.h"
#include "support/ReferenceImage.h"
#include "app/AppTestSupport.h"
#include "app/AppWidgets.h"
#include "app/views/ListOpWidget.h"
#include "app/windows/EditProdOpWindow.h"
#include "app/windows/OperatorEditWindow.h"
#include "app/windows/OperatorWindow.h"
#include "app/windows/ToolWindows.h"
#include "sim/Simulation.h"
#include "tb/tb_animation.h"
#include "tb/tb_skin.h"
#include "tb/tb_system.h"
#include "support/GLToolkit.h"

namespace {

constexpr int kEditorWidth = 900, kEditorHeight = 900;

// Pixels of a rectangle that differ from its top-left corner: something is drawn there.
int DifferingPixels(const char* png, const tb::TBRect& r) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(png, &w, &h, &n, 4);
  if (!pixels) return 0;
  auto at = [&](int x, int y) { return pixels + (size_t(y) * size_t(w) + size_t(x)) * 4; };
  int differing = 0;
  if (r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h && r.w > 0 && r.h > 0) {
    const unsigned char* corner = at(r.x, r.y);
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) differing += std::memcmp(at(x, y), corner, 3) != 0;
  }
  stbi_image_free(pixels);
  return differing;
}

// Mean and brightest grey level of a rectangle: the cell's tone and its text's.
struct Tone {
  double mean = 0;
  int brightest = 0;
};

Tone ToneOf(const char* png, const tb::TBRect& r) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(png, &w, &h, &n, 4);
  Tone tone;
  if (!pixels) return tone;
  long sum = 0, count = 0;
  for (int y = std::max(r.y, 0); y < r.y + r.h && y < h; ++y)
    for (int x = std::max(r.x, 0); x < r.x + r.w && x < w; ++x) {
      const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 4;
      const int grey = (p[0] + p[1] + p[2]) / 3;
      sum += grey;
      ++count;
      tone.brightest = std::max(tone.brightest, grey);
    }
  stbi_image_free(pixels);
  tone.mean = count ? double(sum) / double(count) : 0;
  return tone;
}

// The first shown widget below `root` drawn with the skin element `skin`.
tb::TBWidget* FirstWithSkin(tb::TBWidget* root, const char* skin) {
  if (root->GetVisibility() != tb::WIDGET_VISIBILITY_VISIBLE) return nullptr;
  if (root->GetSkinBg() == tb::TBID(skin)) return root;
  for (tb::TBWidget* child = root->GetFirstChild(); child; child = child->GetNext())
    if (tb::TBWidget* found = FirstWithSkin(child, skin)) return found;
  return nullptr;
}

// The operator letters (x, y, z, α, β, +, −) must read stronger than the identity e.
void ExpectLettersOutshineTheIdentity(tb::TBWidget* window, const std::string& png) {
  tb::TBWidget* letter = FirstWithSkin(window, "Square90");
  tb::TBWidget* identity = FirstWithSkin(window, "Square200W");
  ASSERT_NE(letter, nullptr);
  ASSERT_NE(identity, nullptr);
  auto in_root = [](tb::TBWidget* cell) {
    int x = 0, y = 0;
    cell->ConvertToRoot(x, y);
    return tb::TBRect(x, y, cell->GetRect().w, cell->GetRect().h);
  };
  const Tone strong = ToneOf(png.c_str(), in_root(letter));
  const Tone quiet = ToneOf(png.c_str(), in_root(identity));
  EXPECT_GT(strong.mean, quiet.mean) << letter->GetText().CStr() << " against " << identity->GetText().CStr();
  EXPECT_GE(strong.brightest, 230);
  EXPECT_LT(quiet.brightest, strong.brightest - 60);
  // Still legible: the quiet letter stands well clear of its cell.
  EXPECT_GT(quiet.brightest, quiet.mean + 40);
}

// Opens one editor in a fresh application at `dpi` and saves its picture;
// `check` looks at the picture while the editor still stands.
template <typename OpenEditor>
void RenderEditor(int dpi, const std::string& png, OpenEditor open,
                  const std::function<void(tb::TBWidget*, const std::string&)>& check = {}) {
  testsupport::GLToolkit toolkit(dpi);
  ASSERT_TRUE(toolkit.ready());
  {
    testsupport::OffscreenTarget frame(kEditorWidth, kEditorHeight);
    apptest::RecordingBackend backend;
    QuorvaneApp app;
    app.OnBackendAttached(&backend, kEditorWidth, kEditorHeight);
    ASSERT_TRUE(app.Init(0, nullptr));
    auto* owner = new tb::TBWidget;
    owner->SetRect(tb::TBRect(0, 0, kEditorWidth, kEditorHeight));
    app.GetRoot()->AddChild(owner);
    tb::TBWidget* editor = nullptr;
    {
      tb::TBAnimationBlocker no_fade_in;
      editor = open(owner);
    }
    ASSERT_NE(editor, nullptr);
    editor->SetRect(tb::TBRect(20, 20, editor->GetRect().w, editor->GetRect().h));
    for (int i = 0; i < 3; ++i) {
      app.GetRoot()->InvokeProcessStates(true);
      app.GetRoot()->InvokeProcess();
      app.RenderFrame();
    }
    const testsupport::TempDir dir;
    const std::string shot = dir / png;
    ASSERT_TRUE(app.snapshot(shot));
    EXPECT_PNG_MATCHES_REFERENCE(shot, "operator_editors/" + png.substr(0, png.size() - 4));
    if (check) check(editor, shot);
    tb::TBAnimationManager::AbortAllAnimations();
    editor->Die();
    app.GetRoot()->InvokeProcess();
    app.ShutDown();
  }
}

}  // namespace

TEST(EditorRender, OperatorEditWindowAtTwoDensities) {
  QV_REQUIRE_GL();
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    RenderEditor(
        dpi, "OperatorEditWindow-" + std::to_string(dpi) + ".png",
        [](tb::TBWidget* owner) {
          g_sim.setNumSpins(2);
          g_sim.setRhoInitialExpr("0.5*I1x + 2I1xI2z - 0.25*i*I2y");
          return new OperatorEditWindow(owner);
        },
        ExpectLettersOutshineTheIdentity);
  }
}

TEST(EditorRender, EditProdOpWindowAtTwoDensities) {
  QV_REQUIRE_GL();
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    // Opened as the main window opens it, at the size it chooses itself.
    RenderEditor(
        dpi, "EditProdOpWindow-" + std::to_string(dpi) + ".png",
        [](tb::TBWidget* owner) {
          g_sim.setNumSpins(2);
          g_sim.setRhoInitialExpr("I1x + 2I1yI2z");
          EXPECT_TRUE(MakeToolWindow(tb::TBID("EditProdOpWindow"), owner));
          return owner->GetWidgetByID(tb::TBID("EditProdOpWindow"));
        },
        [](tb::TBWidget* window, const std::string& png) {
          tb::TBWidget* field = window->GetWidgetByID(tb::TBID("dropfield"));
          ASSERT_NE(field, nullptr);
          int x = 0, y = 0;
          field->ConvertToRoot(x, y);
          const tb::TBRect preview(x, y, field->GetRect().w, field->GetRect().h);
          EXPECT_GE(preview.h, 150 * tb::TBSystem::GetDPI() / 96);
          // Droplets, not just the preview's background.
          EXPECT_GT(DifferingPixels(png.c_str(), preview), preview.w * preview.h / 20);
        });
  }
}

TEST(EditorRender, BasisListAtTwoDensities) {
  QV_REQUIRE_GL();
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    RenderEditor(
        dpi, "BasisList-" + std::to_string(dpi) + ".png",
        [](tb::TBWidget* owner) {
          RegisterAppWidgetFactories();
          g_sim.setNumSpins(2);
          g_sim.setRhoInitialExpr("I1x + 2I1yI2z");
          // Opened as the main window opens it.
          EXPECT_TRUE(MakeToolWindow(tb::TBID("List Basis Elems"), owner));
          auto* window = owner->GetWidgetByIDAndType<OperatorWindow>(tb::TBID("List Basis Elems"));
          EXPECT_NE(window, nullptr);
          if (window && window->GetOpWidget()) {
            EXPECT_EQ(window->GetOpWidget()->GetDrawMode(), OperatorWidget::LIST);
          }
          return window;
        },
        ExpectLettersOutshineTheIdentity);
  }
}

// Three spins with seven terms: the list window keeps the height it opens
// with, and the list scrolls to the rows below it.
TEST(EditorRender, BasisListScrollsToTheRowsBelowTheWindow) {
  QV_REQUIRE_GL();
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    RenderEditor(
        dpi, "BasisList3-" + std::to_string(dpi) + ".png",
        [](tb::TBWidget* owner) {
          RegisterAppWidgetFactories();
          g_sim.setNumSpins(3);
          g_sim.setRhoInitialExpr("I1x + I2y + I3z + 2I1zI2z + 2I2xI3x + 4I1xI2yI3z + I1y");
          EXPECT_TRUE(MakeToolWindow(tb::TBID("List Basis Elems"), owner));
          return owner->GetWidgetByIDAndType<OperatorWindow>(tb::TBID("List Basis Elems"));
        },
        [](tb::TBWidget* window, const std::string&) {
          std::vector<tb::TBWidget*> rows;
          for (tb::TBWidget* w = window; w; w = w->GetNextDeep(window))
            if (std::string(tb::TBIDToString(uint32_t(w->GetID()))).rfind("LayoutI", 0) == 0 &&
                w->GetVisibility() == tb::WIDGET_VISIBILITY_VISIBLE)
              rows.push_back(w);
          ASSERT_EQ(rows.size(), 7u);
          const auto inside = [window](tb::TBWidget* row) {
            int x = 0, y = 0, wx = 0, wy = 0;
            row->ConvertToRoot(x, y);
            window->ConvertToRoot(wx, wy);
            return y >= wy && y + row->GetRect().h <= wy + window->GetRect().h;
          };
          EXPECT_TRUE(inside(rows.front()));
          EXPECT_FALSE(inside(rows.back())) << "the window grew to every row";
          EXPECT_EQ(window->GetRect().h, tb::TBGetDimensionConverter().DpToPx(170));
          // Scrolled to its end, as the wheel scrolls it, the list shows its last row.
          auto* list = window->GetWidgetByIDAndType<ListOpWidget>(tb::TBID("list_widget"));
          ASSERT_NE(list, nullptr);
          list->SetOverflowScroll(list->GetPreferredSize().pref_h);
          EXPECT_TRUE(inside(rows.back()));
        });
  }
}
