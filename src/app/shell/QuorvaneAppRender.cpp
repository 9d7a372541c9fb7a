// Frame rendering, the frame-rate overlay and PNG snapshots.
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "app/shell/QuorvaneApp.h"
#include "foundation/AtomicFile.h"
#include "foundation/BoundedText.h"
#include "render/GLError.h"
#include "tb/tb_animation.h"
#include "tb/tb_font.h"
#include "tb/tb_renderer.h"
#include "tb/tb_system.h"

namespace {

constexpr int kOverlayRightInset = 180;
constexpr int kOverlayFirstLineUp = 150;
constexpr int kOverlaySecondLineUp = 130;

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

void QuorvaneApp::RenderFrame() {
  const double now = tb::TBSystem::GetTimeMS();
  const int width = GetWidth();
  const int height = GetHeight();
  GL_CHECK(glViewport(0, 0, width, height));
  GL_CHECK(glClearColor(background_color_.r, background_color_.g, background_color_.b, background_color_.a));
  GL_CHECK(glClear(GL_COLOR_BUFFER_BIT));

  const bool continuous = g_prefs.GetBool("Continuous Paint", false, true);
  if (tb::g_renderer) {
    tb::g_renderer->BeginPaint(width, height);
    tb::PaintProps props;
    // Over an opaque clear nothing an opaque view hides can show, not even in alpha.
    props.skip_covered = background_color_.a >= 1.0f;
    GetRoot()->InvokePaint(props);
  }
  frames_.CountFrame(now, tb::TBSystem::GetTimeMS() - now);
  if (tb::g_renderer) {
    if (continuous) DrawFrameOverlay();
    tb::g_renderer->EndPaint();
  }
  TakePendingSnapshot();
  if (continuous || tb::TBAnimationManager::HasAnimationsRunning()) GetRoot()->Invalidate();
}

void QuorvaneApp::DrawFrameOverlay() {
  tb::TBFontFace* font = GetRoot()->GetFont();
  if (!font) return;
  const tb::TBColor color = tb::PaintProps().text_color;
  char line[64];
  const int x = GetWidth() - kOverlayRightInset;
  std::snprintf(line, sizeof line, "FPS: %d Frame %d", frames_.Fps(), int(frames_.Total()));
  font->DrawString(x, GetHeight() - kOverlayFirstLineUp, color, line);
  std::snprintf(line, sizeof line, "D:%3.3f", frames_.Dms());
  font->DrawString(x, GetHeight() - kOverlaySecondLineUp, color, line);
}

void QuorvaneApp::TakePendingSnapshot() {
  if (!pending_snapshot_) return;
  const std::string filename = std::move(*pending_snapshot_);
  pending_snapshot_.reset();
  snapshot(filename);
}

bool QuorvaneApp::snapshot(const std::string& filename, std::string* failure) {
  const auto fail = [failure](const std::string& reason, const std::string& logged) {
    if (failure)
      *failure = reason;
    else
      QVLOG(ERROR, logged, "\n");
    return false;
  };
  const int width = GetWidth();
  const int height = GetHeight();
  QVLOG(INFO, "snapshot ", width, "x", height, " -> ", bounded_text::ShownName(filename), " #", frames_.Total(), "\n");
  if (width <= 0 || height <= 0)
    return fail("the window is empty", "snapshot of an empty window refused: " + bounded_text::ShownName(filename));
  if (!gl_has_context())
    return fail("there is no GL context",
                "snapshot without a GL context refused: " + bounded_text::ShownName(filename));
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    QVLOG(INFO, "Error with render buffer, incomplete.\n");
  GLint binding = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
  QVLOG(INFO, "GL_FRAMEBUFFER_BINDING = ", binding, "\n");

  const size_t row_bytes = size_t(width) * 4;
  std::vector<unsigned char> pixels(row_bytes * size_t(height));
  while (glGetError() != GL_NO_ERROR) {}
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  bool read_failed = false;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    QVLOG(WARN, "GL error: ", gl_error_string(error), "\n");
    read_failed = true;
  }
  if (read_failed)
    return fail("the window could not be read back", "snapshot read failed: " + bounded_text::ShownName(filename));

  std::vector<unsigned char> image(pixels.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + std::ptrdiff_t(row_bytes * size_t(height - 1 - y)), row_bytes,
                image.begin() + std::ptrdiff_t(row_bytes * size_t(y)));
  std::string png;
  if (stbi_write_png_to_func(AppendBytes, &png, width, height, 4, image.data(), int(row_bytes)) == 0)
    return fail("the PNG encoder failed", "png write failed");
  // The whole image or the previous file: a failed write never leaves a part or deletes anything.
  std::string error;
  if (!atomic_file::replace(filename, png, error))
    return fail(error, "png write failed: " + bounded_text::QuotedName(filename) + ": " + error);
  QVLOG(WARN, "Snapshot! saved in ", bounded_text::ShownName(filename), "\n");
  return true;
}
