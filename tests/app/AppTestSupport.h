// Shared pieces of the application tests: a backend that records requests, log
// capture, and an application over the recording toolkit with private
// preference and resource directories.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/QuorvaneApp.h"
#include "support/TempDir.h"
#include "platform/AppBackend.h"
#include "support/LogCapture.h"
#include "support/ScopedLogLevel.h"
#include "testing/tb_test_support.h"

namespace apptest {

class RecordingBackend : public AppBackend {
 public:
  void OnAppEvent(APP_EVENT event) override { events.push_back(event); }
  void StartTextInput(const tb::TBRect& rect) override { text_input.push_back(rect); }
  void StopTextInput() override { ++stops; }

  int Count(APP_EVENT event) const {
    int n = 0;
    for (APP_EVENT e : events) n += e == event;
    return n;
  }
  std::vector<APP_EVENT> events;
  std::vector<tb::TBRect> text_input;
  int stops = 0;
};

using LogCapture = testsupport::LogCapture;
using testsupport::ScopedLogLevel;

// The store is global: each test starts from an empty document of its own,
// with the installation and per-user directories under `root`.
void UsePrivatePreferences(const std::string& root);

// Preferences and the user's files live in a temporary directory, the
// toolkit's resource root too; the store starts from an empty document.
class AppTest : public ::testing::Test {
 protected:
  AppTest();
  ~AppTest() override;

  // One backend paint: the step, then the frame when the window has a size.
  void Step();
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // As the backend does it: "DPI" is stored before the attach.
  void Attach(int width = 320, int height = 240);
  void WriteResource(const std::string& relative_path, const std::string& text);

  testsupport::TempDir dir;
  tbtest::ToolkitEnvironment env;
  RecordingBackend backend;
  ScopedLogLevel level{WARN};
  QuorvaneApp app;
};

// One line of text as a frame drew it: its runs joined left to right, and the
// colour of each run.
struct DrawnLine {
  int y = 0;
  std::string text;
  std::vector<tb::TBColor> colors;
};

// The lines of `texts` drawn inside `widget`, top down: what a reader sees there.
std::vector<DrawnLine> DrawnLinesIn(const std::vector<tbtest::TextCall>& texts, const tb::TBWidget& widget);
// The lines' texts, each ended by a line break.
std::string JoinedText(const std::vector<DrawnLine>& lines);
// Fails, naming the line, when a run of the lines is drawn in `color`.
::testing::AssertionResult NoRunDrawnIn(const std::vector<DrawnLine>& lines, const tb::TBColor& color);

inline size_t LongestLine(const std::string& text) {
  std::istringstream lines(text);
  size_t longest = 0;
  for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
  return longest;
}

}  // namespace apptest
