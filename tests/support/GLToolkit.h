// The toolkit over the real GL renderer at a screen density, with the skin and
// fonts the fixture's resource root holds (see ProcessState.h, which also gives each
// test private preferences); for tests that draw windows. Make it after
// QV_REQUIRE_GL(): the renderer needs the context.
#pragma once
#include "foundation/Preferences.h"
#include "tb/tb_core.h"
#include "tb/tb_renderer.h"
#include "tb_gl/tb_renderer_gl.h"

namespace testsupport {

class GLToolkit {
 public:
  explicit GLToolkit(int dpi = 96) {
    g_prefs.SetValue("DPI", dpi, false);
    ready_ = tb::tb_core_init(&renderer_);
  }
  ~GLToolkit() {
    if (ready_) tb::tb_core_shutdown();
    tb::g_renderer = nullptr;
  }
  GLToolkit(const GLToolkit&) = delete;
  GLToolkit& operator=(const GLToolkit&) = delete;

  // False when the toolkit could not start; assert on it.
  bool ready() const { return ready_; }

 private:
  tb::TBRendererGL renderer_;
  bool ready_ = false;
};

}  // namespace testsupport
