#include "app/windows/PrefsWindow.h"

#include "app/shell/tb2glm.h"
#include "app/views/ColorWidget.h"
#include "app/windows/ToolWindows.h"
#include "foundation/BoundedText.h"
#include "foundation/Preferences.h"
#include "foundation/cxx_utils.h"
#include "tb/tb_button.h"
#include "tb/tb_layout.h"
#include "tb/tb_section.h"
#include "tb/tb_select_dropdown.h"
#include "tb/tb_text_field.h"

namespace {

constexpr const char* kUngroupedTitle = "Other";

constexpr const char* kPrefsLayout =
    "WindowInfo\n"
    "\tsize: 300 520\n"
    "TBLayout: id:Preferences, axis:y\n"
    "\tsize available\n"
    "\tposition left\n"
    "\tdistribution gravity\n"
    "\tdistribution-position top\n"
    "\tTBLayout\n"
    "\t\tTBTextField: text:\"Schema: \"\n"
    "\t\tTBSelectDropdown: id:select_schema, text:Default\n"
    "\tTBLayout\n"
    "\t\tTBTextField: text:\" \"\n"
    "\t\tTBButton: id:reset, is-focusable:0, text:\"Reset Settings\"\n"
    "\t\tTBButton: id:delete, is-focusable:0, text:\"Remove Schema\"\n"
    "\tTBSeparator\n"
    "\tTBLayout\n"
    "\t\tTBTextField: text:\"Create Schema: \"\n"
    "\t\tTBEditField: id:newname, text:\"\", placeholder:\"New Name\"\n"
    "\t\tTBButton: id:but_newschema, is-focusable:0, text:Create\n"
    "\tTBSeparator\n"
    "\tTBScrollContainer: adapt-content:1, gravity:all, scroll-mode:y-auto\n"
    "\t\tTBLayout: id:toplayout, size:available, axis:y, distribution-position:top\n";

tb::TBGenericStringItem* SchemaItem(const std::string& name) {
  return new tb::TBGenericStringItem(name.c_str(), tb::TBID(name.c_str()), tb::TBValue(),
                                     tb::TBIDC(tb::TBGenericStringItem::DEFAULT_IMAGE));
}

// Only four numbers make a colour; reading anything else as one would
// overwrite the stored value with the default.
bool IsColor(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != 4) return false;
  for (const auto& component : value)
    if (!component.is_number()) return false;
  return true;
}

tb::TBWidget* ReadOnlyText(const std::string& text) {
  auto* field = new tb::TBTextField;
  field->SetText(text.c_str());
  return field;
}

bool IsFrom(const tb::TBWidgetEvent& ev, const char* id) { return ev.target && ev.target->GetID() == tb::TBID(id); }

}  // namespace

void ShowPrefsWindow(tb::TBWidget* target) { new PrefsWindow(target); }

PrefsWindow::PrefsWindow(tb::TBWidget* target) : Window(target, kToolWindowSettings) {
  SetID(tb::TBIDC("Preferences"));
  SetText(ToolWindowTitle(GetID()));
  tb::TBNode node;
  LoadResourceData(kPrefsLayout, node);
  FinalizeSetup(node);
  if (auto* dropdown = GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBIDC("select_schema"))) {
    const std::string active = g_prefs.GetSchema();
    int active_index = 0, index = 0;
    for (const std::string& name : g_prefs.GetSchemas()) {
      dropdown->GetDefaultSource()->AddItem(SchemaItem(name));
      if (name == active) active_index = index;
      ++index;
    }
    QVLOG(INFO, "schema SetValue(", active_index,
          ") =", bounded_text::ShownName(dropdown->GetDefaultSource()->GetItemString(active_index)), "\n");
    QVLOG(INFO, "              -(", dropdown->GetValue(), ")\n");
    dropdown->SetValue(active_index);
  }
  UpdateSchema();
}

PrefsWindow::~PrefsWindow() = default;

void PrefsWindow::UpdateSchema() {
  if (tb::TBWidget* top = GetWidgetByID(tb::TBIDC("toplayout"))) top->DeleteAllChildren();
  rows_.clear();
  for (const std::string& name : g_prefs.GetSettings()) {
    const int index = int(rows_.size());
    rows_[index] = name;
    AddSetting(index, name, g_prefs.GetGroup(name.c_str()));
  }
  Invalidate();
}

tb::TBWidget* PrefsWindow::MakeValueWidget(const std::string& name) {
  const nlohmann::json value = g_prefs.GetValue<nlohmann::json>(name.c_str(), nlohmann::json::object(), false);
  const char* key = name.c_str();
  tb::TBWidget* widget = nullptr;
  const char* id = nullptr;
  if (IsColor(value)) {
    widget = new ColorWidget(tb2glm(g_prefs.GetVec4(key, glm::vec4(1, 1, 1, 1), false)));
    id = "color";
  } else if (value.is_array()) {
    widget = ReadOnlyText(bounded_text::CappedDump(value));
    id = "array";
  } else if (value.is_string()) {
    widget = ReadOnlyText(g_prefs.GetString(key, "?", true));
    id = "string";
  } else if (value.is_boolean()) {
    auto* check = new tb::TBCheckBox;
    check->SetValue(g_prefs.GetBool(key, false, true) ? 1 : 0);
    widget = check;
    id = "boolean";
  } else if (value.is_number_integer()) {
    widget = ReadOnlyText(fmt("%d", g_prefs.GetInt(key, 0, true)));
    id = "number_integer";
  } else if (value.is_number_float()) {
    widget = ReadOnlyText(fmt("%2.2f", g_prefs.GetFloat(key, 0, true)));
    id = "number_float";
  } else {
    QVLOG(ERROR, "UNHANDLED PREF TYPE\n");
    return nullptr;
  }
  widget->SetID(tb::TBID(id));
  return widget;
}

// Sections are built in code: group names come from preference files and
// must never be read as layout text. Settings without a group share a
// section with a title, so that no header reads blank.
tb::TBWidget* PrefsWindow::FindOrMakeSection(const std::string& group_name) {
  const std::string group = group_name.empty() ? kUngroupedTitle : group_name;
  if (auto* section = GetWidgetByIDAndType<tb::TBSection>(tb::TBID(group.c_str()))) return section;
  tb::TBWidget* top = GetWidgetByID(tb::TBIDC("toplayout"));
  if (!top) return nullptr;
  auto* section = new tb::TBSection;
  section->SetText(group.c_str());
  section->SetID(tb::TBID(group.c_str()));
  section->SetValue(0);
  auto* group_layout = new tb::TBLayout(tb::AXIS_Y);
  group_layout->SetID(tb::TBIDC("grouplayout"));
  group_layout->SetLayoutSize(tb::LAYOUT_SIZE_AVAILABLE);
  section->GetContentRoot()->AddChild(group_layout);
  top->AddChild(section);
  top->OnInflateChild(section);
  return section;
}

void PrefsWindow::AddSetting(int index, const std::string& name, const std::string& group) {
  if (!g_prefs.IsEditable(name.c_str())) {
    QVLOG(INFO2, "AddSetting skipping ", bounded_text::ShownName(name), "\n");
    return;
  }
  tb::TBWidget* value_widget = MakeValueWidget(name);
  if (!value_widget) return;
  value_widget->data.SetInt(index);
  auto* label = new tb::TBClickLabel;
  label->SetText(name.c_str());

  tb::TBWidget* section = FindOrMakeSection(group);
  if (!section) {
    delete value_widget;
    delete label;
    return;
  }
  tb::TBWidget* group_layout = section->GetWidgetByID(tb::TBIDC("grouplayout"));
  if (!group_layout) {
    delete value_widget;
    delete label;
    return;
  }
  auto* row = new tb::TBWidget;
  row->SetGravity(tb::WIDGET_GRAVITY_LEFT_RIGHT);
  label->SetGravity(tb::WIDGET_GRAVITY_LEFT);
  value_widget->SetGravity(tb::WIDGET_GRAVITY_RIGHT);
  row->AddChild(label);
  row->OnInflateChild(label);
  row->AddChild(value_widget);
  row->OnInflateChild(value_widget);
  group_layout->AddChild(row);
  group_layout->OnInflateChild(row);
}

const std::string* PrefsWindow::RowName(const tb::TBWidget* value_widget) const {
  const auto row = rows_.find(value_widget->data.GetInt());
  return row == rows_.end() ? nullptr : &row->second;
}

void PrefsWindow::CreateSchema() {
  tb::TBWidget* name_field = GetWidgetByID(tb::TBIDC("newname"));
  const std::string name = name_field ? name_field->GetText().CStr() : "";
  if (!g_prefs.SaveSchemaAs(name)) {
    QVLOG(ERROR, "Creating schema ", bounded_text::QuotedName(name), " failed.\n");
    return;
  }
  if (auto* dropdown = GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBIDC("select_schema"))) {
    dropdown->GetDefaultSource()->AddItem(SchemaItem(name));
    dropdown->SetValue(dropdown->GetDefaultSource()->GetNumItems() - 1);
  }
}

void PrefsWindow::RemoveSchema() {
  if (!g_prefs.DeleteSchema(g_prefs.GetSchema())) return;
  if (auto* dropdown = GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBIDC("select_schema"))) {
    tb::TBGenericStringItemSource* source = dropdown->GetDefaultSource();
    if (dropdown->GetValue() >= 0 && dropdown->GetValue() < source->GetNumItems())
      source->DeleteItem(dropdown->GetValue());
    // The store made "Default" active: keep the dropdown in step with it.
    dropdown->SetValue(source->FindItemIndexByID(tb::TBID(g_prefs.GetSchema().c_str())));
  }
  UpdateSchema();
}

bool PrefsWindow::HandleEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type == tb::EVENT_TYPE_CLICK && IsFrom(ev, "reset")) {
    g_prefs.ResetSchema();
    UpdateSchema();
    return true;
  }
  if (ev.type == tb::EVENT_TYPE_CLICK && IsFrom(ev, "delete")) {
    RemoveSchema();
    return true;
  }
  if (ev.type == tb::EVENT_TYPE_CLICK && IsFrom(ev, "but_newschema")) {
    CreateSchema();
    return true;
  }
  if (ev.type != tb::EVENT_TYPE_CHANGED || !ev.target) return false;
  if (IsFrom(ev, "select_schema")) {
    auto* dropdown = static_cast<tb::TBSelectDropdown*>(ev.target);
    const char* name = dropdown->GetDefaultSource()->GetItemString(dropdown->GetValue());
    g_prefs.SetSchema(name);
    UpdateSchema();
    return true;
  }
  if (IsFrom(ev, "boolean")) {
    if (const std::string* name = RowName(ev.target))
      g_prefs.SetValue(name->c_str(), nlohmann::json(ev.target->GetValue() != 0), true);
    return true;
  }
  if (IsFrom(ev, "color") && ev.target->IsOfType<ColorWidget>()) {
    if (const std::string* name = RowName(ev.target)) {
      const glm::vec4 c = tb2glm(static_cast<ColorWidget*>(ev.target)->GetColor());
      g_prefs.SetValue(name->c_str(), nlohmann::json{c.r, c.g, c.b, c.a}, true);
    }
    return true;
  }
  return false;
}

bool PrefsWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  if (busy_) return Window::OnEvent(ev);
  busy_ = true;
  const bool handled = HandleEvent(ev);
  busy_ = false;
  return handled || Window::OnEvent(ev);
}

tb::PreferredSize PrefsWindow::OnCalculatePreferredContentSize(const tb::SizeConstraints& constraints) {
  if (auto* layout = GetWidgetByIDAndType<tb::TBLayout>(tb::TBIDC("Preferences")))
    return layout->GetPreferredSize(tb::SizeConstraints());
  return Window::OnCalculatePreferredContentSize(constraints);
}
