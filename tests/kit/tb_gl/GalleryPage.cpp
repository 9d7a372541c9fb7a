#include "GalleryPage.h"

#include "GLTestWindow.h"
#include "support/ReferenceImage.h"
#include "tb_core.h"
#include "tb_font_freetype.h"
#include "tb_skin.h"
#include "tb_system.h"

namespace tbgltest {

void GalleryPageTest::SetUp() {
  QV_REQUIRE_GL();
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
  if (!testsupport::HaveHiddenGLContext()) return;
  tb::tb_core_shutdown();
  tb::g_renderer = nullptr;
  renderer.reset();
  tb::TBSystem::SetDPI(96);
  EXPECT_TRUE(testsupport::DrainGLErrors());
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
  const std::string page = "gallery/" + name + "_" + std::to_string(Dpi());
  EXPECT_MATCHES_REFERENCE(target.Picture(), page);
}

}  // namespace tbgltest
