#include "tb_core.h"

#include "tb_color.h"
#include "tb_font.h"
#include "tb_language.h"
#include "tb_renderer.h"
#include "tb_skin.h"
#include "tb_widgets_reader.h"

namespace tb {

bool tb_core_init(TBRenderer* renderer) {
  if (tb_core_is_initialized()) return true;
  g_renderer = renderer;
  TBRegisterStandardWidgetFactories();
  g_color_manager = new TBColorManager();
  g_tb_lng = new TBLanguage();
  g_font_manager = new TBFontManager();
  g_tb_skin = new TBSkin();
  g_widgets_reader = new TBWidgetsReader();
  return true;
}

void tb_core_shutdown() {
  delete g_widgets_reader;
  g_widgets_reader = nullptr;
  delete g_tb_skin;
  g_tb_skin = nullptr;
  TBImageManager::Shutdown();  // bitmaps go while the renderer still exists
  delete g_font_manager;
  g_font_manager = nullptr;
  delete g_tb_lng;
  g_tb_lng = nullptr;
  delete g_color_manager;
  g_color_manager = nullptr;
}

bool tb_core_is_initialized() { return g_widgets_reader != nullptr; }

}  // namespace tb
