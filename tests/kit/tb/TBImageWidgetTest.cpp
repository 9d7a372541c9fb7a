#include <gtest/gtest.h>

#include "TBImageTestFiles.h"
#include "testing/tb_test_support.h"
#include "tb_image_widget.h"
#include "tb_skin.h"
#include "tb_system.h"
#include "tb_widgets_reader.h"

using namespace tb;

namespace {

class TBImageWidgetTest : public ::testing::Test {
 protected:
  TBImageWidgetTest() : folder("image_widget") {
    folder.WritePng("icon.png", 24, 16);
    TBSystem::SetRoot(folder.Path() + "/");
    root.SetRect(TBRect(0, 0, 200, 200));
  }
  ~TBImageWidgetTest() override { TBSystem::SetRoot(""); }
  const tbtest::DrawCall* LastBitmapDraw() const {
    const tbtest::DrawCall* found = nullptr;
    for (const auto& call : env.renderer.calls)
      if (call.what == "bitmap") found = &call;
    return found;
  }
  tbtest::ImageFolder folder;
  tbtest::ToolkitEnvironment env;
  TBWidget root;
};

}  // namespace

TEST_F(TBImageWidgetTest, ImageFillsThePaddingRect) {
  g_tb_skin->LoadData("elements\n\tPadded\n\t\tpadding 2\n");
  ASSERT_TRUE(g_widgets_reader->LoadData(&root, "TBImageWidget: id:img, filename:icon.png, skin:Padded\n"));
  auto* image = root.GetWidgetByIDAndType<TBImageWidget>(TBID("img"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPreferredSize().pref_w, 24 + 4);
  EXPECT_EQ(image->GetPreferredSize().pref_h, 16 + 4);
  image->SetRect(TBRect(10, 20, 50, 40));
  env.RunFrame(root, 200, 200);
  const tbtest::DrawCall* draw = LastBitmapDraw();
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->rect, TBRect(12, 22, 46, 36));
  EXPECT_EQ(draw->color, TBColor(255, 255, 255));
}

TEST_F(TBImageWidgetTest, AdaptTextColorTintsWithThePaintTextColor) {
  g_tb_skin->SetDefaultTextColor(TBColor(10, 200, 30));
  ASSERT_TRUE(g_widgets_reader->LoadData(&root, "TBImageWidget: id:img, adapt-text-color:1\n\tfilename icon.png\n"));
  auto* image = root.GetWidgetByIDAndType<TBImageWidget>(TBID("img"));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->GetAdaptTextColor());
  image->SetRect(TBRect(0, 0, 24, 16));
  env.RunFrame(root, 200, 200);
  const tbtest::DrawCall* draw = LastBitmapDraw();
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->color, TBColor(10, 200, 30));
}

TEST_F(TBImageWidgetTest, SetImageSwapsPicturesAndAMissingFileDrawsNothing) {
  auto* image = new TBImageWidget();
  root.AddChild(image);
  image->SetRect(TBRect(0, 0, 24, 16));
  image->SetImage("missing.png");
  EXPECT_TRUE(image->GetImage().IsEmpty());
  env.RunFrame(root, 200, 200);
  EXPECT_EQ(LastBitmapDraw(), nullptr);
  image->SetImage("icon.png");
  EXPECT_FALSE(image->GetImage().IsEmpty());
  env.RunFrame(root, 200, 200);
  EXPECT_NE(LastBitmapDraw(), nullptr);
}

TEST_F(TBImageWidgetTest, TakesClicks) {
  auto* image = new TBImageWidget();
  image->SetID(TBID("play_btn"));
  root.AddChild(image);
  image->SetRect(TBRect(30, 30, 24, 16));
  TBWidget* hit = root.GetWidgetAt(35, 35);
  EXPECT_EQ(hit, image);
}

TEST_F(TBImageWidgetTest, SkinImageShowsItsSkinOnly) {
  g_tb_skin->LoadData("elements\n\tSquare90\n\t\tbackground-color #123456\n");
  ASSERT_TRUE(g_widgets_reader->LoadData(&root, "TBSkinImage: id:s, skin:Square90\n"));
  auto* skin_image = root.GetWidgetByIDAndType<TBSkinImage>(TBID("s"));
  ASSERT_NE(skin_image, nullptr);
  skin_image->SetRect(TBRect(0, 0, 10, 10));
  env.RunFrame(root, 200, 200);
  ASSERT_EQ(env.renderer.calls.size(), 1u);
  EXPECT_EQ(env.renderer.calls[0].color, TBColor(0x12, 0x34, 0x56));
}
