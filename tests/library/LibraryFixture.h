#pragma once
// Small fixture trees for library tests: a temporary folder, file helpers, log
// capture, and a stand-in shaped pulse.
#include <gtest/gtest.h>

#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/ScopedLogLevel.h"
#include "support/TempDir.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/debugx.h"
#include "library/FakeSequenceKinds.h"
#include "library/LibraryFiles.h"
#include "library/ObjectLibrary.h"
#include "library/ObjectLibraryThing.h"

namespace fs = std::filesystem;

// Stand-in for the shaped pulse of the JCAMP-DX layer: "##TITLE" text is a shape,
// as is text whose first character is a digit (a Varian shape); the text is kept.
class ShapedPulse : public ObjectLibraryThing {
 public:
  ShapedPulse() : ObjectLibraryThing(std::string("ShapedPulse")) {}
  ObjectType type() const override { return OBJ_PULSE; }
  void to_json(json& target) const override {
    _to_json(target);
    target["pulse"] = {{"data", data}};
  }
  void from_json(const json& record) override {
    _from_json(record);
    data = record.at("pulse").at("data").get<std::string>();
  }
  bool readString(const std::string& text, const std::string&, std::string_view /*before*/ = {}) {
    try {
      from_json(json::parse(text));
      return true;
    } catch (const std::exception&) {}
    if (text.rfind("##TITLE", 0) == 0 || (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))) {
      data = text;
      return true;
    }
    return false;
  }
  bool readFile(const std::string& path) {
    if (!readString(testsupport::ReadAll(path), path)) return false;
    set_desc(path);
    return true;
  }

  std::string data;
};

namespace library_test {

// Captures the log at the given level and empties the user queue at the end.
// Take the text before asserting: failure messages go to the captured stream too.
class LogCapture : public testsupport::LogCapture {
 public:
  explicit LogCapture(DebugLevel level = INFO2) : level_(level) {}
  ~LogCapture() {
    Text();
    std::string message;
    DebugLevel level;
    while (GetNextErrorMsg(message, level)) {}
  }

 private:
  testsupport::ScopedLogLevel level_;
};

// Silences the log for a scope (below MSG nothing is printed or queued), so
// test failures are never swallowed by a capture.
class QuietLog {
 public:
  QuietLog() : _saved(g_debug_level) { g_debug_level = static_cast<DebugLevel>(-1); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
  ~QuietLog() { g_debug_level = _saved; }

 private:
  DebugLevel _saved;
};

// A library with a read-only "Standard" file and a writeable "User" file.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteAll(standardPath(), R"([
      {"name":"COSY","type":2,"table":[],"groups":["2-Spin"],"desc":"cosy","menu_path":["Seq","COSY"]},
      {"name":"p90","pulse":{"data":"##TITLE=p90"}},
      {"name":"Demo","project":{"Sequence":"Standard/COSY"}},
      {"name":"zg","ppg":["d1","go"],"groups":["1-Spin","User"]},
      {"name":"qasm","openqasm":"OPENQASM 2.0;"}
    ])");
    testsupport::WriteAll(userPath(), R"([{"name":"Mine","type":2,"table":[],"groups":["User"]}])");
    // The library builds each sequence record it takes, so the kinds are there.
    test_kinds::registerFakeKinds();
    QuietLog quiet;
    lib.RegisterPulseClass<ShapedPulse>();
    lib.AddLibraryFile(standardPath(), "Standard", false);
    lib.AddLibraryFile(userPath(), "User", true);
  }
  std::string standardPath() const { return dir / "res/sequences.json"; }
  std::string userPath() const { return dir / "home/sequences.json"; }
  json userRecords() const { return json::parse(testsupport::ReadAll(userPath())); }

  testsupport::TempDir dir;
  ObjectLibrary lib;
};

}  // namespace library_test
