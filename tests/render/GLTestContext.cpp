#include "GLTestContext.h"

#include <string>

#include "foundation/debugx.h"
#include "support/HiddenGLContext.h"
#include "tb/tb_system.h"

namespace gltest {
namespace {

class ResourceRoot : public ::testing::Environment {
 public:
  // Resources come straight from the source tree.
  void SetUp() override { tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/"); }
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new ResourceRoot);

}  // namespace

bool haveContext() { return gltestsupport::HaveHiddenGLContext(); }

OffscreenTarget::OffscreenTarget(int width, int height) : _width(width), _height(height) {
  glGenFramebuffers(1, &_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glGenRenderbuffers(1, &_color);
  glBindRenderbuffer(GL_RENDERBUFFER, _color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
  glGenRenderbuffers(1, &_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, _depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  clear();
}

OffscreenTarget::~OffscreenTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &_color);
  glDeleteRenderbuffers(1, &_depth);
  glDeleteFramebuffers(1, &_fbo);
}

void OffscreenTarget::clear(float r, float g, float b, float a) {
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OffscreenTarget::read() {
  _pixels.assign(static_cast<size_t>(_width) * _height * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
}

OffscreenTarget::Pixel OffscreenTarget::at(int x, int y) const {
  const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
  return Pixel{p[0], p[1], p[2], p[3]};
}

int OffscreenTarget::litCount() const {
  int count = 0;
  for (int y = 0; y < _height; ++y)
    for (int x = 0; x < _width; ++x) {
      const Pixel p = at(x, y);
      if (p.r || p.g || p.b) ++count;
    }
  return count;
}

std::vector<int> OffscreenTarget::litBounds() const {
  std::vector<int> b{-1, -1, -1, -1};
  for (int y = 0; y < _height; ++y)
    for (int x = 0; x < _width; ++x) {
      const Pixel p = at(x, y);
      if (!(p.r || p.g || p.b)) continue;
      if (b[0] < 0 || x < b[0]) b[0] = x;
      if (b[1] < 0 || y < b[1]) b[1] = y;
      if (x > b[2]) b[2] = x;
      if (y > b[3]) b[3] = y;
    }
  return b;
}

LogCapture::LogCapture() { testing::internal::CaptureStdout(); }

LogCapture::~LogCapture() { text(); }

std::string LogCapture::text() {
  if (_open) {
    std::fflush(stdout);
    _text = testing::internal::GetCapturedStdout();
    _open = false;
  }
  return _text;
}

int countOf(std::string const& text, std::string const& needle) {
  int count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

bool noGLError() { return gltestsupport::DrainGLErrors(); }

}  // namespace gltest

namespace gltest {
LogLevel::LogLevel(int level) : _saved(g_debug_level) { g_debug_level = static_cast<DebugLevel>(level); }
LogLevel::~LogLevel() { g_debug_level = static_cast<DebugLevel>(_saved); }
}  // namespace gltest
