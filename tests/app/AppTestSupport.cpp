#include "app/AppTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "foundation/AppPaths.h"
#include "tb/tb_system.h"

namespace apptest {

void UsePrivatePreferences(const std::string& root) {
  set_app_install_path(root);
  set_app_pref_path(root + "user/");
  std::filesystem::create_directories(root + "user");
  std::filesystem::create_directories(root + "x/resources");
  std::ofstream(root + "x/resources/prefs.json") << R"({"version": 16, "active_schema": "Default", "Default": {}})";
  g_prefs.ResetToDefaultPrefs();
  // As the built-in preferences hold it: the shipped workspaces set it, and a
  // workspace sets only preferences the program knows.
  g_prefs.SetValue("Current Layout", 4, false);
}

AppTest::AppTest() {
  UsePrivatePreferences(dir.path());
  tb::TBSystem::SetRoot(dir.path());
}

AppTest::~AppTest() { tb::TBSystem::SetRoot(""); }

void AppTest::Attach(int width, int height) {
  g_prefs.SetValue("DPI", 96, false);
  app.OnBackendAttached(&backend, width, height);
}

void AppTest::Step() {
  app.Process();
  if (app.GetWidth() > 0 && app.GetHeight() > 0) app.RenderFrame();
}

std::vector<DrawnLine> DrawnLinesIn(const std::vector<tbtest::TextCall>& texts, const tb::TBWidget& widget) {
  int left = 0, top = 0;
  widget.ConvertToRoot(left, top);
  const tb::TBRect area(left, top, widget.GetRect().w, widget.GetRect().h);
  std::map<int, std::vector<const tbtest::TextCall*>> rows;
  for (const tbtest::TextCall& text : texts)
    if (area.Contains(tb::TBPoint(text.x, text.y))) rows[text.y].push_back(&text);
  std::vector<DrawnLine> lines;
  for (auto& [y, runs] : rows) {
    std::sort(runs.begin(), runs.end(), [](const auto* a, const auto* b) { return a->x < b->x; });
    DrawnLine& line = lines.emplace_back();
    line.y = y;
    for (const tbtest::TextCall* run : runs) {
      line.text += run->text;
      line.colors.push_back(run->color);
    }
  }
  return lines;
}

std::string JoinedText(const std::vector<DrawnLine>& lines) {
  std::string text;
  for (const DrawnLine& line : lines) text += line.text + "\n";
  return text;
}

::testing::AssertionResult NoRunDrawnIn(const std::vector<DrawnLine>& lines, const tb::TBColor& color) {
  for (const DrawnLine& line : lines)
    if (std::find(line.colors.begin(), line.colors.end(), color) != line.colors.end())
      return ::testing::AssertionFailure() << "a run of this line is drawn in that colour: " << line.text;
  return ::testing::AssertionSuccess();
}

void AppTest::WriteResource(const std::string& relative_path, const std::string& text) {
  const std::filesystem::path path = dir / relative_path;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

}  // namespace apptest
