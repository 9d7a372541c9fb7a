// Both explorers opened through the scripted action "OpenWindow" and drawn with
// the real skin, fonts and GL renderer; the PNG files are left under explorers/
// in the working directory for a person to look at.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "app/AppGLContext.h"
#include "app/AppTestSupport.h"
#include "app/main/PulseExplWindow.h"
#include "app/main/SequenceExplWindow.h"
#include "app/shell/MainFrameApi.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

constexpr int kWidth = 1100, kHeight = 760;

class ExplorerFrame : public MainFrameApi {
public:
    ExplorerFrame() { SetID(tb::TBIDC("MainFrame")); }
    bool OpenWindow(tb::TBID id, bool) override {
        if (id == tb::TBIDC("PulseExplWindow"))
            new PulseExplWindow(this);
        else if (id == tb::TBIDC("SequenceExplWindow"))
            new SequenceExplWindow(this);
        else
            return false;
        return true;
    }
    void SaveState() override {}
};

struct Page {
    const char* name;
    const char* window;
    std::function<void(ExplorerWindow*)> arrange;
};

class ExplorerRender : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        SequenceTable::registerKind();
        ppg::registerSequenceKind();
        g_library.RegisterPulseClass<ShapedPulse>();
        for (const auto& [file, owner] : {std::pair{"sequences.json", "Standard"}, {"ppgseqs.json", "Industrial"}})
            if (g_library.GetOwnerType(owner) == ObjectLibrary::OWNER_NONE)
                g_library.AddLibraryFile(std::string(QV_SOURCE_DIR) + "/x/resources/" + file, owner, false);
    }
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
            auto* main_frame = new ExplorerFrame;
            app.GetRoot()->AddChild(main_frame);
            main_frame->SetRect(tb::TBRect(0, 0, kWidth, kHeight));
            app.OnBackendAttached(&backend, kWidth, kHeight);
            ASSERT_TRUE(app.AddAction(std::string(R"({"action": "OpenWindow", "window": ")") + page.window + "\"}"));
            ASSERT_TRUE(app.Init(0, nullptr));
            RunActions(app);
            auto* window =
                main_frame->GetParentRoot()->GetWidgetByIDAndType<ExplorerWindow>(tb::TBID(page.window));
            ASSERT_NE(window, nullptr) << page.window;
            if (page.arrange)
                page.arrange(window);
            std::filesystem::create_directories("explorers");
            const std::string path = std::string("explorers/") + page.name + "_" + std::to_string(GetParam()) + ".png";
            ASSERT_TRUE(app.AddAction(R"({"action": "savepng", "filename": ")" + path + "\"}"));
            RunActions(app);
            ExpectVaried(path, window->GetRect());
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
    // Text, list and preview make many colours inside the window.
    static void ExpectVaried(const std::string& path, const tb::TBRect& r) {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr) << path;
        std::set<uint32_t> colours;
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, h); y += 2)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, w); x += 2) {
                const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 4;
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        EXPECT_GT(colours.size(), 20u) << path;
        stbi_image_free(pixels);
    }
};

}  // namespace

TEST_P(ExplorerRender, SequenceExplorer) {
    Render({"sequences", "SequenceExplWindow",
            [](ExplorerWindow* window) { EXPECT_TRUE(window->SelectEntry("Standard/2Spin-INEPT")); }});
}

TEST_P(ExplorerRender, SequenceExplorerWithAPulseProgram) {
    Render({"pulse_program", "SequenceExplWindow",
            [](ExplorerWindow* window) { EXPECT_TRUE(window->SelectEntry("Industrial/HSQC")); }});
}

TEST_P(ExplorerRender, PulseExplorer) {
    Render({"pulses", "PulseExplWindow",
            [](ExplorerWindow* window) { EXPECT_TRUE(window->SelectEntry("Standard/Gauss90")); }});
}

INSTANTIATE_TEST_SUITE_P(Dpi, ExplorerRender, ::testing::Values(96, 192));
