#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "GLTestWindow.h"
#include "tb_core.h"
#include "tb_font_freetype.h"
#include "tb_renderer_gl.h"
#include "tb_utf8.h"

using namespace tb;
using tbgltest::Pixel;

namespace {

constexpr const char* kRoboto = "x/resources/font/Roboto.ttf";
constexpr const char* kRobotoMono = "x/resources/font/RobotoMono-Regular.ttf";
constexpr const char* kFontSampleSymbols = "τμπρ√°αβΦψ½•·åäöüÅÄÖÜΣ";

TBFontDescription Desc(const char* name, int size) {
  TBFontDescription desc;
  desc.SetID(TBID(name));
  desc.SetSize(size);
  return desc;
}

// Core services on the GL renderer with both fonts registered through FreeType.
class FreeTypeFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    target = std::make_unique<tbgltest::OffscreenTarget>(128, 64);
    renderer = std::make_unique<TBRendererGL>();
    tb_core_init(renderer.get());
    register_freetype_font_renderer();
    ASSERT_NE(g_font_manager->AddFontInfo(kRoboto, "Roboto"), nullptr);
    ASSERT_NE(g_font_manager->AddFontInfo(kRobotoMono, "RobotoMono"), nullptr);
  }
  void TearDown() override {
    if (!testsupport::HaveHiddenGLContext()) return;
    tb_core_shutdown();
    g_renderer = nullptr;
    renderer.reset();
    target.reset();
    EXPECT_TRUE(testsupport::DrainGLErrors());
  }
  TBFontFaceFreeType* Face(const char* name, int size) {
    return dynamic_cast<TBFontFaceFreeType*>(g_font_manager->CreateFontFace(Desc(name, size)));
  }

  std::unique_ptr<tbgltest::OffscreenTarget> target;
  std::unique_ptr<TBRendererGL> renderer;
};

TEST_F(FreeTypeFontTest, MetricsFollowThePixelSize) {
  for (const int size : {9, 14, 28, 62}) {
    TBFontFaceFreeType* face = Face("Roboto", size);
    ASSERT_NE(face, nullptr) << "run scripts/setup to install the fonts";
    EXPECT_EQ(face->GetHeight(), face->GetAscent() + face->GetDescent());
    EXPECT_GT(face->GetAscent(), face->GetDescent());
    EXPECT_GE(face->GetHeight(), size);
    EXPECT_LE(face->GetHeight(), size * 3 / 2 + 1);
  }
}

TEST_F(FreeTypeFontTest, StringWidthIsTheSumOfAdvances) {
  TBFontFaceFreeType* face = Face("Roboto", 14);
  ASSERT_NE(face, nullptr);
  for (const std::string text : {"Hello, World", "iiii WWWW", kFontSampleSymbols,
                                 "a\xFF"
                                 "b"}) {
    int sum = 0;
    for (size_t pos = 0; pos < text.size(); pos = utf8::Next(text, pos))
      sum += face->GetAdvance(utf8::Decode(text, pos));
    EXPECT_EQ(face->GetStringWidth(text.c_str()), sum) << text;
  }
  EXPECT_GT(face->GetStringWidth("WWWW"), face->GetStringWidth("iiii"));
  EXPECT_EQ(face->GetStringWidth("Hello", 2), face->GetStringWidth("He"));
  EXPECT_EQ(face->GetStringWidth(""), 0);
  EXPECT_EQ(face->GetStringWidth(nullptr), 0);
}

TEST_F(FreeTypeFontTest, MonospacedFontHasEqualAdvances) {
  TBFontFaceFreeType* face = Face("RobotoMono", 10);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetAdvance('i'), face->GetAdvance('W'));
  EXPECT_EQ(face->GetStringWidth("0123456789"), 10 * face->GetAdvance('0'));
}

TEST_F(FreeTypeFontTest, GlyphPixelsCarryTheTintAndStayInTheLineBox) {
  TBFontFaceFreeType* face = Face("Roboto", 28);
  ASSERT_NE(face, nullptr);
  const char* text = "Hg";
  renderer->BeginPaint(128, 64);
  face->DrawString(10, 8, TBColor(255, 64, 0), text);
  renderer->EndPaint();
  target->Read();
  const TBRect line_box(10, 8, face->GetStringWidth(text), face->GetHeight());
  int lit = 0, full = 0;
  for (int y = 0; y < target->Height(); ++y)
    for (int x = 0; x < target->Width(); ++x) {
      const Pixel p = target->At(x, y);
      if (!p.r) continue;
      ++lit;
      EXPECT_TRUE(line_box.Contains(x, y)) << x << "," << y;
      EXPECT_EQ(p.b, 0);
      EXPECT_NEAR(p.g, p.r / 4, 2);  // coverage scales the tint, never changes its hue
      full += p.r == 255;
    }
  EXPECT_GT(lit, 50);
  EXPECT_GT(full, 10);
}

TEST_F(FreeTypeFontTest, TextMeasuredBeforeItIsDrawnStillDraws) {
  TBFontFaceFreeType* face = Face("Roboto", 20);
  ASSERT_NE(face, nullptr);
  EXPECT_GT(face->GetStringWidth("Layout"), 0);  // renders the glyphs, as layout does
  renderer->BeginPaint(128, 64);
  face->DrawString(0, 0, TBColor(255, 255, 255), "Layout");
  renderer->EndPaint();
  target->Read();
  int lit = 0;
  for (int y = 0; y < target->Height(); ++y)
    for (int x = 0; x < target->Width(); ++x) lit += target->At(x, y).r > 0;
  EXPECT_GT(lit, 50);
}

TEST_F(FreeTypeFontTest, GlyphsAreRenderedOnceNotPerFrame) {
  TBFontFaceFreeType* face = Face("Roboto", 14);
  ASSERT_NE(face, nullptr);
  std::string glyph_set;
  for (char c = 32; c < 127; ++c) glyph_set += c;
  glyph_set += kFontSampleSymbols;
  face->RenderGlyphs(glyph_set.c_str());
  const int uploads = face->GetAtlas().GetUploadCount();
  EXPECT_GT(uploads, 0);
  for (int frame = 0; frame < 3; ++frame) {
    renderer->BeginPaint(128, 64);
    face->DrawString(0, 0, TBColor(255, 255, 255), "Quorvane ½ Σ");
    renderer->EndPaint();
  }
  EXPECT_EQ(face->GetAtlas().GetUploadCount(), uploads);
  // A glyph first met in a draw is rendered then, once.
  renderer->BeginPaint(128, 64);
  face->DrawString(0, 0, TBColor(255, 255, 255), "Ж");
  face->DrawString(0, 20, TBColor(255, 255, 255), "Ж");
  renderer->EndPaint();
  EXPECT_EQ(face->GetAtlas().GetUploadCount(), uploads + 1);
}

TEST_F(FreeTypeFontTest, LargeFacesSpreadOverSeveralPages) {
  TBFontFaceFreeType* face = Face("Roboto", 62);
  ASSERT_NE(face, nullptr);
  // Latin, Latin-1, Latin Extended-A and -B, Greek and Cyrillic: about 750 glyphs.
  std::string text;
  for (const auto& [first, last] : {std::pair(0x21u, 0x24Fu), std::pair(0x391u, 0x3C9u), std::pair(0x400u, 0x4FFu)})
    for (uint32_t c = first; c <= last; ++c) text += utf8::Encode(c);
  EXPECT_TRUE(face->RenderGlyphs(text.c_str()));
  EXPECT_GE(face->GetAtlas().GetPageCount(), 2);
  target->Clear();
  renderer->BeginPaint(128, 64);
  face->DrawString(0, 0, TBColor(255, 255, 255), "ю");  // one of the last glyphs rendered
  renderer->EndPaint();
  target->Read();
  int lit = 0;
  for (int y = 0; y < target->Height(); ++y)
    for (int x = 0; x < target->Width(); ++x) lit += target->At(x, y).r > 0;
  EXPECT_GT(lit, 100);
}

TEST_F(FreeTypeFontTest, MissingOrForeignFilesMakeNoFace) {
  g_font_manager->AddFontInfo("x/resources/font/NoSuchFont.ttf", "Nowhere");
  g_font_manager->AddFontInfo("CMakeLists.txt", "NotAFont");
  EXPECT_EQ(g_font_manager->CreateFontFace(Desc("Nowhere", 14)), nullptr);
  EXPECT_EQ(g_font_manager->CreateFontFace(Desc("NotAFont", 14)), nullptr);
  EXPECT_EQ(g_font_manager->CreateFontFace(Desc("Roboto", 0)), nullptr);
}

}  // namespace
