#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "GLTestWindow.h"
#include "tb_bitmap_gl.h"
#include "tb_renderer_gl.h"

using namespace tb;
using tbgltest::Pixel;

namespace {

constexpr int kSize = 64;

class RendererGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    target = std::make_unique<tbgltest::OffscreenTarget>(kSize, kSize);
    renderer = std::make_unique<TBRendererGL>();
    ASSERT_TRUE(renderer->IsValid());
  }
  void TearDown() override {
    if (!testsupport::HaveHiddenGLContext()) return;
    renderer.reset();
    target.reset();
    EXPECT_TRUE(testsupport::DrainGLErrors());
  }
  void Paint(const std::function<void(TBRendererGL&)>& draw) {
    renderer->BeginPaint(kSize, kSize);
    draw(*renderer);
    renderer->EndPaint();
    target->Read();
  }
  // Pixels whose colour is not black, and their bounds.
  TBRect LitBounds() const {
    TBRect bounds;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Pixel p = target->At(x, y);
        if (p.r || p.g || p.b) bounds = bounds.Union(TBRect(x, y, 1, 1));
      }
    return bounds;
  }
  std::unique_ptr<TBBitmap> MakeBitmap(int w, int h, const std::vector<TBColor>& pixels) {
    std::vector<uint32_t> packed;
    for (const TBColor& c : pixels) packed.push_back(c.Packed());
    return std::unique_ptr<TBBitmap>(renderer->CreateBitmap(w, h, packed.data()));
  }

  std::unique_ptr<tbgltest::OffscreenTarget> target;
  std::unique_ptr<TBRendererGL> renderer;
};

void ExpectNear(const Pixel& p, int r, int g, int b) {
  EXPECT_NEAR(p.r, r, 2);
  EXPECT_NEAR(p.g, g, 2);
  EXPECT_NEAR(p.b, b, 2);
}

TEST_F(RendererGLTest, FillsCoverExactlyTheRectangleWithColourTimesOpacity) {
  struct Case {
    TBColor color;
    float opacity;
    int r, g, b;
  };
  const Case cases[] = {
      {TBColor(255, 0, 0), 1.0f, 255, 0, 0},         {TBColor(0, 200, 100), 1.0f, 0, 200, 100},
      {TBColor(255, 255, 255), 0.5f, 128, 128, 128}, {TBColor(0, 0, 255, 128), 1.0f, 0, 0, 128},
      {TBColor(0, 0, 255, 128), 0.5f, 0, 0, 64},
  };
  for (const Case& c : cases) {
    target->Clear();
    Paint([&](TBRendererGL& r) {
      r.SetOpacity(c.opacity);
      r.DrawRectFill(TBRect(10, 20, 30, 5), c.color);
    });
    ExpectNear(target->At(10, 20), c.r, c.g, c.b);
    ExpectNear(target->At(39, 24), c.r, c.g, c.b);
    EXPECT_EQ(LitBounds(), TBRect(10, 20, 30, 5));
  }
}

TEST_F(RendererGLTest, DrawsStayInsideTheClipRectangle) {
  TBRect previous, nested_previous, clip_seen;
  Paint([&](TBRendererGL& r) {
    previous = r.SetClipRect(TBRect(8, 8, 40, 40), false);
    nested_previous = r.SetClipRect(TBRect(30, 0, 64, 20), true);  // intersects: (30, 8, 18, 12)
    clip_seen = r.GetClipRect();
    r.DrawRectFill(TBRect(0, 0, kSize, kSize), TBColor(255, 255, 255));
  });
  EXPECT_EQ(previous, TBRect(0, 0, kSize, kSize));
  EXPECT_EQ(nested_previous, TBRect(8, 8, 40, 40));
  EXPECT_EQ(clip_seen, TBRect(30, 8, 18, 12));
  EXPECT_EQ(LitBounds(), TBRect(30, 8, 18, 12));
}

TEST_F(RendererGLTest, TranslateMovesDrawsAndClipRectangles) {
  TBRect clip_seen;
  Paint([&](TBRendererGL& r) {
    r.Translate(5, 7);
    r.DrawRectFill(TBRect(0, 0, 4, 4), TBColor(255, 255, 255));
    r.SetClipRect(TBRect(10, 0, 2, 2), false);
    clip_seen = r.GetClipRect();
    r.DrawRectFill(TBRect(0, 0, 30, 30), TBColor(255, 255, 255));
    r.Translate(-5, -7);
  });
  EXPECT_EQ(clip_seen, TBRect(10, 0, 2, 2));
  EXPECT_EQ(target->At(5, 7), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(target->At(8, 10), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(target->At(4, 7).r, 0);
  EXPECT_EQ(target->At(9, 10).r, 0);
  EXPECT_EQ(target->At(15, 7), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(LitBounds(), TBRect(5, 7, 12, 4));
}

TEST_F(RendererGLTest, NegativeSourceHeightFlipsTheBitmap) {
  const TBColor red(255, 0, 0), blue(0, 0, 255);
  auto bitmap = MakeBitmap(2, 2, {red, red, blue, blue});  // top row red
  ASSERT_NE(bitmap, nullptr);
  Paint([&](TBRendererGL& r) {
    r.DrawBitmap(TBRect(0, 0, 32, 32), TBRect(0, 0, 2, 2), bitmap.get());
    r.DrawBitmap(TBRect(32, 0, 32, 32), TBRect(0, 2, 2, -2), bitmap.get());
  });
  ExpectNear(target->At(16, 1), 255, 0, 0);
  ExpectNear(target->At(16, 30), 0, 0, 255);
  ExpectNear(target->At(48, 1), 0, 0, 255);
  ExpectNear(target->At(48, 30), 255, 0, 0);
}

TEST_F(RendererGLTest, ColouredBitmapsMultiplyColourAndTexel) {
  auto bitmap = MakeBitmap(1, 1, {TBColor(255, 128, 0)});
  Paint([&](TBRendererGL& r) {
    r.DrawBitmapColored(TBRect(0, 0, 8, 8), TBRect(0, 0, 1, 1), TBColor(255, 255, 255), bitmap.get());
    r.DrawBitmapColored(TBRect(8, 0, 8, 8), TBRect(0, 0, 1, 1), TBColor(0, 255, 255), bitmap.get());
    r.DrawBitmapColored(TBRect(16, 0, 8, 8), TBRect(0, 0, 1, 1), TBColor(128, 255, 0, 128), bitmap.get());
  });
  ExpectNear(target->At(4, 4), 255, 128, 0);
  ExpectNear(target->At(12, 4), 0, 128, 0);
  ExpectNear(target->At(20, 4), 64, 64, 0);
}

// A rendered scene's alpha is what its own blending left: drawn opaque, its
// colours replace what lies beneath and the target's alpha stays.
TEST_F(RendererGLTest, OpaqueBitmapsReplaceWhatLiesBeneath) {
  const TBColor red(255, 0, 0, 128), blue(0, 0, 255, 128);
  auto bitmap = MakeBitmap(2, 1, {red, blue});
  ASSERT_NE(bitmap, nullptr);
  dynamic_cast<TBBitmapGL&>(*bitmap).SetOpaque(true);
  target->Clear(0, 1, 0, 1);
  Paint([&](TBRendererGL& r) {
    r.DrawBitmap(TBRect(0, 0, 2, 1), TBRect(0, 0, 2, 1), bitmap.get());   // its own size
    r.DrawBitmap(TBRect(0, 2, 32, 8), TBRect(0, 0, 2, 1), bitmap.get());  // stretched
    r.SetOpacity(0.5f);
    r.DrawBitmap(TBRect(0, 12, 2, 1), TBRect(0, 0, 2, 1), bitmap.get());
    r.SetOpacity(1.0f);
    r.DrawRectFill(TBRect(40, 0, 8, 8), TBColor(255, 0, 0, 128));  // fills blend again
  });
  EXPECT_EQ(target->At(0, 0), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(target->At(1, 0), (Pixel{0, 0, 255, 255}));
  // Scaled up it is still filtered: red fades into blue across the middle.
  const Pixel middle = target->At(16, 5);
  EXPECT_GT(middle.r, 60);
  EXPECT_GT(middle.b, 60);
  EXPECT_EQ(middle.g, 0);
  // At half opacity it is blended over the green.
  EXPECT_GT(target->At(0, 12).g, 100);
  EXPECT_GT(target->At(0, 12).r, 20);
  ExpectNear(target->At(44, 4), 128, 127, 0);
}

TEST_F(RendererGLTest, CreateBitmapMakesOneTextureOfExactlyTheSizeAsked) {
  std::unique_ptr<TBBitmap> bitmap(renderer->CreateBitmap(37, 13, nullptr));
  ASSERT_NE(bitmap, nullptr);
  auto* gl_bitmap = dynamic_cast<TBBitmapGL*>(bitmap.get());
  ASSERT_NE(gl_bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 37);
  EXPECT_EQ(bitmap->Height(), 13);
  glBindTexture(GL_TEXTURE_2D, gl_bitmap->GetTexture());
  GLint w = 0, h = 0, format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(format, GL_RGBA8);

  // Render into it as a framebuffer attachment, then paint it.
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl_bitmap->GetTexture(), 0);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  glViewport(0, 0, 37, 13);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDeleteFramebuffers(1, &fbo);
  target->Bind();
  Paint([&](TBRendererGL& r) { r.DrawBitmap(TBRect(0, 0, 37, 13), TBRect(0, 0, 37, 13), bitmap.get()); });
  ExpectNear(target->At(18, 6), 0, 255, 0);
  EXPECT_EQ(LitBounds(), TBRect(0, 0, 37, 13));
}

TEST_F(RendererGLTest, CreateBitmapRefusesSizesNoTextureCanHave) {
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  const int sizes[][2] = {{0, 4}, {4, 0}, {-1, 4}, {max_size + 1, 1}};
  for (const auto& size : sizes)
    EXPECT_EQ(renderer->CreateBitmap(size[0], size[1], nullptr), nullptr) << size[0] << "x" << size[1];
}

TEST_F(RendererGLTest, SetDataReplacesThePixels) {
  auto bitmap = MakeBitmap(1, 1, {TBColor(255, 0, 0)});
  const uint32_t green = TBColor(0, 255, 0).Packed();
  Paint([&](TBRendererGL& r) {
    r.DrawBitmap(TBRect(0, 0, 8, 8), TBRect(0, 0, 1, 1), bitmap.get());
    bitmap->SetData(&green);  // the batched red draw is flushed first
    r.DrawBitmap(TBRect(8, 0, 8, 8), TBRect(0, 0, 1, 1), bitmap.get());
  });
  ExpectNear(target->At(4, 4), 255, 0, 0);
  ExpectNear(target->At(12, 4), 0, 255, 0);
}

TEST_F(RendererGLTest, DeletingABitmapFlushesTheDrawsThatUseIt) {
  auto bitmap = MakeBitmap(1, 1, {TBColor(0, 0, 255)});
  Paint([&](TBRendererGL& r) {
    r.DrawBitmap(TBRect(0, 0, 8, 8), TBRect(0, 0, 1, 1), bitmap.get());
    bitmap.reset();
    r.DrawRectFill(TBRect(8, 0, 8, 8), TBColor(255, 0, 0));
  });
  ExpectNear(target->At(4, 4), 0, 0, 255);
  ExpectNear(target->At(12, 4), 255, 0, 0);
}

TEST_F(RendererGLTest, DrawsAreBatchedByTextureAndClip) {
  auto bitmap = MakeBitmap(1, 1, {TBColor(0, 0, 255)});
  const uint64_t before = renderer->GetDrawCallCount();
  Paint([&](TBRendererGL& r) {
    for (int i = 0; i < 50; ++i) r.DrawRectFill(TBRect(i, 0, 1, 1), TBColor(255, 255, 255));
  });
  EXPECT_EQ(renderer->GetDrawCallCount() - before, 1u);
  const uint64_t middle = renderer->GetDrawCallCount();
  Paint([&](TBRendererGL& r) {
    r.DrawRectFill(TBRect(0, 0, 1, 1), TBColor(255, 255, 255));
    r.DrawBitmap(TBRect(1, 0, 1, 1), TBRect(0, 0, 1, 1), bitmap.get());
    r.SetClipRect(TBRect(0, 0, 10, 10), false);
    r.DrawBitmap(TBRect(2, 0, 1, 1), TBRect(0, 0, 1, 1), bitmap.get());
  });
  EXPECT_EQ(renderer->GetDrawCallCount() - middle, 3u);
}

TEST_F(RendererGLTest, EndPaintLeavesTheScissorTestOff) {
  Paint([&](TBRendererGL& r) {
    r.SetClipRect(TBRect(1, 1, 5, 5), false);
    r.DrawRectFill(TBRect(0, 0, 10, 10), TBColor(255, 255, 255));
  });
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 4);
}

TEST_F(RendererGLTest, BeginPaintRebindsWhateverOtherGLCodeLeftBehind) {
  // What a 3-D scene might leave: its own program and arrays, other texture
  // unit, no blending, culling of the renderer's winding, a small viewport.
  const char* vs = "#version 150\nin vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
  const char* fs = "#version 150\nout vec4 frag_color;\nvoid main() { frag_color = vec4(1.0); }\n";
  TBGLProgram other(vs, fs, {{0, "p"}});
  ASSERT_TRUE(other.IsValid());
  GLuint other_vao = 0, other_texture = 0;
  glGenVertexArrays(1, &other_vao);
  glGenTextures(1, &other_texture);
  for (int frame = 0; frame < 2; ++frame) {
    glUseProgram(other.Get());
    glBindVertexArray(other_vao);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, other_texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, other_texture);
    glActiveTexture(GL_TEXTURE3);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glViewport(0, 0, 4, 4);
    target->Clear();
    Paint([&](TBRendererGL& r) {
      r.DrawRectFill(TBRect(0, 0, kSize, kSize), TBColor(255, 255, 255));
      r.SetOpacity(0.5f);
      r.DrawRectFill(TBRect(0, 0, 32, 32), TBColor(0, 0, 0));
    });
    ExpectNear(target->At(10, 10), 128, 128, 128);
    ExpectNear(target->At(50, 50), 255, 255, 255);
  }
  glDisable(GL_CULL_FACE);
  glDeleteVertexArrays(1, &other_vao);
  glDeleteTextures(1, &other_texture);
}

}  // namespace
