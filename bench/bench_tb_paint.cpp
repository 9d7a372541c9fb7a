// Cost of painting a window of 200 text widgets inflated from a layout text,
// as a ratio to the cost of drawing the same number of quads through the
// renderer directly. Runs under Xvfb; both sides end each run with glFinish.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tb_core.h"
#include "tb_font_freetype.h"
#include "tb_gl_headers.h"
#include "tb_renderer_gl.h"
#include "tb_skin.h"
#include "tb_system.h"
#include "tb_widget.h"
#include "tb_widgets_reader.h"

namespace {

using namespace tb;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1000, kHeight = 700;
constexpr int kRows = 20, kColumns = 10;
constexpr int kFrames = 300, kRounds = 5;

// Forwards to the real renderer and keeps each quad's place on the target.
class QuadCounter : public TBRenderer {
 public:
  explicit QuadCounter(TBRenderer& inner) : inner_(inner) {}
  void BeginPaint(int w, int h) override { inner_.BeginPaint(w, h); }
  void EndPaint() override { inner_.EndPaint(); }
  void Translate(int dx, int dy) override {
    dx_ += dx;
    dy_ += dy;
    inner_.Translate(dx, dy);
  }
  void SetOpacity(float opacity) override { inner_.SetOpacity(opacity); }
  float GetOpacity() const override { return inner_.GetOpacity(); }
  TBRect SetClipRect(const TBRect& rect, bool add) override { return inner_.SetClipRect(rect, add); }
  TBRect GetClipRect() const override { return inner_.GetClipRect(); }
  void DrawBitmap(const TBRect& dst, const TBRect& src, TBBitmap* bitmap) override {
    quads.push_back(dst.Offset(dx_, dy_));
    inner_.DrawBitmap(dst, src, bitmap);
  }
  void DrawBitmapColored(const TBRect& dst, const TBRect& src, const TBColor& c, TBBitmap* bitmap) override {
    quads.push_back(dst.Offset(dx_, dy_));
    inner_.DrawBitmapColored(dst, src, c, bitmap);
  }
  void DrawRectFill(const TBRect& dst, const TBColor& c) override {
    quads.push_back(dst.Offset(dx_, dy_));
    inner_.DrawRectFill(dst, c);
  }
  TBBitmap* CreateBitmap(int w, int h, const uint32_t* data) override { return inner_.CreateBitmap(w, h, data); }
  std::vector<TBRect> quads;

 private:
  TBRenderer& inner_;
  int dx_ = 0, dy_ = 0;
};

std::string LayoutText() {
  std::string text = "TBLayout: axis:y, size:available, position:left top, distribution:gravity\n";
  for (int row = 0; row < kRows; ++row) {
    text += "\tTBLayout: axis:x\n";
    for (int column = 0; column < kColumns; ++column) {
      const int n = row * kColumns + column;
      text += "\t\tTBTextField: text:\"Item " + std::to_string(n) + " ½°\"\n";
    }
  }
  return text;
}

// Seconds for kFrames frames of `paint`, finished on the GPU.
template <typename Paint>
double TimeFrames(TBRendererGL& renderer, Paint paint) {
  const auto start = Clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    renderer.BeginPaint(kWidth, kHeight);
    paint();
    renderer.EndPaint();
  }
  glFinish();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ~Window() {
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  Window window;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  window.window = SDL_CreateWindow("bench_tb_paint", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  window.gl = window.window ? SDL_GL_CreateContext(window.window) : nullptr;
  if (!window.gl) {
    std::fprintf(stderr, "no OpenGL 3.2 core context: %s (run under xvfb-run)\n", SDL_GetError());
    return 1;
  }

  // Paint into a framebuffer of our own: a hidden window's may not exist.
  GLuint fbo = 0, color = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);

  double widget_seconds = 0, quad_seconds = 0;
  size_t quads = 0;
  int uploads_after_warm_up = 0, uploads_at_end = 0;
  {
    TBRendererGL renderer;
    TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    tb_core_init(&renderer);
    TBRegisterStandardWidgetFactories();
    register_freetype_font_renderer();
    g_font_manager->AddFontInfo("x/resources/font/Roboto.ttf", "Roboto");
    TBFontDescription desc;
    desc.SetID(TBID("Roboto"));
    desc.SetSize(14);
    g_font_manager->SetDefaultFontDescription(desc);
    auto* face = dynamic_cast<TBFontFaceFreeType*>(g_font_manager->CreateFontFace(desc));
    if (!face) {
      std::fprintf(stderr, "x/resources/font/Roboto.ttf missing: run scripts/setup\n");
      return 1;
    }
    g_tb_skin->Load("x/resources/skin/skin.tb.txt");

    {
      TBWidget root;
      root.SetRect(TBRect(0, 0, kWidth, kHeight));
      g_widgets_reader->LoadData(&root, LayoutText().c_str());
      TBWidget* layout = root.GetFirstChild();
      if (!layout) {
        std::fprintf(stderr, "layout text not inflated: %s\n", g_widgets_reader->GetLastError().c_str());
        return 1;
      }
      layout->SetRect(root.GetRect());
      root.InvokeProcessStates(true);
      root.InvokeProcess();

      // One recorded frame renders the glyphs and gives the quads of a frame.
      QuadCounter counter(renderer);
      g_renderer = &counter;
      counter.BeginPaint(kWidth, kHeight);
      root.InvokePaint(PaintProps());
      counter.EndPaint();
      g_renderer = &renderer;
      const std::vector<TBRect> frame_quads = counter.quads;
      quads = frame_quads.size();
      uploads_after_warm_up = face->GetAtlas().GetUploadCount();

      const auto paint_widgets = [&] { root.InvokePaint(PaintProps()); };
      // The same rectangles, filled straight through the renderer.
      const auto paint_quads = [&] {
        for (const TBRect& quad : frame_quads) renderer.DrawRectFill(quad, TBColor(230, 233, 238));
      };
      widget_seconds = quad_seconds = 1e30;
      for (int round = 0; round < kRounds; ++round) {
        widget_seconds = std::min(widget_seconds, TimeFrames(renderer, paint_widgets));
        quad_seconds = std::min(quad_seconds, TimeFrames(renderer, paint_quads));
      }
      uploads_at_end = face->GetAtlas().GetUploadCount();
    }
    tb_core_shutdown();
    g_renderer = nullptr;
  }
  glDeleteRenderbuffers(1, &color);
  glDeleteFramebuffers(1, &fbo);

  std::printf("widgets: %d, quads per frame: %zu, frames: %d (best of %d runs)\n", kRows * kColumns, quads, kFrames,
              kRounds);
  std::printf("widget paint: %.3f ms/frame, direct quads: %.3f ms/frame\n", widget_seconds * 1e3 / kFrames,
              quad_seconds * 1e3 / kFrames);
  std::printf("glyph atlas uploads after the first frame: %d\n", uploads_at_end - uploads_after_warm_up);
  std::printf("ratio: %.2f\n", widget_seconds / quad_seconds);
  return 0;
}
