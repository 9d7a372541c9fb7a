#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <stb_image_write.h>

#include "GLTestContext.h"
#include "support/TempDir.h"
#include "render/ABitmap.h"

namespace {

GLint texParameter(GLuint texture, GLenum name) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

std::vector<unsigned char> texels(GLuint texture, unsigned width, unsigned height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

TEST(ABitmapTest, UploadsExactSizesAndReusesItsName) {
  QV_REQUIRE_GL();
  auto pixels = std::make_unique<std::vector<unsigned char>>(256 * 4, 200);
  ABitmap bitmap(pixels->data(), 256, 1);
  pixels.reset();  // the texture holds its own copy
  ASSERT_TRUE(bitmap.hasTexture());
  const GLuint name = bitmap.textureId();
  GLint active = 0, bound = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(active, GL_TEXTURE0);
  EXPECT_EQ(static_cast<GLuint>(bound), name);
  EXPECT_EQ(texels(name, 256, 1)[0], 200);

  for (auto [w, h] : {std::pair{256u, 256u}, {3u, 5u}, {17u, 1u}}) {
    std::vector<unsigned char> data(static_cast<size_t>(w) * h * 4, 7);
    EXPECT_TRUE(bitmap.setData(data.data(), w, h, GL_NEAREST, 0));
    EXPECT_EQ(bitmap.textureId(), name);
    EXPECT_EQ(bitmap.width(), w);
    EXPECT_EQ(bitmap.height(), h);
    GLint tw = 0, th = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    EXPECT_EQ(tw, static_cast<GLint>(w));
    EXPECT_EQ(th, static_cast<GLint>(h));
    EXPECT_EQ(texels(name, w, h).back(), 7);
  }
  EXPECT_EQ(texParameter(name, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ABitmapTest, WrapZeroKeepsTheModesAlreadySet) {
  QV_REQUIRE_GL();
  const unsigned char texel[4] = {0, 0, 0, 255};
  ABitmap bitmap(texel, 1, 1);
  EXPECT_EQ(texParameter(bitmap.textureId(), GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(texParameter(bitmap.textureId(), GL_TEXTURE_WRAP_T), GL_REPEAT);
  bitmap.setData(texel, 1, 1, GL_LINEAR, GL_CLAMP_TO_EDGE);
  bitmap.setData(texel, 1, 1, GL_LINEAR, 0);
  EXPECT_EQ(texParameter(bitmap.textureId(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(texParameter(bitmap.textureId(), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ABitmapTest, DestructionDeletesTheTextureAndClearsUnitZero) {
  QV_REQUIRE_GL();
  const unsigned char texel[4] = {0, 0, 0, 255};
  GLuint name = 0;
  {
    ABitmap bitmap(texel, 1, 1);
    name = bitmap.textureId();
    glActiveTexture(GL_TEXTURE2);
  }
  EXPECT_FALSE(glIsTexture(name));
  GLint active = 0, bound = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(active, GL_TEXTURE0);
  EXPECT_EQ(bound, 0);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ABitmapTest, MissingAndUndecodableFilesLeaveNoTexture) {
  QV_REQUIRE_GL();
  {
    gltest::LogCapture log;
    ABitmap missing(std::string("x/resources/no/such/image.png"));
    EXPECT_FALSE(missing.hasTexture());
    const std::string text = log.Text();
    EXPECT_NE(text.find("unable to open '"), std::string::npos) << text;
    EXPECT_NE(text.find("loadFile "), std::string::npos) << text;
    EXPECT_NE(text.find("x/resources/no/such/image.png failed"), std::string::npos) << text;
  }
  {
    // A file that opens but is no image: only the loader's error.
    gltest::LogCapture log;
    ABitmap shader(std::string("x/resources/shaders/StandardShader.glsl"));
    EXPECT_FALSE(shader.hasTexture());
    const std::string text = log.Text();
    EXPECT_EQ(text.find("unable to open"), std::string::npos) << text;
    EXPECT_EQ(gltest::CountOf(text, " failed"), 1) << text;
  }
  // A bitmap that keeps its texture when a later load fails.
  const unsigned char texel[4] = {9, 9, 9, 9};
  ABitmap kept(texel, 1, 1);
  gltest::LogCapture log;
  EXPECT_FALSE(kept.loadFile("x/resources/no/such/image.png", GL_LINEAR, 0));
  EXPECT_TRUE(kept.hasTexture());
  EXPECT_EQ(texels(kept.textureId(), 1, 1)[0], 9);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ABitmapTest, GreyscalePngLoadsAsOpaqueGreyTopRowFirst) {
  QV_REQUIRE_GL();
  // 2 × 2 grey image: top row 10, 20; bottom row 30, 40.
  const unsigned char grey[4] = {10, 20, 30, 40};
  const testsupport::TempDir dir;
  const std::string path = dir / "render_grey.png";
  ASSERT_NE(stbi_write_png(path.c_str(), 2, 2, 1, grey, 2), 0);
  ABitmap bitmap(path);  // absolute paths are used unchanged
  ASSERT_TRUE(bitmap.hasTexture());
  EXPECT_EQ(bitmap.width(), 2u);
  EXPECT_EQ(bitmap.height(), 2u);
  const std::vector<unsigned char> t = texels(bitmap.textureId(), 2, 2);
  const unsigned char expected[4] = {10, 20, 30, 40};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t[i * 4 + 0], expected[i]);
    EXPECT_EQ(t[i * 4 + 1], expected[i]);
    EXPECT_EQ(t[i * 4 + 2], expected[i]);
    EXPECT_EQ(t[i * 4 + 3], 255);
  }
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
