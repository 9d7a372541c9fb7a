#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TBImageTestFiles.h"
#include "tb_image.h"
#include "testing/tb_test_support.h"

using namespace tb;

namespace {

std::vector<tbtest::DrawCall> BitmapCalls(const tbtest::RecordingRenderer& renderer) {
  std::vector<tbtest::DrawCall> found;
  for (const auto& call : renderer.calls)
    if (call.what == "bitmap") found.push_back(call);
  return found;
}

}  // namespace

TEST(TBImage, DecodesIntoColorByteOrderAndCachesByPath) {
  tbtest::ImageFolder folder("decode");
  const std::string path = folder.WritePng("red.png", 3, 2, 255, 0, 0, 128);
  const TBImage image = TBImage::Load(path.c_str());
  ASSERT_FALSE(image.IsEmpty());
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.GetScale(), 1);
  ASSERT_EQ(image.GetRep()->GetPixels().size(), 6u);
  EXPECT_EQ(TBColor::FromPacked(image.GetRep()->GetPixels()[0]), TBColor(255, 0, 0, 128));

  EXPECT_EQ(TBImage::Load(path.c_str()), image);
  EXPECT_EQ(TBImageManager::Get().CachedCount(), 1u);
  TBImageManager::Shutdown();
}

TEST(TBImage, BitmapIsMadeOnFirstPaintNotAtLoad) {
  tbtest::ImageFolder folder("lazy");
  const std::string path = folder.WritePng("dot.png", 4, 4);
  const TBImage image = TBImage::Load(path.c_str());  // no renderer yet
  tbtest::ToolkitEnvironment env;
  image.Paint(TBRect(10, 20, 8, 8));
  image.PaintColored(TBRect(0, 0, 4, 4), TBColor(0, 128, 255));
  const auto calls = BitmapCalls(env.renderer);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].rect, TBRect(10, 20, 8, 8));
  EXPECT_EQ(calls[0].src, TBRect(0, 0, 4, 4));
  EXPECT_EQ(calls[0].bitmap, calls[1].bitmap);  // one bitmap per image
  EXPECT_EQ(calls[1].color, TBColor(0, 128, 255));
}

TEST(TBImage, UnreadableFilesGiveEmptyImagesReportedOnce) {
  tbtest::ImageFolder folder("bad");
  const std::string not_image = folder.WriteText("text.png", "this is not a PNG");
  const std::string missing = folder.Path("missing.png");
  tbtest::DebugLog log;
  tbtest::ToolkitEnvironment env;
  for (const std::string& path : {not_image, missing, not_image, missing}) {
    const TBImage image = TBImage::Load(path.c_str());
    EXPECT_TRUE(image.IsEmpty()) << path;
    EXPECT_EQ(image.Width(), 0);
    image.Paint(TBRect(0, 0, 10, 10));
  }
  EXPECT_TRUE(TBImage::Load("").IsEmpty());
  EXPECT_TRUE(TBImage::Load(nullptr).IsEmpty());
  EXPECT_TRUE(env.renderer.calls.empty());
  EXPECT_EQ(log.CountContaining("text.png"), 1);
  EXPECT_EQ(log.CountContaining("missing.png"), 1);
}

TEST(TBImage, DoubleDensityVariantChosenFrom144Dpi) {
  tbtest::ImageFolder folder("dpi");
  const std::string plain = folder.WritePng("icon.png", 8, 8);
  folder.WritePng("icon@2x.png", 16, 16);
  const std::string lonely = folder.WritePng("lonely.png", 8, 8);
  tbtest::DebugLog log;
  struct Case {
    std::string path;
    int dpi;
    int width;
    int scale;
  };
  const Case cases[] = {
      {plain, 96, 8, 1},   {plain, 143, 8, 1},  {plain, 144, 16, 2},
      {plain, 192, 16, 2}, {lonely, 192, 8, 1},  // no variant: the plain file, silently
  };
  for (const Case& c : cases) {
    const TBImage image = TBImage::Load(c.path.c_str(), c.dpi);
    EXPECT_EQ(image.Width(), c.width) << c.path << " at " << c.dpi;
    EXPECT_EQ(image.GetScale(), c.scale) << c.path << " at " << c.dpi;
  }
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(TBImageManager::Get2xPath("a/b.c/name.png"), "a/b.c/name@2x.png");
  EXPECT_EQ(TBImageManager::Get2xPath("a.d/name"), "a.d/name@2x");
  TBImageManager::Shutdown();
}

TEST(TBImage, ShutdownFreesBitmapsAndEmptiesTheCache) {
  tbtest::ImageFolder folder("shutdown");
  const std::string path = folder.WritePng("dot.png", 2, 2);
  TBImage survivor;
  {
    tbtest::ToolkitEnvironment env;
    survivor = TBImage::Load(path.c_str());
    survivor.Paint(TBRect(0, 0, 2, 2));
    ASSERT_NE(survivor.GetRep()->GetBitmap(), nullptr);
  }  // tb_core_shutdown
  EXPECT_EQ(TBImageManager::Get().CachedCount(), 0u);
  EXPECT_EQ(survivor.GetRep()->GetBitmap(), nullptr);  // no renderer now
  tbtest::ToolkitEnvironment env;
  survivor.Paint(TBRect(0, 0, 2, 2));  // a new renderer makes a new bitmap
  EXPECT_EQ(BitmapCalls(env.renderer).size(), 1u);
}
