// Both initial-state editors drawn with the real skin, fonts and GL renderer
// at two densities; the images stay in the working directory for a look.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstring>
#include <string>

#include "app/AppGLContext.h"
#include "app/AppTestSupport.h"
#include "app/views/EditProdOpWindow.h"
#include "app/views/OperatorEditWindow.h"
#include "foundation/AppPaths.h"
#include "sim/Simulation.h"
#include "tb/tb_animation.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

constexpr int kWidth = 900, kHeight = 900;

// Counts the pixels of the rectangle that differ from its top-left one.
int DifferingPixels(const char* png, const tb::TBRect& r) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png, &w, &h, &n, 4);
    if (!pixels)
        return -1;
    const unsigned char* first = pixels + (size_t(r.y + 1) * size_t(w) + size_t(r.x + 1)) * 4;
    int differing = 0;
    for (int y = r.y; y < r.y + r.h && y < h; ++y)
        for (int x = r.x; x < r.x + r.w && x < w; ++x)
            differing += std::memcmp(pixels + (size_t(y) * size_t(w) + size_t(x)) * 4, first, 3) != 0;
    stbi_image_free(pixels);
    return differing;
}

// Opens one editor in a fresh application at `dpi` and saves its picture.
template <typename OpenEditor>
void RenderEditor(int dpi, const std::string& png, OpenEditor open) {
    TempDir dir;
    apptest::UsePrivatePreferences(dir.path());
    g_prefs.SetValue("DPI", dpi, false);
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    set_app_install_path(std::string(QV_SOURCE_DIR) + "/");
    tb::TBRendererGL renderer;
    ASSERT_TRUE(tb::tb_core_init(&renderer));
    const unsigned spins = g_sim.getNumSpins();
    const std::string expression = g_sim.getRhoInitialExpr();
    {
        apptest::OffscreenFrame frame(kWidth, kHeight);
        apptest::RecordingBackend backend;
        QuorvaneApp app;
        app.OnBackendAttached(&backend, kWidth, kHeight);
        ASSERT_TRUE(app.Init(0, nullptr));
        auto* owner = new tb::TBWidget;
        owner->SetRect(tb::TBRect(0, 0, kWidth, kHeight));
        app.GetRoot()->AddChild(owner);
        tb::TBWidget* editor = nullptr;
        {
            tb::TBAnimationBlocker no_fade_in;
            editor = open(owner);
        }
        editor->SetRect(tb::TBRect(20, 20, editor->GetRect().w, editor->GetRect().h));
        for (int i = 0; i < 3; ++i) {
            app.GetRoot()->InvokeProcessStates(true);
            app.GetRoot()->InvokeProcess();
            app.RenderFrame();
        }
        ASSERT_TRUE(app.snapshot(png.c_str()));
        EXPECT_GT(DifferingPixels(png.c_str(), editor->GetRect()), editor->GetRect().w * editor->GetRect().h / 50);
        tb::TBAnimationManager::AbortAllAnimations();
        editor->Die();
        app.GetRoot()->InvokeProcess();
        app.ShutDown();
    }
    g_sim.setNumSpins(spins);
    g_sim.setRhoInitialExpr(expression);
    g_sim.reset_changed();
    tb::tb_core_shutdown();
    tb::g_renderer = nullptr;
    tb::TBSystem::SetRoot("");
}

}  // namespace

TEST(EditorRender, OperatorEditWindowAtTwoDensities) {
    REQUIRE_APP_GL();
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        RenderEditor(dpi, "OperatorEditWindow-" + std::to_string(dpi) + ".png", [](tb::TBWidget* owner) {
            g_sim.setNumSpins(2);
            g_sim.setRhoInitialExpr("0.5*I1x + 2I1xI2z - 0.25*i*I2y");
            return new OperatorEditWindow(owner);
        });
    }
}

TEST(EditorRender, EditProdOpWindowAtTwoDensities) {
    REQUIRE_APP_GL();
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        RenderEditor(dpi, "EditProdOpWindow-" + std::to_string(dpi) + ".png", [](tb::TBWidget* owner) {
            g_sim.setNumSpins(2);
            g_sim.setRhoInitialExpr("I1x + 2I1yI2z");
            auto* window = new EditProdOpWindow(owner, g_sim);
            window->SetRect(tb::TBRect(0, 0, 360 * tb::TBSystem::GetDPI() / 96, 420 * tb::TBSystem::GetDPI() / 96));
            return window;
        });
    }
}
