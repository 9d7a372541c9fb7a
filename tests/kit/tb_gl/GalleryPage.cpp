#include "GalleryPage.h"

#include <filesystem>

#include "GLTestWindow.h"
#include "tb_core.h"
#include "tb_font_freetype.h"
#include "tb_skin.h"
#include "tb_system.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace tbgltest {

void GalleryPageTest::SetUp() {
  REQUIRE_GL();
  renderer = std::make_unique<tb::TBRendererGL>();
  tb::tb_core_init(renderer.get());
  tb::register_freetype_font_renderer();
  tb::g_font_manager->AddFontInfo("x/resources/font/Roboto.ttf", "Roboto");
  tb::g_font_manager->AddFontInfo("x/resources/font/RobotoMono-Regular.ttf", "RobotoMono");
  tb::TBSystem::SetDPI(Dpi());
  ASSERT_TRUE(tb::g_tb_skin->Load("x/resources/skin/skin.tb.txt")) << "cannot read the program's skin";
  tb::TBFontDescription desc;
  desc.SetID(tb::TBID("Roboto"));
  desc.SetSize(tb::g_tb_skin->GetDimensionConverter()->DpToPx(14));
  tb::g_font_manager->SetDefaultFontDescription(desc);
}

void GalleryPageTest::TearDown() {
  if (!HaveContext()) return;
  tb::tb_core_shutdown();
  tb::g_renderer = nullptr;
  renderer.reset();
  tb::TBSystem::SetDPI(96);
  EXPECT_TRUE(NoGLError());
}

tb::TBFontFace* GalleryPageTest::Font(const char* name, int dp) const {
  tb::TBFontDescription desc;
  desc.SetID(tb::TBID(name));
  desc.SetSize(tb::g_tb_skin->GetDimensionConverter()->DpToPx(dp));
  return tb::g_font_manager->CreateFontFace(desc);
}

void GalleryPageTest::WritePage(const std::string& name, int width, int height, const std::function<void()>& paint) {
  OffscreenTarget target(width, height);
  renderer->BeginPaint(width, height);
  paint();
  renderer->EndPaint();
  target.Read();
  std::filesystem::create_directories("gallery");
  const std::string path = "gallery/" + name + "_" + std::to_string(Dpi()) + ".png";
  EXPECT_TRUE(stbi_write_png(path.c_str(), width, height, 4, target.TopDownPixels().data(), width * 4))
      << "cannot write " << path;
}

}  // namespace tbgltest
