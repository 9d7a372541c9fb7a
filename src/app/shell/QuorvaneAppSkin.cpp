// Skin, named colours, fonts and the reactions to preference changes.
#include "app/shell/QuorvaneApp.h"
#include "app/shell/tb2glm.h"
#include "app/windows/Window.h"
#include "foundation/BoundedText.h"
#include "foundation/PrefLimits.h"
#include "tb/tb_font.h"
#include "tb/tb_language.h"
#include "tb/tb_skin.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_font_freetype.h"

namespace {

constexpr int kFallbackDpi = 96;
constexpr int kDefaultFontSizeDp = 14;
constexpr const char* kColorsGroup = "Colors";
// Printable ASCII, then the extra characters the program writes.
constexpr const char* kGlyphSet =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
    "τμπρ√°αβΦψ½•·åäöüÅÄÖÜΣ";

// The toolkit never gets a DPI below 1: the stored "DPI" keeps its meaning
// ("use the default"), and the default comes from "DefaultDPI", else 96.
int ToolkitDpi() {
  const int dpi = pref_limits::ReadDpi("DPI", kFallbackDpi, true);
  if (dpi >= 1) return dpi;
  const int fallback =
      g_prefs.IsSet("DefaultDPI") ? pref_limits::ReadDpi("DefaultDPI", kFallbackDpi, false) : kFallbackDpi;
  return fallback >= 1 ? fallback : kFallbackDpi;
}

void RegisterFont(const char* file, const char* name) {
  if (tb::g_font_manager->GetFontInfo(tb::TBID(name))) return;
  if (!tb::g_font_manager->AddFontInfo(file, name)) QVLOG(ERROR, "Unable to load font ", name, "\n");
}

bool IsPublicColorName(const std::string& name) { return !name.empty() && name[0] >= 'A' && name[0] <= 'Z'; }

}  // namespace

void QuorvaneApp::OnBackendAttached(AppBackend* backend, int width, int height) {
  Application::OnBackendAttached(backend, width, height);
  if (tb::g_tb_lng) {
    tb::g_tb_lng->Clear();
    tb::g_tb_lng->Load("x/resources/language/lng_en.tb.txt");
  }
  register_freetype_font_renderer();
  ReloadSkin();
}

void QuorvaneApp::ReloadSkin() {
  tb::TBSystem::SetDPI(ToolkitDpi());
  // Tool windows keep their size on the screen at the new density.
  Window::RescaleStoredGeometry(ToolkitDpi());

  if (tb::g_color_manager)
    for (const std::string& name : g_prefs.GetGroupSettings(kColorsGroup))
      tb::g_color_manager->ReDefine(name,
                                    tb::TBColor(tb2glm(g_prefs.GetVec4(name.c_str(), glm::vec4(1, 1, 1, 1), true))));

  if (tb::g_tb_skin) {
    tb::g_tb_skin->Load("x/resources/skin/skin.tb.txt");
    // Live widgets keep element ids, not looks: cached sizes and paint must follow the new skin.
    GetRoot()->InvokeSkinChanged();
  }

  if (tb::g_color_manager)
    for (const auto& [name, color] : tb::g_color_manager->GetColorMap()) {
      if (!IsPublicColorName(name)) continue;
      const glm::vec4 value = tb2glm(color);
      g_prefs.SetValue(name.c_str(), nlohmann::json{value.r, value.g, value.b, value.a}, true);
      g_prefs.SetGroup(name.c_str(), kColorsGroup);
      g_prefs.SetEditable(name.c_str(), true);
    }

  if (tb::g_tb_skin)
    tb::g_tb_skin->SetDefaultTextColor(tb::TBColor(tb2glm(g_prefs.GetVec4("Foreground", glm::vec4(1, 1, 1, 1), true))));

  if (!tb::g_font_manager) return;
  RegisterFont("x/resources/font/Roboto.ttf", "Roboto");
  RegisterFont("x/resources/font/RobotoMono-Regular.ttf", "RobotoMono");

  tb::TBFontDescription desc;
  desc.SetID(tb::TBID("Roboto"));
  desc.SetSize(tb::TBGetDimensionConverter().DpToPx(kDefaultFontSizeDp));
  tb::g_font_manager->SetDefaultFontDescription(desc);
  QVLOG(INFO, "Default font: Roboto:", desc.GetSize(), " Outline:", desc.GetOutline() ? 1 : 0, "\n");
  if (!tb::g_font_manager->HasFontFace(desc)) {
    if (tb::TBFontFace* face = tb::g_font_manager->CreateFontFace(desc))
      face->RenderGlyphs(kGlyphSet);
    else
      QVLOG(ERROR, "unable to load default font.\n");
  }
}

void QuorvaneApp::prefChanged(const std::string& name) {
  if (name == "Background") {
    background_color_ = g_prefs.GetVec4("Background", glm::vec4(0, 0, 0, 0), true);
    if (tb::g_color_manager) ReloadSkin();
  } else if (g_prefs.IsSet(name.c_str()) && g_prefs.GetGroup(name.c_str()) == kColorsGroup) {
    QVLOG(INFO, "Color ", bounded_text::QuotedName(name), " changed.\n");
    if (tb::g_color_manager) ReloadSkin();
  } else if (name == "DPI") {
    if (g_prefs.GetInt("DPI", kFallbackDpi, true) == -1)
      QVLOG(MSG, "Restart Quorvane manually to return to the default DPI.");
    if (GetBackend()) AddAction("{\"action\":\"MainFrame\"}");
  }
}
