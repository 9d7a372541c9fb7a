#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/windows/InfoLicenses.h"
#include "app/windows/InfoWindow.h"
#include "foundation/AppPaths.h"
#include "platform/BuildVersion.h"
#include "tb/tb_editfield.h"
#include "tb/tb_scroll_container.h"
#include "tb/tb_skin.h"
#include "tb/tb_text_layout.h"

namespace {

class InfoWindowTest : public apptest::AppTest {
 protected:
  InfoWindowTest() {
    Attach(1000, 800);
    app.GetRoot()->AddChild(owner);
    owner->SetRect(tb::TBRect(0, 0, 1000, 800));
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
  }
  static size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0) return i;
    ADD_FAILURE() << "no line starts with " << prefix;
    return lines.size();
  }
  tb::TBWidget* owner = new tb::TBWidget;
};

}  // namespace

TEST_F(InfoWindowTest, OpensAsAboutWithBothTexts) {
  auto* window = new InfoWindow(owner);
  EXPECT_STREQ(window->GetText().CStr(), "About");
  EXPECT_EQ(uint32_t(window->GetID()), 144701469u);
  EXPECT_EQ(window->GetParent(), owner);
  auto* info = window->GetWidgetByIDAndType<tb::TBEditField>(tb::TBIDC("info"));
  auto* licenses = window->GetWidgetByIDAndType<tb::TBEditField>(tb::TBIDC("licenses"));
  ASSERT_NE(info, nullptr);
  ASSERT_NE(licenses, nullptr);
  EXPECT_EQ(info->GetVirtualWidth(), 420);
  EXPECT_TRUE(info->GetReadOnly());
  EXPECT_EQ(std::string(licenses->GetText().CStr()), LicenseText());
  EXPECT_NE(std::string(info->GetText().CStr()).find("Keyboard shortcuts:"), std::string::npos);
}

// What is copied is the text as shown, without the markup that keeps it as written.
TEST_F(InfoWindowTest, ACopyOfTheInfoTextIsTheTextAsShown) {
  auto* window = new InfoWindow(owner);
  auto* info = window->GetWidgetByIDAndType<tb::TBEditField>(tb::TBIDC("info"));
  ASSERT_NE(info, nullptr);
  ASSERT_NE(InfoText().find('<'), std::string::npos) << "a '<' of its own shows the markup is left behind";
  info->SelectAll();
  EXPECT_EQ(info->ShownSelection(), InfoText());
}

TEST_F(InfoWindowTest, TheInfoTextWrapsAtAWidthThatScalesWithTheDpi) {
  tb::TBDimensionConverter* dim = tb::g_tb_skin->GetDimensionConverter();
  for (const int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    dim->SetDstDPI(dpi);
    auto* window = new InfoWindow(owner);
    auto* info = window->GetWidgetByIDAndType<tb::TBEditField>(tb::TBIDC("info"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetVirtualWidth(), 420 * dpi / 96);
    window->Die();
  }
}

TEST_F(InfoWindowTest, TheInfoTextStartsWithTheBuildAndEndsWithTheHelp) {
  const std::vector<std::string> lines = Lines(InfoText());
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[0].rfind("Quorvane ", 0), 0u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2].rfind(std::string("build:") + QV_GIT_HASH_SHORT + " ", 0), 0u);
  EXPECT_EQ(lines[3].rfind("branch:", 0), 0u);
  EXPECT_EQ(lines[4], std::string("full hash:") + QV_GIT_HASH);
  EXPECT_EQ(lines[5], "Install path: " + app_install_path());
  EXPECT_EQ(lines[6], "Storage path: " + app_pref_path());

  const size_t keys = IndexOf(lines, "Keyboard shortcuts:");
  EXPECT_EQ(lines.at(keys - 1).rfind("Compiled against SDL version ", 0), 0u);
  EXPECT_EQ(lines.at(keys + 1), " q e        - Rotate (counter-)clockwise");
  EXPECT_EQ(lines.at(IndexOf(lines, " ctrl-d")), " ctrl-d     - Toggle the \"Details\" display");
  const size_t mouse = IndexOf(lines, "Double-click background");
  EXPECT_EQ(lines.at(mouse - 1), "");
  EXPECT_EQ(lines.at(mouse - 2), " ctrl-O     - Open the graphical operator edit window");
  EXPECT_EQ(lines.at(mouse + 2), "Long-click operator     - show values");
}

TEST_F(InfoWindowTest, UnsetDisplayPreferencesAreCreatedWithTheirDefaults) {
  g_prefs.DeletePref("DPI");
  const std::vector<std::string> lines = Lines(InfoText());
  EXPECT_EQ(lines.at(IndexOf(lines, "Current MSAA Samples")), "Current MSAA Samples  : 1, DPI: -1, DefaultDPI: -1");
  EXPECT_TRUE(g_prefs.IsSet("DefaultDPI"));
  EXPECT_FALSE(g_prefs.IsEditable("DefaultDPI"));
  EXPECT_TRUE(g_prefs.IsEditable("MSAA"));
  EXPECT_EQ(lines.at(IndexOf(lines, "Drop Type")), "Drop Type             : 1");
}

TEST_F(InfoWindowTest, TheLicencesNameEveryLibraryInOrder) {
  const std::string& text = LicenseText();
  EXPECT_EQ(text.rfind("License info for software libraries used by Quorvane:\n\n", 0), 0u);
  size_t at = 0;
  for (const char* header : {"Quorvane", "Phase Cycling Tutorial", "SDL2", "Eigen", "EigenLab", "GLM", "freetype",
                             "json", "turbobadger", "sigs", "cxxopts", "stb", "tsl ordered-map"}) {
    const size_t found = text.find(std::string("\n---- ") + header + " ----\n", at);
    ASSERT_NE(found, std::string::npos) << header;
    EXPECT_EQ(text[found - 1], '\n') << "an empty line before " << header;
    at = found + 1;
  }
  EXPECT_NE(text.find("Quorvane's own small user-interface layer, written for this program"), std::string::npos);
  EXPECT_NE(text.find("The Happy Bunny License (Modified MIT License)"), std::string::npos);
  EXPECT_NE(text.find("The FreeType\nProject (www.freetype.org)"), std::string::npos);
}

TEST_F(InfoWindowTest, TheLongestLinesEndBesideTheScrollBar) {
  owner->SetRect(tb::TBRect(0, 0, 1000, 300));  // too low for the whole text
  auto* window = new InfoWindow(owner);
  auto* info = window->GetWidgetByIDAndType<tb::TBEditField>(tb::TBIDC("info"));
  ASSERT_NE(info, nullptr);
  const tb::TBWidget* scroll_bar = nullptr;
  for (const tb::TBWidget* child = info->GetFirstChild(); child; child = child->GetNext())
    if (child->IsOfType<tb::TBScrollBar>()) scroll_bar = child;
  ASSERT_NE(scroll_bar, nullptr);
  ASSERT_EQ(scroll_bar->GetVisibility(), tb::WIDGET_VISIBILITY_VISIBLE);

  tb::TBTextLayoutSettings settings;
  settings.styling = true;
  settings.multiline = true;
  settings.wrap = true;
  settings.wrap_width = info->GetVirtualWidth();
  tb::TBTextLayout layout;
  layout.Build(info->GetText().CStr(), settings, info->GetFont());
  EXPECT_LE(info->GetPaddingRect().x + layout.ContentWidth(), scroll_bar->GetRect().x);
}

// A storage folder whose name looks like colour markup is shown as it is named.
TEST_F(InfoWindowTest, MarkupInThePathsShowsAsWritten) {
  const std::string folder = dir / "<color #f00>p</color>/";
  set_app_pref_path(folder);
  auto* window = new InfoWindow(owner);
  const tb::TBWidget* info = window->GetWidgetByID(tb::TBIDC("info"));
  ASSERT_NE(info, nullptr);
  env.texts.clear();
  Step();
  const std::vector<apptest::DrawnLine> lines = apptest::DrawnLinesIn(env.texts, *info);
  EXPECT_NE(apptest::JoinedText(lines).find("\nStorage path: " + folder + "\n"), std::string::npos)
      << apptest::JoinedText(lines);
  EXPECT_TRUE(apptest::NoRunDrawnIn(lines, tb::TBColor(255, 0, 0)));
}
