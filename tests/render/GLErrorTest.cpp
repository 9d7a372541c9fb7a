#include <gtest/gtest.h>

#include <thread>

#include "GLTestContext.h"
#include "foundation/debugx.h"
#include "render/GLError.h"

namespace {

TEST(GLErrorTest, SymbolicNames) {
  struct Case {
    GLenum code;
    const char* text;
  } cases[] = {{0x0000, "GL_NO_ERROR"},      {0x0500, "GL_INVALID_ENUM"},
               {0x0501, "GL_INVALID_VALUE"}, {0x0502, "GL_INVALID_OPERATION"},
               {0x0503, "unknown GL error"}, {0x0504, "unknown GL error"},
               {0x0505, "GL_OUT_OF_MEMORY"}, {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
               {0x9999, "unknown GL error"}};
  for (const Case& c : cases) EXPECT_STREQ(gl_error_string(c.code), c.text) << c.code;
}

TEST(GLErrorTest, EachPendingErrorIsLoggedOnceWithTheCallersLocation) {
  QV_REQUIRE_GL();
  gltest::LogCapture log;
  GL_CHECK(glEnable(0x1234));  // GL_INVALID_ENUM
  const int line = __LINE__ - 1;
  GL_CHECK_CTX(glBindBuffer(GL_ARRAY_BUFFER, 0xdeadbeef), "vbo");  // GL_INVALID_OPERATION
  const std::string text = log.Text();
  EXPECT_NE(text.find("tests/render/GLErrorTest.cpp:" + std::to_string(line) + " GL error: GL_INVALID_ENUM"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("GL error: GL_INVALID_OPERATION:vbo"), std::string::npos) << text;
  EXPECT_EQ(gltest::CountOf(text, "GL error: "), 2);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(GLErrorTest, BelowWarnErrorsAreDrainedSilently) {
  QV_REQUIRE_GL();
  gltest::LogLevel level(ERROR);
  gltest::LogCapture log;
  GL_CHECK(glEnable(0x1234));
  EXPECT_EQ(log.Text(), "");
  EXPECT_TRUE(testsupport::DrainGLErrors()) << "no stale error left for the next check";
}

// GL objects released without a current context skip their deletion, so the
// answer must follow the calling thread's context.
TEST(GLErrorTest, HasContextFollowsTheThreadsCurrentContext) {
  QV_REQUIRE_GL();
  EXPECT_TRUE(gl_has_context());
  bool on_other_thread = true;
  std::thread([&] { on_other_thread = gl_has_context(); }).join();
  EXPECT_FALSE(on_other_thread);

  testsupport::ReleaseHiddenGLContext();
  const bool after_release = gl_has_context();
  ASSERT_TRUE(testsupport::CurrentHiddenGLContextIfMade());
  EXPECT_FALSE(after_release);
  EXPECT_TRUE(gl_has_context());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
