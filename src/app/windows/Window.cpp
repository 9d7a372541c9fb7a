#include "app/windows/Window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "foundation/BoundedText.h"
#include "foundation/Preferences.h"
#include "tb/tb_button.h"
#include "tb/tb_editfield.h"
#include "tb/tb_skin.h"
#include "tb/tb_widgets_reader.h"

namespace {

// hi when v > hi, else lo when v < lo, else v (so lo > hi gives lo or hi).
int ClampTo(int v, int lo, int hi) { return v > hi ? hi : v < lo ? lo : v; }

tb::TBRect MovedInto(tb::TBRect r, const tb::TBRect& bounds) {
  if (r.x + r.w > bounds.w) r.x = bounds.w - r.w;
  if (r.y + r.h > bounds.h) r.y = bounds.h - r.h;
  r.x = std::max(r.x, 0);
  r.y = std::max(r.y, 0);
  return r;
}

// "w<digits>.size", the keys of GeometryKey.
bool IsGeometryKey(const std::string& name) {
  constexpr std::string_view suffix = ".size";
  if (name.size() <= 1 + suffix.size() || name[0] != 'w' || !name.ends_with(suffix)) return false;
  const std::string_view digits(name.data() + 1, name.size() - 1 - suffix.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ScaledCoordinate(const nlohmann::json& value, double ratio) {
  const double scaled = std::round(value.get<double>() * ratio);
  return int(std::clamp(scaled, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// A read-only field (the about text, an explorer's source) takes no typed keys.
bool InEditableTextField(const tb::TBWidget* widget) {
  for (; widget; widget = widget->GetParent())
    if (const auto* field = tb::TBSafeCast<tb::TBEditField>(widget)) return !field->GetReadOnly();
  return false;
}

tb::TBRect ParentBounds(const tb::TBWidget* widget) {
  const tb::TBWidget* parent = widget->GetParent();
  return parent ? tb::TBRect(0, 0, parent->GetRect().w, parent->GetRect().h) : tb::TBRect();
}

}  // namespace

Window::Window(tb::TBWidget* target, int settings) : target_(target) {
  if (settings & kModalFlag) {
    tb::TBWidget* root = target->GetParentRoot();
    hidden_popups_.HideAllIn(root);
    auto* dimmer = new tb::TBDimmer;
    root->AddChild(dimmer);
    dimmer_.Set(dimmer);
    root->AddChild(this);
  } else {
    target->AddChild(this);
    // Space plays and pauses the main window, also after a click on a tool window's button.
    SetClickBySpace(false);
  }
  SetSettings(tb::WINDOW_SETTINGS(settings & ~kModalFlag));
}

Window::~Window() { hidden_popups_.CloseAll(); }

std::string Window::GeometryKey() const { return "w" + std::to_string(uint32_t(GetID())) + ".size"; }

void Window::RescaleStoredGeometry(int dpi) {
  if (dpi < 1) return;
  const int stored_dpi = g_prefs.IsSet(kGeometryDpiKey) ? g_prefs.GetInt(kGeometryDpiKey, dpi, false) : dpi;
  if (stored_dpi >= 1 && stored_dpi != dpi) {
    const double ratio = double(dpi) / double(stored_dpi);
    for (const std::string& name : g_prefs.GetSettings()) {
      // The main window keeps its place on the desktop and takes the new size;
      // the platform fits it to the displays when it is made.
      const bool main_window = name == kMainWindowKey;
      if (!main_window && !IsGeometryKey(name)) continue;
      const nlohmann::json& entry = g_prefs.GetPref(name.c_str());
      const auto value = entry.find("value");
      // A misshapen entry is reported where a window reads it.
      if (value == entry.end() || !value->is_array() || value->size() != 4 ||
          !std::all_of(value->begin(), value->end(), [](const nlohmann::json& v) { return v.is_number(); }))
        continue;
      nlohmann::json scaled = nlohmann::json::array();
      for (size_t i = 0; i < value->size(); ++i)
        scaled.push_back(main_window && i < 2 ? ScaledCoordinate((*value)[i], 1.0)
                                              : ScaledCoordinate((*value)[i], ratio));
      g_prefs.SetValue(name.c_str(), scaled, false);
    }
  }
  g_prefs.SetValue(kGeometryDpiKey, dpi, false);
  g_prefs.SetEditable(kGeometryDpiKey, false);
}

bool Window::LoadResourceFile(const char* filename, tb::TBNode& node) {
  if (!node.ReadFile(filename)) return false;
  tb::g_widgets_reader->LoadNodeTree(this, &node);
  return true;
}

void Window::LoadResourceData(const char* data, tb::TBNode& node) {
  node.ReadData(data);
  tb::g_widgets_reader->LoadNodeTree(this, &node);
}

tb::TBRect Window::InitialRect(tb::TBNode& node) {
  tb::TBRect rect = GetResizeToFitContentRect(tb::RESIZE_FIT_PREFERRED);
  if (const tb::TBNode* size = node.GetNode("WindowInfo>size"))
    if (const tb::TBValueArray* values = size->GetValue().GetArray(); values && values->GetLength() == 2) {
      const tb::TBDimensionConverter& dims = tb::TBGetDimensionConverter();
      rect.w = dims.GetPxFromValue(values->GetValue(0), rect.w);
      rect.h = dims.GetPxFromValue(values->GetValue(1), rect.h);
    }
  if (const tb::TBNode* opacity = node.GetNode("WindowInfo>opacity"); opacity && opacity->GetValue().IsFloat())
    SetOpacity(float(opacity->GetValue().GetFloat()));
  const tb::TBRect bounds = ParentBounds(this);
  rect.x = bounds.w - rect.w;
  rect.y = (bounds.h - rect.h) / 3;
  return rect;
}

void Window::FinalizeSetup(tb::TBNode& node) {
  tb::TBRect rect = InitialRect(node);
  const std::string key = GeometryKey();
  if (g_prefs.IsSet(key.c_str())) {
    const std::vector<int> stored =
        g_prefs.GetValue<std::vector<int>>(key.c_str(), {rect.x, rect.y, rect.w, rect.h}, false);
    if (stored.size() == 4)
      rect = tb::TBRect(stored[0], stored[1], stored[2], stored[3]);
    else
      QVLOG(WARN, "Misshapen window size entry:", bounded_text::ShownName(key), "\n");
  }
  // A size stored on a smaller screen, or by an older layout, never hides content.
  const tb::TBRect minimal = GetResizeToFitContentRect(tb::RESIZE_FIT_MINIMAL);
  rect.w = std::max(rect.w, minimal.w);
  rect.h = std::max(rect.h, minimal.h);
  const tb::TBRect bounds = ParentBounds(this);
  if (IsModal()) {
    rect.x = (bounds.w - rect.w) / 2;
    rect.y = (bounds.h - rect.h) / 2;
  }
  rect = MovedInto(rect, bounds).Clip(bounds);
  SetRect(rect);

  if (!EnsureFocus()) {
    QVLOG(WARN, "Unable to focus new window '", GetClassName(), "' (", GetDisabled() ? 1 : 0, ",",
          GetVisibilityCombined() ? 1 : 0, ",", IsActive() ? 1 : 0, ")\n");
    EnsureFocus();
  }
}

void Window::GrowToFitContent() {
  const tb::TBRect fit = GetResizeToFitContentRect(tb::RESIZE_FIT_PREFERRED);
  tb::TBRect grown = GetRect();
  grown.w = std::max(grown.w, fit.w);
  grown.h = std::max(grown.h, fit.h);
  // A window against the parent's edge moves away from it as it grows, rather than hiding its new part.
  if (GetParent()) {
    const tb::TBRect bounds = ParentBounds(this);
    grown.w = std::min(grown.w, bounds.w);
    grown.h = std::min(grown.h, bounds.h);
    grown = MovedInto(grown, bounds);
  }
  SetRect(grown);
}

void Window::SetRect(const tb::TBRect& requested) {
  const tb::TBRect bounds = ParentBounds(this);
  tb::TBRect r = requested;
  if (height_clamped_) r.h = std::min(bounds.h, GetPreferredSize().pref_h);
  r.h = std::max(std::min(r.h, bounds.h), kMinVisible);
  height_clamped_ = r.h != requested.h;
  r.x = ClampTo(r.x, kMinVisible - r.w, bounds.w - kMinVisible);
  r.y = ClampTo(r.y, 0, bounds.h - kMinVisible);
  if (uint32_t(GetID()) != 0) {
    const std::string key = GeometryKey();
    g_prefs.SetValue(key.c_str(), nlohmann::json{r.x, r.y, r.w, r.h}, false);
    g_prefs.SetNote(key.c_str(), GetText().CStr());
  }
  tb::TBWindow::SetRect(r);
}

bool Window::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type == tb::EVENT_TYPE_KEY_DOWN && ev.special_key == tb::TB_KEY_ESC) {
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    GetCloseButton()->InvokeEvent(click);
    return true;
  }
  if (ev.type == tb::EVENT_TYPE_CLICK && ev.target && ev.target->IsOfType<tb::TBButton>() && IsModal()) {
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    click.ref_id = ev.target->GetID();
    return InvokeEvent(click);
  }
  if (ev.type == tb::EVENT_TYPE_SHORTCUT && ev.ref_id == tb::TBID("close")) {
    Die();
    return true;
  }
  if (tb::TBWindow::OnEvent(ev)) return true;
  // What is typed into an editable text field stays there, and a modal window keeps
  // every key and shortcut. Any other key or shortcut the window leaves goes on to
  // its target, so the main window's keys (play, step, layouts) work from here too.
  if (ev.IsKeyEvent()) return dimmer_.Get() || InEditableTextField(ev.target);
  return dimmer_.Get() && ev.type == tb::EVENT_TYPE_SHORTCUT;
}

void Window::OnDie() {
  hidden_popups_.CloseAll();
  if (tb::TBWidget* dimmer = dimmer_.Get()) dimmer->Die();
  tb::TBWindow::OnDie();
}
