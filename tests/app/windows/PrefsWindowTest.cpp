#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/views/ColorWidget.h"
#include "app/windows/PhaseColorWindow.h"
#include "app/windows/PrefsWindow.h"
#include "tb/tb_color.h"
#include "tb/tb_button.h"
#include "tb/tb_section.h"
#include "tb/tb_select_dropdown.h"

using apptest::LogCapture;

namespace {

constexpr const char* kOddName = "He said \"hi\", then\nleft: a, b";
constexpr const char* kOddGroup = "Odd, \"quoted\"\ngroup: x";

// Counts the preference change notices by name.
class Watcher : public PrefWatcher {
 public:
  void prefChanged(const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;
};

class PrefsWindowTest : public apptest::AppTest {
 protected:
  PrefsWindowTest() {
    Attach(800, 700);
    app.GetRoot()->AddChild(owner);
    owner->SetRect(tb::TBRect(0, 0, 800, 700));
    Define("Show Pointer", true, "General");
    Define("Accent", nlohmann::json{0.2, 0.4, 0.6, 1.0}, "Colors");
    Define("Zenith", nlohmann::json{1.0, 0.0, 0.0, 1.0}, "Colors");
    Define("Project", "User/Default", "General");
    Define("MSAA", 4, "Graphics");
    Define("Offset Range", 2.5, "Graphics");
    Define("Hidden", 7, "General", false);
    Define("View", nlohmann::json{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, "Camera");
    Define(kOddName, false, kOddGroup);
  }
  static void Define(const char* name, const nlohmann::json& value, const char* group, bool editable = true) {
    g_prefs.GetValue<nlohmann::json>(name, value, editable);
    g_prefs.SetGroup(name, group);
  }
  PrefsWindow* Open() { return new PrefsWindow(owner); }
  // The value widget of the row labelled `name`, or null.
  static tb::TBWidget* ValueOf(tb::TBWidget* window, const std::string& name) {
    for (tb::TBWidget* w = window; w; w = w->GetNextDeep(window))
      if (w->IsOfType<tb::TBClickLabel>() && name == w->GetText().CStr()) return w->GetNext();
    return nullptr;
  }
  static tb::TBSelectDropdown* Dropdown(tb::TBWidget* window) {
    return window->GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBIDC("select_schema"));
  }
  static std::vector<std::string> DropdownItems(tb::TBWidget* window) {
    std::vector<std::string> items;
    auto* source = Dropdown(window)->GetDefaultSource();
    for (int i = 0; i < source->GetNumItems(); ++i) items.push_back(source->GetItemString(i));
    return items;
  }
  static void Click(tb::TBWidget* window, const char* id) {
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    window->GetWidgetByID(tb::TBID(id))->InvokeEvent(click);
  }
  // Sections start collapsed, so the check box is clicked as the toolkit would.
  static void Toggle(tb::TBWidget* check_box) {
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    check_box->InvokeEvent(click);
  }
  static void CreateSchema(tb::TBWidget* window, const char* name) {
    window->GetWidgetByID(tb::TBIDC("newname"))->SetText(name);
    Click(window, "but_newschema");
  }
  tb::TBWidget* owner = new tb::TBWidget;
};

}  // namespace

TEST_F(PrefsWindowTest, EveryEditableSettingGetsARowOfItsKindInItsGroup) {
  PrefsWindow* window = Open();
  EXPECT_STREQ(window->GetText().CStr(), "Preferences");
  EXPECT_EQ(window->GetID(), tb::TBIDC("Preferences"));
  struct Expected {
    const char* name;
    const char* id;
    const char* text;
  };
  const Expected rows[] = {
      {"Show Pointer", "boolean", nullptr},     {"Accent", "color", nullptr},
      {"Project", "string", "User/Default"},    {"MSAA", "number_integer", "4"},
      {"Offset Range", "number_float", "2.50"}, {kOddName, "boolean", nullptr},
  };
  for (const Expected& row : rows) {
    SCOPED_TRACE(row.name);
    tb::TBWidget* value = ValueOf(window, row.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetID(), tb::TBID(row.id));
    EXPECT_EQ(window->Rows().at(value->data.GetInt()), row.name);
    if (row.text) {
      EXPECT_STREQ(value->GetText().CStr(), row.text);
    }
  }
  EXPECT_EQ(ValueOf(window, "Show Pointer")->GetValue(), 1);
  EXPECT_EQ(static_cast<ColorWidget*>(ValueOf(window, "Accent"))->GetColor(), tb::TBColor(51, 102, 153, 255));
  // Not editable: no row, but an index of its own.
  EXPECT_EQ(ValueOf(window, "Hidden"), nullptr);
  bool indexed = false;
  for (const auto& [index, name] : window->Rows()) indexed |= name == "Hidden";
  EXPECT_TRUE(indexed);
}

TEST_F(PrefsWindowTest, GroupsBecomeCollapsedSectionsNamedAsText) {
  PrefsWindow* window = Open();
  auto* colors = window->GetWidgetByIDAndType<tb::TBSection>(tb::TBIDC("Colors"));
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(colors->GetValue(), 0);
  EXPECT_NE(colors->GetWidgetByID(tb::TBIDC("grouplayout")), nullptr);
  // Both colours share the one section.
  int swatches = 0;
  for (tb::TBWidget* w = colors; w; w = w->GetNextDeep(colors)) swatches += w->IsOfType<ColorWidget>();
  EXPECT_EQ(swatches, 2);

  // Quotes, commas and line breaks stay text and build nothing.
  auto* odd = window->GetWidgetByIDAndType<tb::TBSection>(tb::TBID(kOddGroup));
  ASSERT_NE(odd, nullptr);
  EXPECT_STREQ(odd->GetText().CStr(), kOddGroup);
  EXPECT_STREQ(ValueOf(window, kOddName)->GetParent()->GetFirstChild()->GetText().CStr(), kOddName);
  int sections = 0;
  for (tb::TBWidget* w = window; w; w = w->GetNextDeep(window))
    sections += w->IsOfType<tb::TBSection>() && std::string(w->GetText().CStr()) == kOddGroup;
  EXPECT_EQ(sections, 1);
}

TEST_F(PrefsWindowTest, SettingsWithoutAGroupShareASectionWithATitle) {
  Define("Grid Layout", false, "");
  Define("Row Layout", true, "");
  PrefsWindow* window = Open();
  const tb::TBWidget* grid = ValueOf(window, "Grid Layout");
  ASSERT_NE(grid, nullptr);
  const auto* section = window->GetWidgetByIDAndType<tb::TBSection>(tb::TBIDC("Other"));
  ASSERT_NE(section, nullptr);
  EXPECT_STREQ(section->GetText().CStr(), "Other");
  EXPECT_TRUE(section->IsAncestorOf(grid));
  EXPECT_TRUE(section->IsAncestorOf(ValueOf(window, "Row Layout")));
}

TEST_F(PrefsWindowTest, TogglingACheckBoxStoresTheValueAtOnce) {
  PrefsWindow* window = Open();
  Watcher watcher;
  Toggle(ValueOf(window, kOddName));
  EXPECT_TRUE(g_prefs.GetBool(kOddName, false, true));
  EXPECT_EQ(watcher.names, std::vector<std::string>{kOddName});
}

TEST_F(PrefsWindowTest, AColourChosenInThePickerIsStoredAndRecolorsTheSkin) {
  PrefsWindow* window = Open();
  auto* swatch = static_cast<ColorWidget*>(ValueOf(window, "Accent"));
  Toggle(swatch);  // opens the picker
  auto* picker = app.GetRoot()->GetWidgetByIDAndType<PhaseColorWindow>(tb::TBID(tb::TBGetHash("PhaseColorWindow") + 6));
  ASSERT_NE(picker, nullptr);
  // Copied: the click below closes the picker and frees its cells.
  const auto [cell, chosen] = picker->GetCells().at(130);
  int x = cell.x + cell.w / 2, y = cell.y + cell.h / 2;
  picker->ConvertToRoot(x, y);
  app.GetRoot()->InvokePointerDown(x, y, 1, tb::TB_MODIFIER_NONE, false);
  app.GetRoot()->InvokePointerUp(x, y, 1, tb::TB_MODIFIER_NONE, false);

  EXPECT_EQ(swatch->GetColor(), chosen);
  const nlohmann::json stored = g_prefs.GetPref("Accent")["value"];
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_FLOAT_EQ(stored[0].get<float>(), chosen.r / 255.f);
  EXPECT_FLOAT_EQ(stored[1].get<float>(), chosen.g / 255.f);
  EXPECT_FLOAT_EQ(stored[2].get<float>(), chosen.b / 255.f);
  EXPECT_FLOAT_EQ(stored[3].get<float>(), 1.0f);
  tb::TBColor skin_color;
  ASSERT_TRUE(tb::g_color_manager->Get("Accent", skin_color));
  EXPECT_EQ(skin_color, chosen);
}

TEST_F(PrefsWindowTest, ArraysThatAreNoColourAreShownAndKept) {
  const nlohmann::json view = g_prefs.GetPref("View")["value"];
  PrefsWindow* window = Open();
  tb::TBWidget* value = ValueOf(window, "View");
  ASSERT_NE(value, nullptr);
  EXPECT_FALSE(value->IsOfType<ColorWidget>());
  EXPECT_EQ(g_prefs.GetPref("View")["value"], view);
}

TEST_F(PrefsWindowTest, ASchemaIsCreatedSwitchedAndDeleted) {
  PrefsWindow* window = Open();
  CreateSchema(window, "Lecture");
  EXPECT_EQ(g_prefs.GetSchema(), "Lecture");
  EXPECT_EQ(DropdownItems(window).back(), "Lecture");
  EXPECT_EQ(Dropdown(window)->GetValue(), int(DropdownItems(window).size()) - 1);

  Dropdown(window)->SetValue(0);  // "Default"
  EXPECT_EQ(g_prefs.GetSchema(), "Default");
  EXPECT_NE(ValueOf(window, "Accent"), nullptr);

  Dropdown(window)->SetValue(1);
  EXPECT_EQ(g_prefs.GetSchema(), "Lecture");
  Click(window, "delete");
  EXPECT_EQ(g_prefs.GetSchema(), "Default");
  EXPECT_EQ(DropdownItems(window), std::vector<std::string>{"Default"});
  EXPECT_STREQ(Dropdown(window)->GetText().CStr(), "Default");
  EXPECT_NE(ValueOf(window, "Show Pointer"), nullptr);

  Click(window, "delete");  // "Default" is refused and nothing changes
  EXPECT_EQ(DropdownItems(window), std::vector<std::string>{"Default"});
}

TEST_F(PrefsWindowTest, EmptyOrDuplicateSchemaNamesAreRefusedAndChangeNothing) {
  PrefsWindow* window = Open();
  CreateSchema(window, "Lab");
  const std::vector<std::string> items = DropdownItems(window);
  const std::vector<std::string> schemas = g_prefs.GetSchemas();
  for (const char* name : {"", "Lab", "Default", "version"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    CreateSchema(window, name);
    EXPECT_TRUE(log.Has("ERROR", std::string("Creating schema '") + name + "' failed."));
    EXPECT_EQ(DropdownItems(window), items);
    EXPECT_EQ(g_prefs.GetSchemas(), schemas);
    EXPECT_EQ(g_prefs.GetSchema(), "Lab");
  }
}

TEST_F(PrefsWindowTest, ResetRestoresTheBuiltInSchema) {
  PrefsWindow* window = Open();
  CreateSchema(window, "Lab");
  Toggle(ValueOf(window, "Show Pointer"));
  EXPECT_FALSE(g_prefs.GetBool("Show Pointer", true, true));
  Click(window, "reset");  // the built-in file has no "Lab": everything comes from "Default"
  EXPECT_TRUE(g_prefs.GetBool("Show Pointer", false, true));
  EXPECT_EQ(ValueOf(window, "Show Pointer")->GetValue(), 1);
}
