#include "app/windows/InfoWindow.h"

#include <optional>

#include "app/shell/StyledText.h"
#include "app/windows/InfoLicenses.h"
#include "app/windows/ToolWindows.h"
#include "foundation/AppPaths.h"
#include "foundation/Preferences.h"
#include "foundation/cxx_utils.h"
#include "platform/PlatformServices.h"
#include "platform/Version.h"
#include "render/GLError.h"
#include "tb/tb_editfield.h"
#include "tb/tb_skin.h"
#include "tb/tb_system.h"
#include "tb/tb_widget_tuning.h"

namespace {

constexpr const char* kInfoLayout =
    "\n"
    "TBLayout: axis:y, size:available, distribution:gravity\n"
    "\tTBEditField: id:info, multiline:1, styling:1, gravity:all, autofocus:1, readonly:1, adapt-to-content:1\n"
    "\t\tlp: min-height:100\n"
    "\t\tfont: name:RobotoMono, size:10\n"
    "\tTBEditField: id:licenses, multiline:1, autofocus:1, readonly:1, wrap:0\n"
    // A short window takes its room from the long info text, not from these lines.
    "\t\tlp: min-height:60, max-height:100\n"
    "\t\tfont: name:RobotoMono, size:9\n";

// The wrapping width of the info text, scaled with the DPI like the font.
constexpr int kInfoVirtualWidthDp = 420;
constexpr int kKeyColumnWidth = 11;

struct KeyHelp {
  const char* keys;
  const char* description;
};

constexpr KeyHelp kKeyboardHelp[] = {
    {"q e", "Rotate (counter-)clockwise"},
    {"w s", "Roll forward/backward"},
    {"a d", "Twist left/right"},
    {"+ -", "Zoom in/out"},
    {"< >", "Jump to next/previous sequence element"},
    {"[ ]", "Jump to begin/end of sequence"},
    {"* /", "Simulate faster/slower"},
    {"arrow keys", "Slide view around the frame"},
    {"[space]", "Start/stop simulation"},
    {"1,2,3", "Change to 1-,2-, or 3-spin systems"},
    {"4", "Change to 3-spin systems in chain layout"},
    {"r", "Toggle simulation repeat mode"},
    {"D", "Open the Density Operator window"},
    {"H", "Open the Hamiltonian window"},
    {"U", "Open the Propagator window"},
    {"R", "Set a random initial density matrix"},
    {"n", "Cycle through separation modes"},
    {"ctrl-i", "Open the Info window"},
    {"ctrl-,", "Open the Preferences window"},
    {"ctrl-.", "Open the Spin System parameter editor"},
    {"ctrl-d", "Toggle the \"Details\" display"},
    {"ctrl-e", "Open the Sequence Editor"},
    {"ctrl-E", "Open the Sequence Explorer"},
    {"ctrl-P", "Open the Pulse Explorer"},
    {"ctrl-f", "Toggle the finger/pointer circles"},
    {"ctrl-l", "Open the list product operator window"},
    {"ctrl-o", "Open the product-operator initial state window"},
    {"ctrl-O", "Open the graphical operator edit window"},
};

// The build block: an empty line follows the product line.
std::string VersionBlock() {
  std::string text = VersionText();
  const size_t first_line_end = text.find('\n');
  if (first_line_end != std::string::npos) text.insert(first_line_end + 1, "\n");
  return text;
}

int GLInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  gl_check_errors(QV_GL_LOCATION);
  return value;
}

std::string GraphicsLines() {
  const bool have_gl = gl_has_context();
  const auto* version = have_gl ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : nullptr;
  const auto* renderer = have_gl ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
  std::string text;
  if (version)
    text += fmt("OpenGL Version : %s\n", version);
  else
    text += fmt("OpenGL Version : %d.%d\n", have_gl ? GLInteger(GL_MAJOR_VERSION) : 0,
                have_gl ? GLInteger(GL_MINOR_VERSION) : 0);
  if (renderer) text += fmt("OpenGL Renderer: %s\n", renderer);
  text += fmt("GL_MAX_VERTEX_ATTRIBS : %d\n", have_gl ? GLInteger(GL_MAX_VERTEX_ATTRIBS) : 0);
  text += fmt("GL_MAX_INTEGER_SAMPLES: %d\n", have_gl ? GLInteger(GL_MAX_INTEGER_SAMPLES) : 0);
  text += fmt("GL_MAX_SAMPLES        : %d\n", have_gl ? GLInteger(GL_MAX_SAMPLES) : 0);
  return text;
}

std::string DisplayLines() {
  std::string text = fmt("Platform DPI          : %d\n", GetPlatformDPI());
  const int msaa = g_prefs.GetInt("MSAA", 1, true);
  const int dpi = g_prefs.GetInt("DPI", -1, true);
  const int default_dpi = g_prefs.GetInt("DefaultDPI", -1, false);
  text += fmt("Current MSAA Samples  : %d, DPI: %d, DefaultDPI: %d\n", msaa, dpi, default_dpi);
  if (const std::optional<DisplayDPI> display = GetDisplayDPI())
    text += fmt("SDL              ddpi : %f, hdpi: %f, vdpi: %f\n", display->diagonal, display->horizontal,
                display->vertical);
  text += fmt("Drop Type             : %d\n", g_prefs.GetInt("DropType", 1, true));
  const int dst_dpi = tb::g_tb_skin ? tb::g_tb_skin->GetDimensionConverter()->GetDstDPI() : 0;
  text += fmt("TB                DPI : %d -> %d\n", tb::TBSystem::GetDPI(), dst_dpi);
  text += PlatformLibraryVersions();
  return text;
}

std::string HelpLines() {
  std::string text = "\nKeyboard shortcuts:\n";
  for (const KeyHelp& row : kKeyboardHelp) text += fmt(" %-*s- %s\n", kKeyColumnWidth, row.keys, row.description);
  text +=
      "\n"
      "Double-click background - reset viewpoint\n"
      "Double-click sequence   - open sequence editor\n"
      "Long-click operator     - show values\n";
  return text;
}

}  // namespace

std::string InfoText() {
  return VersionBlock() + "Install path: " + app_install_path() + "\n" + "Storage path: " + app_pref_path() + "\n" +
         GraphicsLines() + DisplayLines() + HelpLines();
}

InfoWindow::InfoWindow(tb::TBWidget* target) : Window(target, kToolWindowSettings) {
  SetID(tb::TBIDC("InfoWindow"));
  tb::TBNode node;
  LoadResourceData(kInfoLayout, node);
  if (auto* info = GetWidgetByIDAndType<tb::TBEditField>(tb::TBIDC("info"))) {
    // Plain text: paths, driver and build strings shown as written.
    info->SetText(styled_text::AsWritten(InfoText()).c_str());
    info->SetVirtualWidth(tb::TBGetDimensionConverter().DpToPx(kInfoVirtualWidthDp));
    // The field asks for the width of its text alone, but the text is
    // taller than most screens: room for the scroll bar keeps the line
    // ends from hiding under it.
    tb::LayoutParams lp = info->GetLayoutParams() ? *info->GetLayoutParams() : tb::LayoutParams();
    const int scroll_bar = tb::TBGetDimensionConverter().DpToPx(tb::tuning::kScrollBarThicknessDp);
    lp.min_w = info->GetPreferredSize().pref_w + scroll_bar;
    info->SetLayoutParams(lp);
  }
  if (auto* licenses = GetWidgetByIDAndType<tb::TBEditField>(tb::TBIDC("licenses")))
    licenses->SetText(LicenseText().c_str());
  SetText(ToolWindowTitle(GetID()));
  FinalizeSetup(node);
}

InfoWindow::~InfoWindow() = default;
