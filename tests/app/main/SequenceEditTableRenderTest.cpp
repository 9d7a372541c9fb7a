// The table editor drawn with the real skin, fonts and GL renderer at 96 and
// 192 DPI, for a heteronuclear table (third row selected) and for a pulse program; the PNG files
// are left under editor/ in the working directory for a person to look at.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/AppGLContext.h"
#include "app/AppTestSupport.h"
#include "app/main/SequenceEditTable.h"
#include "app/shell/MainFrameApi.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

// The frame grows with the DPI, as a screen of that density would.
constexpr int kWidth = 900, kHeight = 600;

// Opens the editor on the simulation's sequence, as the main window does.
class EditorFrame : public MainFrameApi {
public:
    EditorFrame() { SetID(tb::TBIDC("MainFrame")); }
    bool OpenWindow(tb::TBID id, bool) override {
        if (id != tb::TBIDC("SequenceEditTable"))
            return false;
        new SequenceEditTable(this, g_sim.getSequence());
        return true;
    }
    void SaveState() override {}
};

std::shared_ptr<Sequence> HeteronuclearTable() {
    return std::make_shared<SequenceTable>(json{
        {"name", "User/INEPT"},
        {"table", json::array({{{"f1", {{"angle", 90}, {"phase", 0}}}},
                               {{"delay", {{"duration", 0.25}, {"unit", 3}}}},
                               {{"f1", {{"angle", 180}, {"phase", 0}}}, {"f2", {{"angle", 180}, {"phase", 0}}}},
                               {{"delay", {{"duration", 0.25}, {"unit", 3}}}},
                               {{"f1", {{"angle", 90}, {"phase", 90}}}, {"f2", {{"angle", 90}, {"phase", 0}}}},
                               {{"qfilter", {{"order", {1, -1}}}}},
                               {{"delay", {{"duration", 125}, {"unit", 1}}}}})}});
}

std::shared_ptr<Sequence> PulseProgram() {
    auto program = std::make_shared<ppg::Bseq>();
    program->set_name("Standard/hahn-echo");
    return program;
}

class SequenceEditTableRender : public ::testing::TestWithParam<int> {
protected:
    void Render(const char* name, std::shared_ptr<Sequence> sequence) {
        REQUIRE_APP_GL();
        TempDir dir;
        apptest::UsePrivatePreferences(dir.path());
        g_prefs.SetValue("DPI", GetParam(), false);
        const unsigned spins = g_sim.getNumSpins();
        std::vector<int> types;
        for (unsigned spin = 0; spin < spins; ++spin)
            types.push_back(int(g_sim.getSpinType(spin)));
        const std::shared_ptr<Sequence> saved = g_sim.getSequence();
        g_sim.setNumSpins(2);
        g_sim.setSpinType(0, 1);
        g_sim.setSpinType(1, 2);
        g_sim.setSequence(std::move(sequence), false);
        tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
        tb::TBRendererGL renderer;
        ASSERT_TRUE(tb::tb_core_init(&renderer));
        {
            const int width = kWidth * GetParam() / 96, height = kHeight * GetParam() / 96;
            apptest::OffscreenFrame frame(width, height);
            apptest::RecordingBackend backend;
            QuorvaneApp app;
            auto* main_frame = new EditorFrame;
            app.GetRoot()->AddChild(main_frame);
            main_frame->SetRect(tb::TBRect(0, 0, width, height));
            app.OnBackendAttached(&backend, width, height);
            ASSERT_TRUE(app.AddAction(R"({"action": "OpenWindow", "window": "SequenceEditTable"})"));
            ASSERT_TRUE(app.Init(0, nullptr));
            RunActions(app);
            auto* window = main_frame->GetWidgetByIDAndType<SequenceEditTable>(tb::TBIDC("SequenceEditTable"));
            ASSERT_NE(window, nullptr);
            window->SelectRow(2);
            std::filesystem::create_directories("editor");
            const std::string path = std::string("editor/") + name + "_" + std::to_string(GetParam()) + ".png";
            ASSERT_TRUE(app.AddAction(R"({"action": "savepng", "filename": ")" + path + "\"}"));
            RunActions(app);
            ExpectDrawn(path, window->GetRect());
            app.ShutDown();
        }
        tb::tb_core_shutdown();
        tb::g_renderer = nullptr;
        tb::TBSystem::SetRoot("");
        g_sim.setSequence(saved, false);
        g_sim.setNumSpins(spins);
        for (unsigned spin = 0; spin < spins; ++spin)
            g_sim.setSpinType(spin, types[spin]);
        g_sim.reset_changed();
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

TEST_P(SequenceEditTableRender, HeteronuclearTable) { Render("table", HeteronuclearTable()); }

TEST_P(SequenceEditTableRender, PulseProgramNote) { Render("pulse_program", PulseProgram()); }

INSTANTIATE_TEST_SUITE_P(Dpi, SequenceEditTableRender, ::testing::Values(96, 192));
