#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/AppWidgets.h"
#include "app/views/ColorImageWidget.h"
#include "app/views/ColorSkinImage.h"
#include "tb/tb_system.h"

namespace {

class ColorImageWidgetTest : public apptest::AppTest {
 protected:
  ColorImageWidgetTest() {
    RegisterAppWidgetFactories();
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    Attach(320, 240);
    app.GetRoot()->AddChild(holder);
    holder->SetRect(tb::TBRect(0, 0, 320, 240));
  }
  std::vector<tbtest::DrawCall> Bitmaps() {
    env.RunFrame(*app.GetRoot(), 320, 240);
    std::vector<tbtest::DrawCall> found;
    for (const auto& call : env.renderer.calls)
      if (call.what == "bitmap") found.push_back(call);
    return found;
  }
  tb::TBWidget* holder = new tb::TBWidget;
};

}  // namespace

TEST_F(ColorImageWidgetTest, LayoutTextMakesAnImageAlwaysTintedWithItsColour) {
  ASSERT_TRUE(tb::g_widgets_reader->LoadData(
      holder, "ColorImageWidget: id:rx, filename:x/resources/skin/rx_circle.png, adapt-text-color:0\n"));
  auto* image = holder->GetWidgetByIDAndType<ColorImageWidget>(tb::TBIDC("rx"));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->GetAdaptTextColor());
  EXPECT_EQ(image->GetColor(), tb::TBColor(0, 0, 0, 255));
  image->SetRect(tb::TBRect(10, 10, 32, 32));

  image->SetColor(tb::TBColor(255, 0, 128));
  const auto drawn = Bitmaps();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].color, tb::TBColor(255, 0, 128));
}

TEST_F(ColorImageWidgetTest, AnImageThatCannotBeLoadedDrawsNothing) {
  auto* image = new ColorImageWidget(tb::TBColor(1, 2, 3));
  image->SetImage("x/resources/skin/no_such_image.png");
  holder->AddChild(image);
  image->SetRect(tb::TBRect(0, 0, 20, 20));
  EXPECT_TRUE(Bitmaps().empty());
}

TEST_F(ColorImageWidgetTest, SkinImagesKeepTheirColourForWhoeverReadsIt) {
  ASSERT_TRUE(tb::g_widgets_reader->LoadData(holder, "ColorSkinImage: id:mark, skin:NormalItem\n"));
  auto* mark = holder->GetWidgetByIDAndType<ColorSkinImage>(tb::TBIDC("mark"));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetColor(), tb::TBColor(0, 0, 0, 255));
  mark->SetColor(tb::TBColor(9, 8, 7, 6));
  EXPECT_EQ(mark->GetColor(), tb::TBColor(9, 8, 7, 6));
  EXPECT_EQ(mark->GetSkinBg(), tb::TBIDC("NormalItem"));
}
