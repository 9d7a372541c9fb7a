// A message window with a message far longer than a line, painted by the real
// renderer, skin and fonts: its text wraps inside the window and reads whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GLTestWindow.h"
#include "support/ReferenceImage.h"
#include "tb_core.h"
#include "tb_font_freetype.h"
#include "tb_message_window.h"
#include "tb_renderer_gl.h"
#include "tb_skin.h"
#include "tb_system.h"

using namespace tb;

namespace {

class MessageWindowPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    renderer = std::make_unique<TBRendererGL>();
    tb_core_init(renderer.get());
    register_freetype_font_renderer();
    g_font_manager->AddFontInfo("x/resources/font/Roboto.ttf", "Roboto");
  }
  void TearDown() override {
    if (!testsupport::HaveHiddenGLContext()) return;
    root.reset();
    tb_core_shutdown();
    g_renderer = nullptr;
    renderer.reset();
    EXPECT_TRUE(testsupport::DrainGLErrors());
  }
  std::unique_ptr<TBRendererGL> renderer;
  std::unique_ptr<TBWidget> root;
};

TEST_F(MessageWindowPicture, ALongMessageWrapsInsideTheWindow) {
  TBSystem::SetDPI(96);
  ASSERT_TRUE(g_tb_skin->Load("x/resources/skin/skin.tb.txt"));
  TBColor foreground(230, 233, 238), background(16, 20, 24);
  g_color_manager->Get("Foreground", foreground);
  g_color_manager->Get("Background", background);
  g_tb_skin->SetDefaultTextColor(foreground);
  TBFontDescription font;
  font.SetID(TBID("Roboto"));
  font.SetSize(14);
  g_font_manager->SetDefaultFontDescription(font);
  ASSERT_NE(g_font_manager->CreateFontFace(font), nullptr);

  const int width = 1024, height = 480;
  root = std::make_unique<TBWidget>();
  root->SetRect(TBRect(0, 0, width, height));
  auto* target = new TBWidget();
  root->AddChild(target);
  auto* message = new TBMessageWindow(target, TBID("error-win"));
  TBMessageWindowSettings settings(TB_MSG_OK);
  settings.dimmer = true;
  settings.styling = true;
  ASSERT_TRUE(message->Show("Error",
                            "Unable to save library 'User': it would take 90090673 bytes, more than the 67108864 "
                            "bytes a library may take.  Delete objects you no longer need, or export workspaces to "
                            "files and delete them here, then save again.",
                            &settings));
  for (int frame = 0; frame < 2; ++frame) {  // layouts settle over process passes
    root->InvokeProcessStates(true);
    root->InvokeProcess();
    root->ValidateLayout();
  }
  EXPECT_LT(message->GetRect().w, width);

  tbgltest::OffscreenTarget picture(width, height);
  renderer->BeginPaint(width, height);
  g_renderer->DrawRectFill(TBRect(0, 0, width, height), background);
  root->InvokePaint(PaintProps());
  renderer->EndPaint();
  picture.Read();

  const std::string name = "messages/long_message_wraps";
  EXPECT_MATCHES_REFERENCE(picture.Picture(), name);
}

}  // namespace
