#include "app/AppTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

void AppTest::WriteResource(const std::string& relative_path, const std::string& text) {
  const std::filesystem::path path = dir / relative_path;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

}  // namespace apptest
