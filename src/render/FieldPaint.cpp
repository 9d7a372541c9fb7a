// Scene view: resizing (target bitmap, frame buffers, projection) and the
// off-screen painting pass.
#include <algorithm>
#include <cmath>
#include <exception>

#include <glm/gtc/matrix_transform.hpp>

#include "foundation/Preferences.h"
#include "foundation/debugx.h"
#include "render/Actor.h"
#include "render/DropShaderBatch.h"
#include "render/Field.h"
#include "render/GLError.h"
#include "render/RasterPacer.h"
#include "tb/tb_renderer.h"
#include "tb_gl/tb_bitmap_gl.h"

namespace {

constexpr int kLargestSide = 16384;

int powerOfTwoAtLeast(int size) {
  int power = 1;
  while (power < size) power *= 2;
  return power;
}

// Whatever way the pass ends (an actor's exception included), the caller's
// framebuffer and viewport are back and depth test and culling are off.
class PassGuard {
 public:
  PassGuard() {
    GL_CHECK(glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_framebuffer));
    GL_CHECK(glGetIntegerv(GL_VIEWPORT, _viewport));
  }
  PassGuard(const PassGuard&) = delete;
  PassGuard& operator=(const PassGuard&) = delete;
  ~PassGuard() {
    endDepthPass();
    glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_framebuffer));
    gl_check_errors(QV_GL_LOCATION);
  }

  void beginDepthPass() {
    _depthPass = true;
    GL_CHECK(glEnable(GL_DEPTH_TEST));
    GL_CHECK(glEnable(GL_CULL_FACE));
    GL_CHECK(glCullFace(GL_BACK));
  }
  void endDepthPass() {
    if (!_depthPass) return;
    _depthPass = false;
    GL_CHECK(glDisable(GL_CULL_FACE));
    GL_CHECK(glDisable(GL_DEPTH_TEST));
  }

 private:
  GLint _framebuffer = 0;
  GLint _viewport[4] = {0, 0, 0, 0};
  bool _depthPass = false;
};

}  // namespace

void Field::dropTargets() {
  target.reset();
  msaa.clear();
  resolve.clear();
}

void Field::resizeGL(int w, int h) {
  if (w < 1 || w > kLargestSide || h < 1 || h > kLargestSide) {
    QVLOG(INFO2, "invalid Field size: ", w, "x", h, "\n");
    return;
  }
  const int storageWidth = powerOfTwoAtLeast(w);
  const int storageHeight = powerOfTwoAtLeast(h);

  target.reset();
  if (tb::g_renderer) target.reset(tb::g_renderer->CreateBitmap(storageWidth, storageHeight, nullptr));
  const auto* glBitmap = dynamic_cast<const tb::TBBitmapGL*>(target.get());
  if (!glBitmap || !glBitmap->GetTexture()) {
    // Without a texture to resolve into, the view draws nothing until a resize succeeds.
    QVLOG(ERROR, "Unable to create the scene bitmap, size=", storageWidth, "x", storageHeight, "\n");
    dropTargets();
    return;
  }

  GLint cap = 0;
  GL_CHECK(glGetIntegerv(GL_MAX_INTEGER_SAMPLES, &cap));
  const int samples = std::min(g_prefs.GetInt("MSAA", cap, true), static_cast<int>(cap));
  QVLOG(INFO2, "msaa = ", samples, "\n");
  if (samples > 1)
    msaa.Init(w, h, storageWidth, storageHeight, samples, 0);
  else
    msaa.clear();  // a buffer from an earlier, multisampled size must not be drawn into
  resolve.Init(w, h, storageWidth, storageHeight, 1, glBitmap->GetTexture());

  width = w;
  height = h;
  if (w < h) {
    const float halfTangent = std::tan(kBaseFov / 2.0f);
    fov = static_cast<float>(2.0 * std::atan((0.5 * h) / ((0.5 * w) / halfTangent)));
  } else {
    fov = kBaseFov;
  }
  projection = glm::perspectiveFov(fov, static_cast<float>(w), static_cast<float>(h), 0.1f, 1000.0f);
  changed = true;
}

void Field::paintGL() {
  if (needsResort) resort_actors();
  QVLOG(INFO2, "paintGL ", msaa.fbo, ": ", resolve.fbo, " w:", width, " h:", height, "\n");
  // No size yet, or the bitmap that resolve drew into is gone (cleanup, failed resize).
  if (!resolve.fbo || !target) return;

  PassGuard guard;
  const bool multisampled = msaa.fbo != 0;
  GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? msaa.fbo : resolve.fbo));
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) QVLOG(ERROR, "render buffer incomplete\n");
  GL_CHECK(glViewport(0, 0, width, height));
  GL_CHECK(glClearColor(background.r, background.g, background.b, background.a));
  GL_CHECK(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
  // Over an opaque background the picture is complete: its alpha is what blending
  // translucent droplets left, not coverage, so the toolkit draws it unblended.
  if (auto* glTarget = dynamic_cast<tb::TBBitmapGL*>(target.get())) glTarget->SetOpaque(background.a >= 1.0f);
  guard.beginDepthPass();
  GL_CHECK(glEnable(GL_BLEND));
  if (multisampled) GL_CHECK(glEnable(GL_MULTISAMPLE));
  GL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));

  const glm::mat4 mvp = (projection * view) * model;
  const glm::mat3 normal = glm::mat3(view * model);
  RasterPacer pacer;
  for (auto entry = actors.begin(); entry != actors.end();) {
    const std::shared_ptr<Actor> actor = entry->lock();
    if (!actor) {
      entry = actors.erase(entry);
      continue;
    }
    if (!batchActor(actor, mvp, normal)) {
      // The opaque droplets taken so far go first, as the draw order has them.
      if (actor->isTransparent()) batch->flush(normal, pacer);
      paintActor(actor, mvp, normal);
      pacer.submitted(actor->drawnTriangles());
    }
    ++entry;
  }
  batch->flush(normal, pacer);
  guard.endDepthPass();

  if (multisampled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.fbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  changed = false;
  // The rest of the scene goes to the rasteriser now, while the frame's other work goes on.
  pacer.finish();
}

void Field::skipFromNowOn(std::shared_ptr<Actor> const& actor, const char* why) {
  if (failedActors.insert(actor).second) QVLOG(ERROR, "Field: skipping ", actor->type_name(), ": ", why, "\n");
}

bool Field::batchActor(std::shared_ptr<Actor> const& actor, glm::mat4 const& mvp, glm::mat3 const& normal) {
  if (failedActors.count(actor) || !actor->inited()) return false;
  try {
    return batch->add(*actor, mvp, normal);
  } catch (std::exception const& error) {
    skipFromNowOn(actor, error.what());
    return true;
  }
}

void Field::paintActor(std::shared_ptr<Actor> const& actor, glm::mat4 const& mvp, glm::mat3 const& normal) {
  if (failedActors.count(actor)) return;
  if (actor->setupFailed()) {
    skipFromNowOn(actor, "set-up failed");
    return;
  }
  try {
    if (!actor->inited()) actor->initGL();
    if (actor->setupFailed()) {
      skipFromNowOn(actor, "set-up failed");
      return;
    }
    actor->paintGL(mvp, normal);
  } catch (std::exception const& error) {
    skipFromNowOn(actor, error.what());
  } catch (...) {
    skipFromNowOn(actor, "unknown exception");
  }
}

bool Field::targetIsOpaque() const {
  const auto* glTarget = dynamic_cast<const tb::TBBitmapGL*>(target.get());
  return glTarget && glTarget->IsOpaque();
}

void Field::drawTarget(tb::TBRect const& dst) const {
  if (!target || !tb::g_renderer || width < 1 || height < 1) return;
  // GL keeps the bottom row first; the toolkit shows row 0 on top.
  tb::g_renderer->DrawBitmap(dst, tb::TBRect(0, height, width, -height), target.get());
}
