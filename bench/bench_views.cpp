// Cost of one frame of playback in the views of a three-spin sequence: a frame
// panel (droplet view and sequence diagram) beside a coloured-matrix view, each
// frame a new time, processed, drawn off screen at 1280x800 with the program's
// skin, fonts and GL renderer and read back, against a bare clear and read-back
// of the same target, timed alternately in one run. Also reports whether the
// diagram was rebuilt while only the time moved. Needs a display (xvfb-run).
#include <SDL.h>
#include <malloc.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchTarget.h"
#include "app/AppWidgets.h"
#include "app/shell/QuorvaneApp.h"
#include "app/views/OperatorWidget.h"
#include "app/views/SingleFrame.h"
#include "foundation/AppPaths.h"
#include "foundation/Preferences.h"
#include "library/ObjectLibrary.h"
#include "platform/AppBackend.h"
#include "platform/GLContext.h"
#include "platform/Registration.h"
#include "render/GLHeaders.h"
#include "sim/Simulation.h"
#include "tb/tb_core.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_bitmap_gl.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr const char* kSequence = "Standard/3Tri-DQF";

using Clock = std::chrono::steady_clock;

class QuietBackend : public AppBackend {
 public:
  void OnAppEvent(APP_EVENT) override {}
  void StartTextInput(const tb::TBRect&) override {}
  void StopTextInput() override {}
};

// The frame as a PNG, top row first.
bool SavePng(const BenchTarget& target, const std::string& file) {
  const std::vector<unsigned char>& pixels = target.pixels();
  const size_t row = size_t(target.width()) * 4;
  std::vector<unsigned char> flipped(pixels.size());
  for (int y = 0; y < target.height(); ++y)
    std::copy_n(&pixels[size_t(target.height() - 1 - y) * row], row, &flipped[size_t(y) * row]);
  return stbi_write_png(file.c_str(), target.width(), target.height(), 4, flipped.data(), int(row)) != 0;
}

// Distinct colours among every 7th pixel: a blank or broken frame has few.
size_t Colours(const BenchTarget& target) {
  const std::vector<unsigned char>& pixels = target.pixels();
  std::vector<uint32_t> seen;
  for (size_t i = 0; i + 3 < pixels.size(); i += 28)
    seen.push_back(uint32_t(pixels[i]) << 16 | uint32_t(pixels[i + 1]) << 8 | pixels[i + 2]);
  std::sort(seen.begin(), seen.end());
  return size_t(std::unique(seen.begin(), seen.end()) - seen.begin());
}

// The least a frame of these views draws on this renderer, whatever they show: the
// droplet view's power-of-two scene target cleared (colour and 16-bit depth), the
// window covered by that image and by the matrix's background, then read back.
class FloorFrame {
 public:
  FloorFrame(tb::TBRendererGL& renderer, int scene_w, int scene_h) : renderer_(renderer), w_(scene_w), h_(scene_h) {
    int storage_w = 1, storage_h = 1;
    while (storage_w < w_) storage_w *= 2;
    while (storage_h < h_) storage_h *= 2;
    bitmap_.reset(renderer.CreateBitmap(storage_w, storage_h, nullptr));
    auto* gl_bitmap = dynamic_cast<tb::TBBitmapGL*>(bitmap_.get());
    if (!gl_bitmap) return;
    gl_bitmap->SetOpaque(true);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl_bitmap->GetTexture(), 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, storage_w, storage_h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  ~FloorFrame() {
    glDeleteRenderbuffers(1, &depth_);
    glDeleteFramebuffers(1, &fbo_);
  }
  FloorFrame(const FloorFrame&) = delete;
  FloorFrame& operator=(const FloorFrame&) = delete;

  void Draw(BenchTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w_, h_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    target.bind();
    target.clear();
    renderer_.BeginPaint(kWidth, kHeight);
    renderer_.DrawBitmap(tb::TBRect(0, 0, w_, h_), tb::TBRect(0, h_, w_, -h_), bitmap_.get());
    renderer_.DrawRectFill(tb::TBRect(w_, 0, kWidth - w_, kHeight), tb::TBColor(0, 0, 0));
    renderer_.EndPaint();
    target.readBack();
  }

 private:
  tb::TBRendererGL& renderer_;
  int w_, h_;
  std::unique_ptr<tb::TBBitmap> bitmap_;
  GLuint fbo_ = 0, depth_ = 0;
};

double MillisecondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// The first row of the panel's diagram, marked; a rebuild replaces it unmarked.
constexpr int kRowMarker = 4711;
tb::TBWidget* FirstRow(SingleFrame& panel) {
  tb::TBWidget* layout = panel.GetWidgetByID(tb::TBID("toplayout"));
  return layout ? layout->GetFirstChild() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program does: keep freed heap pages, which software GL would fault back in.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  // Optional: the frame count, and a PNG file for the last frame.
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const std::string picture = argc > 2 ? argv[2] : "";
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  // As the program does: the views are multisampled ("MSAA") only where the display
  // offers a multisampled window; without one (Xvfb) the program sets "MSAA" to 1.
  bool multisampled_window = true;
  setup_sdl_opengl_context(8);
  SDL_Window* window = SDL_CreateWindow("bench_views", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    multisampled_window = false;
    setup_sdl_opengl_context(1);
    window = SDL_CreateWindow("bench_views", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  }
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "no GL 3.2 core context: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("renderer: %s, multisampled window: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              multisampled_window ? "yes" : "no");

  // Preferences from the source tree's defaults; nothing is written to the user's.
  std::string prefs = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
  if (!mkdtemp(prefs.data())) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const std::string root = std::string(QV_SOURCE_DIR) + "/";
  set_app_install_path(root);
  set_app_pref_path(prefs + "/");
  g_prefs.ResetToDefaultPrefs();
  g_prefs.SetValue("DPI", 96, false);
  if (!multisampled_window) g_prefs.SetValue("MSAA", 1u, false);
  RegisterProgramKinds();
  g_library.AddLibraryFile(root + "x/resources/sequences.json", "Standard", false);
  tb::TBSystem::SetRoot(root);

  int status = 0;
  {
    tb::TBRendererGL renderer;
    if (!tb::tb_core_init(&renderer)) {
      std::fprintf(stderr, "toolkit did not start\n");
      return 1;
    }
    RegisterAppWidgetFactories();
    BenchTarget target(kWidth, kHeight);
    if (!target.complete()) {
      std::fprintf(stderr, "off-screen target incomplete\n");
      return 1;
    }
    QuietBackend backend;
    QuorvaneApp app;
    app.OnBackendAttached(&backend, kWidth, kHeight);
    if (!app.Init(0, nullptr) || !g_sim.setSequence(kSequence, true)) {
      std::fprintf(stderr, "no %s\n", kSequence);
      return 1;
    }
    g_sim.getRhoInitial();
    auto* panel = new SingleFrame(app.GetRoot(), 0);
    panel->SetRect(tb::TBRect(0, 0, kWidth / 2, kHeight));
    auto* matrix = new OperatorWidget;
    app.GetRoot()->AddChild(matrix);
    matrix->SetRect(tb::TBRect(kWidth / 2, 0, kWidth / 2, kHeight));
    matrix->SetDrawMode(OperatorWidget::COLORED);

    const uint64_t last = std::max<uint64_t>(g_sim.maxTick(), 1);
    // Where a frame's time goes: processing (the views render their scenes),
    // the toolkit's paint, and the read-back that waits for the rasteriser.
    std::vector<double> process_ms, paint_ms, read_ms;
    auto frame = [&](int step) {
      // Playback: each frame a new time, then the program's process and paint.
      const auto start = Clock::now();
      g_sim.setTick(uint64_t(step) * (last / 97 + 1) % last);
      app.GetRoot()->InvokeProcessStates(true);
      app.GetRoot()->InvokeProcess();
      g_sim.reset_changed();
      const auto processed = Clock::now();
      app.RenderFrame();
      const auto painted = Clock::now();
      target.readBack();
      process_ms.push_back(std::chrono::duration<double, std::milli>(processed - start).count());
      paint_ms.push_back(std::chrono::duration<double, std::milli>(painted - processed).count());
      read_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - painted).count());
    };
    auto bare = [&] {
      target.clear();
      target.readBack();
    };
    for (int i = 0; i < 3; ++i) frame(i);
    tb::TBWidget* row = FirstRow(*panel);
    if (row) row->data.SetInt(kRowMarker);
    std::vector<double> bare_ms, frame_ms;
    for (int i = 0; i < frames; ++i) {
      bare_ms.push_back(MillisecondsOf(bare));
      frame_ms.push_back(MillisecondsOf([&] { frame(i + 3); }));
    }
    if (!picture.empty() && !SavePng(target, picture)) std::fprintf(stderr, "could not write %s\n", picture.c_str());
    std::vector<double> floor_ms, floor_bare_ms;
    {
      FloorFrame floor(renderer, kWidth / 2, kHeight);
      for (int i = 0; i < frames; ++i) {
        floor_bare_ms.push_back(MillisecondsOf(bare));
        floor_ms.push_back(MillisecondsOf([&] { floor.Draw(target); }));
      }
    }
    tb::TBWidget* row_after = FirstRow(*panel);
    const bool rebuilt = !row || !row_after || row_after->data.GetInt() != kRowMarker;
    const double bare_median = Median(bare_ms), frame_median = Median(frame_ms);
    std::printf("spins: %u, sequence: %s, frames: %d, colours in the last frame: %zu\n", g_sim.getNumSpins(), kSequence,
                frames, Colours(target));
    std::printf("bare clear and read-back: %.2f ms, playback frame: %.2f ms\n", bare_median, frame_median);
    std::printf("of which process %.2f ms, paint %.2f ms, read-back %.2f ms\n", Median(process_ms), Median(paint_ms),
                Median(read_ms));
    std::printf(
        "least frame of this design (scene target cleared, window covered by images, read back): "
        "%.2f ms, %.2f x bare\n",
        Median(floor_ms), Median(floor_ms) / Median(floor_bare_ms));
    std::printf("diagram rebuilt while only the time moved: %s\n", rebuilt ? "yes" : "no");
    std::printf("ratio: %.2f\n", frame_median / bare_median);
    status = rebuilt ? 2 : 0;
    app.ShutDown();
    tb::tb_core_shutdown();
    tb::g_renderer = nullptr;
  }
  std::filesystem::remove_all(prefs);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
