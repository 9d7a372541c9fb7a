#include <string>

#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "foundation/Preferences.h"
#include "render/Field.h"
#include "render/FieldFramebuffer.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

class FieldFramebufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 512, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  void TearDown() override {
    if (!testsupport::HaveHiddenGLContext()) return;
    glDeleteTextures(1, &texture);
    EXPECT_TRUE(testsupport::DrainGLErrors());
  }
  GLuint texture = 0;
};

TEST_F(FieldFramebufferTest, SingleSampleDrawsIntoTheGivenTextureAndKeepsTheCallersBindings) {
  gltest::OffscreenTarget caller(8, 8);
  GLint callerFramebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &callerFramebuffer);
  GLuint callerRenderbuffer = 0;
  glGenRenderbuffers(1, &callerRenderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, callerRenderbuffer);

  FieldFramebuffer buffer;
  gltest::LogLevel level(INFO2);
  gltest::LogCapture capture;
  buffer.Init(300, 200, 512, 256, 1, texture);
  const std::string log = capture.Text();
  EXPECT_NE(buffer.fbo, 0u);
  EXPECT_NE(buffer.rbo, 0u);
  EXPECT_EQ(buffer.mstex, 0u);
  EXPECT_EQ(gltest::CountOf(log, ", mstex=0, ns=1, size=300x200"), 1) << log;

  GLint framebuffer = 0, renderbuffer = 0, attached = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
  EXPECT_EQ(framebuffer, callerFramebuffer);
  EXPECT_EQ(static_cast<GLuint>(renderbuffer), callerRenderbuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, buffer.fbo);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                        &attached);
  EXPECT_EQ(static_cast<GLuint>(attached), texture);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(callerFramebuffer));
  glDeleteRenderbuffers(1, &callerRenderbuffer);

  buffer.clear();
  buffer.clear();
  EXPECT_EQ(buffer.fbo, 0u);
  EXPECT_EQ(buffer.rbo, 0u);
}

TEST_F(FieldFramebufferTest, MultisampledOwnsItsColourTexture) {
  GLint cap = 0;
  glGetIntegerv(GL_MAX_INTEGER_SAMPLES, &cap);
  if (cap < 2) GTEST_SKIP() << "no multisampling here";
  FieldFramebuffer buffer;
  buffer.Init(300, 200, 512, 256, 2, texture);
  EXPECT_NE(buffer.mstex, 0u);
  EXPECT_TRUE(glIsTexture(buffer.mstex));
  const GLuint made = buffer.mstex;
  buffer.clear();
  EXPECT_FALSE(glIsTexture(made));
  EXPECT_TRUE(glIsTexture(texture));  // the outside texture is not the buffer's to delete
}

// After the context is gone a view must not call GL: it forgets its objects instead.
TEST_F(FieldFramebufferTest, AViewDestroyedWithoutAContextMakesNoGLCall) {
  tb::TBRendererGL renderer;
  tb::TBRenderer* const saved = tb::g_renderer;
  tb::g_renderer = &renderer;
  g_prefs.SetValue("MSAA", 1, false);
  auto field = std::make_unique<Field>();
  field->resizeGL(64, 64);
  tb::TBBitmap* const bitmap = field->getTarget();
  const GLuint fbo = field->resolveBuffer().fbo;
  const GLuint rbo = field->resolveBuffer().rbo;

  testsupport::ReleaseHiddenGLContext();
  field.reset();
  ASSERT_TRUE(testsupport::CurrentHiddenGLContextIfMade());

  EXPECT_TRUE(glIsFramebuffer(fbo));
  EXPECT_TRUE(glIsRenderbuffer(rbo));
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &rbo);
  delete bitmap;
  tb::g_renderer = saved;
}

}  // namespace
