// Each tool window opened through the scripted action "OpenWindow" and drawn
// with the real skin, fonts and GL renderer at 96 and 192 DPI; the PNG files
// are left under toolwindows/ in the working directory for a person to look at.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "app/AppGLContext.h"
#include "app/AppTestSupport.h"
#include "app/shell/MainFrameApi.h"
#include "app/windows/InfoWindow.h"
#include "app/windows/PhaseColorWindow.h"
#include "app/windows/PrefsWindow.h"
#include "app/windows/SysParamWindow.h"
#include "sim/Simulation.h"
#include "tb/tb_section.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

constexpr int kWidth = 900, kHeight = 700;
const uint32_t kPickerId = tb::TBGetHash("PhaseColorWindow") + 6;

// Opens the tool windows by identifier, as the main window does.
class ToolWindowFrame : public MainFrameApi {
public:
    ToolWindowFrame() { SetID(tb::TBIDC("MainFrame")); }
    bool OpenWindow(tb::TBID id, bool) override {
        if (id == tb::TBIDC("InfoWindow"))
            new InfoWindow(this);
        else if (id == tb::TBIDC("Preferences"))
            ShowPrefsWindow(this);
        else if (id == tb::TBIDC("SysParamWindow"))
            new SysParamWindow(this);
        else if (id == tb::TBIDC("PhaseColorWindow"))
            new PhaseColorWindow(this, false, PhaseColorWindow::PHASE_WHEEL);
        else if (id == tb::TBIDC("ColorPicker"))  // the picker a swatch opens
            new PhaseColorWindow(this, true, PhaseColorWindow::HUE_LIGHTNESS);
        else
            return false;
        return true;
    }
    void SaveState() override {}
};

struct Page {
    const char* name;
    std::string window;
    uint32_t id;
    std::function<void(tb::TBWidget*)> arrange;  // after opening, before the snapshot
};

class ToolWindowsRender : public ::testing::TestWithParam<int> {
protected:
    void Render(const Page& page) {
        REQUIRE_APP_GL();
        TempDir dir;
        apptest::UsePrivatePreferences(dir.path());
        g_prefs.SetValue("DPI", GetParam(), false);
        tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
        tb::TBRendererGL renderer;
        ASSERT_TRUE(tb::tb_core_init(&renderer));
        {
            apptest::OffscreenFrame frame(kWidth, kHeight);
            apptest::RecordingBackend backend;
            QuorvaneApp app;
            auto* main_frame = new ToolWindowFrame;
            app.GetRoot()->AddChild(main_frame);
            main_frame->SetRect(tb::TBRect(0, 0, kWidth, kHeight));
            app.OnBackendAttached(&backend, kWidth, kHeight);
            ASSERT_TRUE(app.AddAction(R"({"action": "OpenWindow", "window": ")" + page.window + "\"}"));
            ASSERT_TRUE(app.Init(0, nullptr));
            RunActions(app);
            tb::TBWidget* window = main_frame->GetParentRoot()->GetWidgetByID(tb::TBID(page.id));
            ASSERT_NE(window, nullptr) << page.window;
            if (page.arrange)
                page.arrange(window);
            std::filesystem::create_directories("toolwindows");
            const std::string path =
                std::string("toolwindows/") + page.name + "_" + std::to_string(GetParam()) + ".png";
            ASSERT_TRUE(app.AddAction(R"({"action": "savepng", "filename": ")" + path + "\"}"));
            RunActions(app);
            ExpectDrawn(path, window->GetRect());
            app.ShutDown();
        }
        tb::tb_core_shutdown();
        tb::g_renderer = nullptr;
        tb::TBSystem::SetRoot("");
    }
    static void RunActions(QuorvaneApp& app) {
        for (int i = 0; i < 50 && !app.PendingActions().empty(); ++i) {
            app.Process();
            app.RenderFrame();
        }
        EXPECT_TRUE(app.PendingActions().empty());
    }
    // Something is drawn inside the window: not every pixel has one colour.
    static void ExpectDrawn(const std::string& path, const tb::TBRect& r) {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr) << path;
        const unsigned char* first = pixels + (size_t(r.y + 2) * size_t(w) + size_t(r.x + 2)) * 4;
        int differing = 0;
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, h); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, w); ++x)
                differing += std::memcmp(pixels + (size_t(y) * size_t(w) + size_t(x)) * 4, first, 3) != 0;
        EXPECT_GT(differing, r.w * r.h / 50) << path;
        stbi_image_free(pixels);
    }
};

}  // namespace

TEST_P(ToolWindowsRender, About) { Render({"about", "InfoWindow", tb::TBGetHash("InfoWindow"), nullptr}); }

TEST_P(ToolWindowsRender, Preferences) {
    Render({"preferences", "Preferences", tb::TBGetHash("Preferences"), [](tb::TBWidget* window) {
                if (auto* colors = window->GetWidgetByIDAndType<tb::TBSection>(tb::TBIDC("Colors")))
                    colors->SetValue(1);
            }});
}

TEST_P(ToolWindowsRender, SystemParameters) {
    const unsigned spins = g_sim.getNumSpins();
    g_sim.setNumSpins(3);
    Render({"sysparams", "SysParamWindow", tb::TBGetHash("SysParamWindow"), nullptr});
    g_sim.setNumSpins(spins);
    g_sim.reset_changed();
}

TEST_P(ToolWindowsRender, ColourLegend) {
    Render({"legend", "PhaseColorWindow", tb::TBGetHash("PhaseColorWindow"), [](tb::TBWidget* window) {
                window->SetRect(tb::TBRect(500, 60, 260, 260));
            }});
}

TEST_P(ToolWindowsRender, ColourPicker) {
    Render({"picker", "ColorPicker", kPickerId, nullptr});
}

INSTANTIATE_TEST_SUITE_P(Dpi, ToolWindowsRender, ::testing::Values(96, 192));
