#include "app/AppTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/AppPaths.h"
#include "tb/tb_system.h"

namespace apptest {

LogCapture::LogCapture() { testing::internal::CaptureStdout(); }

LogCapture::~LogCapture() { Text(); }

const std::string& LogCapture::Text() {
  if (!done_) {
    std::fflush(stdout);
    text_ = testing::internal::GetCapturedStdout();
    done_ = true;
  }
  return text_;
}

int LogCapture::CountOf(const std::string& piece) {
  int count = 0;
  const std::string& text = Text();
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

bool LogCapture::Has(const std::string& level, const std::string& message) {
  const std::string& text = Text();
  const std::string end = "\033[m\n";
  for (size_t start = 0, stop; (stop = text.find(end, start)) != std::string::npos; start = stop + end.size()) {
    const std::string record = text.substr(start, stop - start);
    const size_t level_at = record.find(level + ":");
    const size_t space = record.find(' ', level_at);
    if (level_at != std::string::npos && level_at < 8 && space != std::string::npos &&
        record.compare(space + 1, message.size(), message) == 0)
      return true;
  }
  return false;
}

bool LogCapture::Logged(const std::string& entry) {
  for (const char* level : {"MSG", "ERROR", "WARN", "INFO", "INFO2"})
    if (entry.rfind(std::string(level) + ":", 0) == 0) return Has(level, entry.substr(std::string(level).size() + 1));
  return Contains(entry);
}

ScopedLogLevel::ScopedLogLevel(DebugLevel level) : saved_(g_debug_level) { SetDebugLevel(level); }

ScopedLogLevel::~ScopedLogLevel() { SetDebugLevel(saved_); }

void UsePrivatePreferences(const std::string& root) {
  set_app_install_path(root);
  set_app_pref_path(root + "user/");
  std::filesystem::create_directories(root + "user");
  std::filesystem::create_directories(root + "x/resources");
  std::ofstream(root + "x/resources/prefs.json") << R"({"version": 16, "active_schema": "Default", "Default": {}})";
  g_prefs.ResetToDefaultPrefs();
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
