#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <span>

#include <glm/gtc/matrix_transform.hpp>

#include "GLTestContext.h"
#include "render/AFont.h"
#include "render/AText.h"
#include "render/ResourcePath.h"
#include "support/TempDir.h"
#include "tb/tb_system.h"

namespace {

constexpr float kScale = 1.0f / 192.0f;

AFont* labelFont() { return AFont::getFont(resource_path("x/resources/font/Roboto.ttf"), 12); }

// The corners of the text's quads; none, with a failure that says why, when it made no
// buffers (its font is missing), so that the checks fail instead of crashing.
std::span<const BasicVertex> vertices(AText& text) {
  if (text.buffers().empty()) {
    ADD_FAILURE() << "the text has no vertex buffer: is its font missing?";
    return {};
  }
  return text.buffers()[0]->as<BasicVertices>().vertices();
}

TEST(ATextTest, DefaultFontIsRobotoAtFourteenAndShared) {
  QV_REQUIRE_GL();
  AText first("a", glm::vec3(0));
  AText second("b", glm::vec3(0));
  auto tex = [](AText& t) { return std::static_pointer_cast<ShaderParamTex2D>(t.params()[2])->value(0); };
  EXPECT_EQ(tex(first), tex(second));
  EXPECT_EQ(tex(first), AFont::getFont(resource_path("x/resources/font/Roboto.ttf"), 14)->getBitmap());
  EXPECT_TRUE(first.isTransparent()) << "labels blend even at opacity 1";
  EXPECT_EQ(first.getModel(), glm::mat4(1.0f));
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ATextTest, EmptyTextHasNoQuadsButATexture) {
  QV_REQUIRE_GL();
  AText empty("", glm::vec3(1, 2, 3), labelFont());
  EXPECT_TRUE(empty.buffers().empty());
  EXPECT_EQ(empty.params().size(), 3u);
  EXPECT_EQ(empty.getModel(), glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)));
  gltest::OffscreenTarget target(8, 8);
  empty.initGL();
  empty.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  target.read();
  EXPECT_EQ(target.litCount(), 0);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ATextTest, CentredGlyphIsShiftedByHalfItsAdvanceAndHeight) {
  QV_REQUIRE_GL();
  AFont* font = labelFont();
  AText x("X", glm::vec3(0), font, true);
  const AFont::CharInfo info = font->getCharInfo('X');
  ASSERT_EQ(vertices(x).size(), 4u);
  const BasicVertex& a = vertices(x)[0];
  const BasicVertex& c = vertices(x)[2];
  EXPECT_NEAR(a.position.x, info.bearing.x * kScale - info.advance * kScale / 2, 1e-6f);
  EXPECT_NEAR(a.position.y, info.bearing.y * kScale - info.size.y * kScale / 2, 1e-6f);
  EXPECT_NEAR(c.position.x - a.position.x, info.size.x * kScale, 1e-6f);
  EXPECT_NEAR(c.position.y - a.position.y, info.size.y * kScale, 1e-6f);
  EXPECT_EQ(a.texCoord, glm::vec2(info.rect.x, info.rect.y));
  EXPECT_EQ(c.texCoord, glm::vec2(info.rect.x + info.rect.w, info.rect.y + info.rect.h));
  EXPECT_EQ(a.color, glm::vec4(1.0f));
  EXPECT_EQ(a.normal, glm::vec3(1.0f));
  EXPECT_EQ(x.buffers()[1]->as<IndexBuffer16>().indices(), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ATextTest, SpaceMovesTheNextWordByItsAdvance) {
  QV_REQUIRE_GL();
  AFont* font = labelFont();
  AText joined("AB", glm::vec3(0), font, false);
  AText spaced("A B", glm::vec3(0), font, false);
  ASSERT_EQ(vertices(joined).size(), 8u);
  ASSERT_EQ(vertices(spaced).size(), 8u) << "a space adds no quad";
  EXPECT_NEAR(vertices(spaced)[4].position.x - vertices(joined)[4].position.x, font->getCharInfo(' ').advance * kScale,
              1e-6f);
  EXPECT_EQ(vertices(spaced)[0].position, vertices(joined)[0].position) << "uncentred: pen starts at the anchor";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// Without its font a label has no quads: the checks here then fail with a message
// rather than crash the test program.
TEST(ATextTest, WithoutTheFontTheChecksFailInsteadOfCrashing) {
  QV_REQUIRE_GL();
  const testsupport::TempDir no_fonts;
  tb::TBSystem::SetRoot(no_fonts.path());  // every test starts again with the source tree's
  gltest::LogCapture log;
  AText label("X", glm::vec3(0), labelFont());
  EXPECT_NONFATAL_FAILURE(vertices(label), "has no vertex buffer: is its font missing?");
  EXPECT_TRUE(log.Has("ERROR", "AFont FT_New_Face")) << log.Text();
}

TEST(ATextTest, MalformedAndMissingCharacters) {
  QV_REQUIRE_GL();
  AFont* font = labelFont();
  {
    gltest::LogCapture log;
    AText broken(
        "ab\xFF"
        "cd",
        glm::vec3(0), font);
    EXPECT_EQ(vertices(broken).size(), 8u) << "the characters before the bad byte";
    EXPECT_EQ(gltest::CountOf(log.Text(), R"(malformed text: "ab\xffcd")"), 1) << "the bad byte shown escaped";
  }
  AText plain("ab", glm::vec3(0), font, false);
  gltest::LogCapture log;
  AText gap(
      "a\xEE\x80\x80"
      "b",
      glm::vec3(0), font, false);  // U+E000 is not in the face
  const std::string text = log.Text();
  EXPECT_TRUE(log.Has("ERROR", "FT_Load_Glyph 57344")) << text;
  EXPECT_TRUE(log.Has("WARN", "unable to find char 57344")) << text;
  EXPECT_LT(text.find("FT_Load_Glyph 57344"), text.find("unable to find char 57344")) << "the font reports first";
  ASSERT_EQ(vertices(gap).size(), 8u) << "the missing character has no quad";
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(vertices(gap)[i].position, vertices(plain)[i].position) << "and no advance";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ATextTest, SameTextTwicePacksNothingNew) {
  QV_REQUIRE_GL();
  AFont* font = labelFont();
  AText first("Quorvane", glm::vec3(0), font);
  const size_t glyphs = font->glyphCount();
  AText second("Quorvane", glm::vec3(0), font);
  EXPECT_EQ(font->glyphCount(), glyphs);
  EXPECT_FALSE(font->dirty());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// Labels made before and while the atlas grows sample their glyphs where they are
// after it grew.
TEST(ATextTest, LabelsFollowTheAtlasWhenItGrows) {
  QV_REQUIRE_GL();
  AFont font(resource_path("x/resources/font/Roboto.ttf"), 32);
  AText early("Ag", glm::vec3(0), &font, false);
  early.initGL();
  ASSERT_EQ(font.atlasSize(), 256u);
  AText large("The quick brown fox jumps over the lazy dog 0123456789 {1,2} j=3 p=-1,0", glm::vec3(0), &font, false);
  ASSERT_GT(font.atlasSize(), 256u);
  EXPECT_EQ(large.atlasTexels(), font.atlasSize());
  early.paintGL(glm::mat4(1.0f), glm::mat3(1.0f));
  EXPECT_EQ(early.atlasTexels(), font.atlasSize());
  struct Case {
    AText* label;
    size_t quad;
    char32_t code;
  };
  for (Case const& c : {Case{&early, 0, 'A'}, Case{&early, 1, 'g'}, Case{&large, 0, 'T'}, Case{&large, 1, 'h'}}) {
    const AFont::CharInfo info = font.getCharInfo(c.code);
    const std::span<const BasicVertex> quad = vertices(*c.label);
    ASSERT_GT(quad.size(), 4 * c.quad + 2) << unsigned(c.code);
    EXPECT_EQ(quad[4 * c.quad].texCoord, glm::vec2(info.rect.x, info.rect.y)) << unsigned(c.code);
    EXPECT_EQ(quad[4 * c.quad + 2].texCoord, glm::vec2(info.rect.x + info.rect.w, info.rect.y + info.rect.h))
        << unsigned(c.code);
  }
  EXPECT_TRUE(testsupport::DrainGLErrors());
  early.cleanupGL();
}

// The corners a set-up text's buffer object holds on the GPU.
std::vector<BasicVertex> heldByTheGpu(AText& text) {
  if (text.buffers().empty() || text.buffers()[0]->bufferId() == 0) {
    ADD_FAILURE() << "the text is not set up on the GPU";
    return {};
  }
  VertexBuffer& buffer = *text.buffers()[0];
  std::vector<BasicVertex> held(buffer.bufferCount(),
                                BasicVertex(glm::vec3(0), glm::vec4(0), glm::vec3(0), glm::vec2(0)));
  glBindBuffer(GL_ARRAY_BUFFER, buffer.bufferId());
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, buffer.bufferSize(), held.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return held;
}

// A label already drawn when a later one grows the atlas draws its own glyphs
// afterwards, exactly as a label made after the growth: its coordinates change on
// the GPU too, not only in memory.
TEST(ATextTest, ALabelOnTheGpuBeforeTheAtlasGrowsDrawsItsOwnGlyphs) {
  QV_REQUIRE_GL();
  AFont font(resource_path("x/resources/font/Roboto.ttf"), 60);
  gltest::OffscreenTarget target(96, 96);
  auto drawn = [&target](AText& label) {
    target.clear();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    label.paintGL(glm::scale(glm::mat4(1.0f), glm::vec3(0.8f)), glm::mat3(1.0f));
    glDisable(GL_BLEND);
    target.read();
    return target.picture().rgba;
  };
  AText early("I1", glm::vec3(0), &font, true);
  early.initGL();
  drawn(early);
  const unsigned before = font.atlasSize();
  AText later("I3 I2", glm::vec3(0), &font, true);
  ASSERT_GT(font.atlasSize(), before) << "the later label was to grow the atlas";
  const std::vector<uint8_t> afterGrowth = drawn(early);
  EXPECT_GT(target.litCount(), 100);
  const std::vector<BasicVertex> held = heldByTheGpu(early);
  const std::span<const BasicVertex> kept = vertices(early);
  ASSERT_EQ(held.size(), kept.size());
  for (size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].texCoord.x, kept[i].texCoord.x) << "corner " << i;
    EXPECT_EQ(held[i].texCoord.y, kept[i].texCoord.y) << "corner " << i;
  }
  AText made_after("I1", glm::vec3(0), &font, true);
  made_after.initGL();
  EXPECT_TRUE(afterGrowth == drawn(made_after)) << "the early label shows other glyphs";
  early.cleanupGL();
  made_after.cleanupGL();
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// Where a glyph was packed depends on which characters labels asked for first; how
// it is drawn does not, also at the atlas's edge.
TEST(ATextTest, ALabelLooksTheSameWhereverItsGlyphWasPacked) {
  QV_REQUIRE_GL();
  auto drawn = [](std::string const& askedFirst) {
    AFont font(resource_path("x/resources/font/Roboto.ttf"), 12);
    AText first(askedFirst, glm::vec3(0), &font);
    AText label("I", glm::vec3(0), &font, true);
    gltest::OffscreenTarget target(64, 64);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    label.initGL();
    // Enlarged so each texel spans several pixels, edges included.
    label.paintGL(glm::scale(glm::mat4(1.0f), glm::vec3(12.0f)), glm::mat3(1.0f));
    glDisable(GL_BLEND);
    target.read();
    label.cleanupGL();
    return target.picture().rgba;
  };
  const std::vector<uint8_t> atTheCorner = drawn("");
  EXPECT_GT(std::count_if(atTheCorner.begin(), atTheCorner.end(), [](uint8_t v) { return v > 200; }), 100);
  for (const char* before : {"H", "Hello Quorvane 0123456789 {1,2} j=3 p=-1,0 Wm"})
    EXPECT_EQ(drawn(before), atTheCorner) << "after " << before;
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ATextTest, CentredLabelIsDrawnAroundItsAnchor) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(64, 64);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  AText label("HOH", glm::vec3(0), nullptr, true);
  label.setColor(glm::vec4(1, 1, 0, 1));
  label.initGL();
  ASSERT_TRUE(label.inited());
  // Enlarge so the glyphs span many pixels.
  label.paintGL(glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)), glm::mat3(1.0f));
  glDisable(GL_BLEND);
  target.read();
  const auto b = target.litBounds();
  ASSERT_GE(b[0], 0);
  EXPECT_NEAR((b[0] + b[2]) / 2.0, 31.5, 2.0);
  EXPECT_NEAR((b[1] + b[3]) / 2.0, 31.5, 2.0);
  EXPECT_GT(b[2] - b[0], b[3] - b[1]) << "three capitals are wider than tall";
  int yellow = 0;
  for (int y = b[1]; y <= b[3]; ++y)
    for (int x = b[0]; x <= b[2]; ++x) {
      const auto p = target.at(x, y);
      if (p.r > 200 && p.g > 200 && p.b < 30) ++yellow;
    }
  EXPECT_GT(yellow, 20);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ATextTest, LabelIsDepthTestedAndSortedByItsAnchor) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(64, 64);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClearDepth(0.0);  // as if a droplet covered every pixel
  glClear(GL_DEPTH_BUFFER_BIT);
  AText label("HOH", glm::vec3(0), nullptr, true);
  label.initGL();
  label.paintGL(glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)), glm::mat3(1.0f));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "the scene's depth test is left as it was";
  const glm::mat4 farAway = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -50));
  EXPECT_FLOAT_EQ(label.getEyeDistance(farAway), 50.0f) << "sorted among the translucent actors by its anchor";
  glDisable(GL_DEPTH_TEST);
  glClearDepth(1.0);
  target.read();
  EXPECT_EQ(target.litCount(), 0);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
