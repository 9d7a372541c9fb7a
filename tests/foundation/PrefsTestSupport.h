#pragma once
// Shared pieces of the preference tests: a store with its own installation and
// per-user directories, a recorder of emitted names, and log capture.
#include <gtest/gtest.h>

#include "support/LogCapture.h"

#include <string>
#include <vector>

#include "support/FileText.h"
#include "support/TempDir.h"
#include "foundation/AppPaths.h"
#include "foundation/Preferences.h"
#include "foundation/cxx_utils.h"

using testsupport::ReadAll;
using testsupport::WriteAll;

using LogCapture = testsupport::LogCapture;

class PrefsTest : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  void SetUp() override {
    saved_level_ = g_debug_level;
    SetDebugLevel(WARN);
    mkpath(dir / "x/resources");
    mkpath(dir / "user");
    set_app_install_path(dir.path());
    set_app_pref_path(dir / "user/");
    app_pref_path();  // runs the one-time initialiser with our directory in place
    connection_ = prefs.connect([this](const std::string& name) { emitted.push_back(name); });
    drain_user_messages();
  }
  void TearDown() override {
    drain_user_messages();
    SetDebugLevel(saved_level_);
  }

  static void drain_user_messages() {
    std::string message;
    DebugLevel level;
    while (GetNextErrorMsg(message, level)) {}
  }

  void write_builtin(const std::string& text) { WriteAll(builtin_path(), text); }
  std::string builtin_path() const { return dir / "x/resources/prefs.json"; }
  std::string user_path() const { return dir / "user/prefs.json"; }
  void write_user(const std::string& text) { WriteAll(user_path(), text); }

  const json& doc() const { return prefs.Document(); }
  const json& schema(const std::string& name) const { return doc().at(name); }

  testsupport::TempDir dir;
  Preferences prefs;
  std::vector<std::string> emitted;

 private:
  sigs::ScopedConnection connection_;
  DebugLevel saved_level_ = WARN;
};
