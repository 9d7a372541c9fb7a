#pragma once
// Test helpers for the simulation: a small record-driven sequence that writes its
// events into the timeline, operator builders, matrix comparison and log capture.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <Eigen/Dense>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unsupported/Eigen/KroneckerProduct>

#include "foundation/Preferences.h"
#include "jcampdx/Ldrset.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "math/OperatorTables.h"
#include "sim/Simulation.h"

namespace sim_test {

using M = Eigen::MatrixXcd;
using json = nlohmann::json;
constexpr double kTol = 1e-12;
constexpr double kTwoPi = 2 * M_PI;

// A sequence read from {"name", "table": [step...], ...}, a step being [channel, ticks, value],
// ["par", ticks, {code: value...}] (simultaneous events) or ["frame", re, im, acq];
// "alloc": [extra channel codes], "ham": {code: text}, "deps": [...], "fail": message}; it compiles by writing the
// events in order, each closed by an idle zero-length event.
class ScriptedSequence : public Sequence {
 public:
  explicit ScriptedSequence(const json& record) : Sequence(record) { from_json(record); }
  ObjectType type() const override { return OBJ_TABLE; }
  void to_json(json& target) const override {
    _to_json(target);
    target["table"] = script;
  }
  void from_json(const json& record) override {
    _from_json(record);
    script = record.at("table");
    hams = record.value("ham", json::object());
    extra = record.value("alloc", std::set<int>());
    deps = record.value("deps", std::set<std::string>());
    failure = record.value("fail", std::string());
  }
  void compile(Simulation& sim) override {
    ++compiles;
    jcampdx::Ldrset vars;
    sim.exportSystemVars(vars);
    if (!failure.empty()) throw std::runtime_error(failure);
    Timeline& tl = sim.mutable_timeline();
    std::set<Channel> chans;
    for (const auto& step : script)
      if (!step.at(0).is_string())
        chans.insert(static_cast<Channel>(step.at(0).get<int>()));
      else if (step.at(0) == "par")
        for (const auto& [code, value] : step.at(2).items()) chans.insert(static_cast<Channel>(std::stoi(code)));
    for (const int code : extra) chans.insert(static_cast<Channel>(code));
    tl.allocChannels(chans);
    for (const auto& [code, text] : hams.items()) tl.setChannelHam(static_cast<Channel>(std::stoi(code)), text);
    for (const auto& step : script) {
      if (step.at(0) == "par") {
        for (const auto& [code, value] : step.at(2).items()) {
          tl.addEvent(step.at(1).get<uint64_t>(), static_cast<Channel>(std::stoi(code)), value.get<double>(), "e");
          tl.addEvent(0, static_cast<Channel>(std::stoi(code)), 0, "/");
        }
        tl.sync();
        continue;
      }
      if (step.at(0).is_string()) {
        tl.finishFrame({step.at(1).get<double>(), step.at(2).get<double>()}, step.at(3).get<unsigned>());
        continue;
      }
      const Channel ch = static_cast<Channel>(step.at(0).get<int>());
      tl.addEvent(step.at(1).get<uint64_t>(), ch, step.at(2).get<double>(), "e");
      tl.addEvent(0, ch, 0, "/");
      tl.sync();
    }
    tl.finalize();
  }
  std::set<std::string> dependent_vars() const override { return deps; }

  json script;
  json hams;
  std::set<int> extra;
  std::set<std::string> deps;
  std::string failure;
  int compiles = 0;
};

inline std::shared_ptr<ScriptedSequence> scripted(json table, json spinSystem = nullptr) {
  json record = {{"name", "Test/Scripted"}, {"table", std::move(table)}};
  if (!spinSystem.is_null()) record[SPINSYSTEM_KEY] = std::move(spinSystem);
  return std::make_shared<ScriptedSequence>(record);
}

// Library owners for the tests, added to g_library once per test program: a
// read-only "Standard" with the records below and an empty writable "User". The
// scripted sequence is registered as the table kind.
inline void ensureTestLibrary() {
  struct Library {
    Library() {
      Sequence::registerKind(ObjectLibraryThing::OBJ_TABLE,
                             [](const json& record) { return std::make_unique<ScriptedSequence>(record); });
      const json twoSpins = {
          {"Channels", {1, 2}}, {"Nuclei", {"n1", "n2"}}, {"Offsets (Hz)", {7, 8}}, {"Initial State", "I2x"}};
      const json standard = json::array({
          {{"name", "PulDel100msec"},
           {"type", 2},
           {"table", {{2, 1000, 25000}, {2, 100000, 0}}},
           {"Spin System", "Heteronuclear"}},
          {{"name", "Delay"}, {"type", 2}, {"table", {{2, 500, 0}}}},
          {{"name", "Workspace"},
           {"type", 1},
           {"project",
            {{"Spin System", {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {12}}}},
             {"Initial State", "I1y"},
             {"Sequence", "Standard/Delay"}}}},
          {{"name", "Inner"}, {"type", 2}, {"table", {{2, 300, 0}}}, {"Spin System", twoSpins}},
          {{"name", "CycleA"},
           {"type", 2},
           {"table", {{2, 100, 0}}},
           {"Spin System",
            {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {3}}, {"Sequence", "Standard/CycleB"}}}},
          {{"name", "CycleB"},
           {"type", 2},
           {"table", {{2, 200, 0}}},
           {"Spin System",
            {{"Channels", {1}}, {"Nuclei", {"n1", "n1"}}, {"Offsets (Hz)", {4, 5}}, {"Sequence", "Standard/CycleA"}}}},
      });
      std::ofstream(dir / "standard.json") << standard.dump(2);
      std::ofstream(dir / "user.json") << "[]";
      g_library.AddLibraryFile(dir / "standard.json", "Standard", false);
      g_library.AddLibraryFile(dir / "user.json", "User", true);
    }
    testsupport::TempDir dir;
  };
  static Library library;
}

// Operator `op` on spin k (1-based) of n spins; spin 1 is the most significant bit.
inline M on(int k, int n, const M& op) {
  M result = M::Identity(1, 1);
  for (int s = 1; s <= n; ++s) result = Eigen::kroneckerProduct(result, s == k ? op : E2()).eval();
  return result;
}

inline ::testing::AssertionResult near(const M& actual, const M& expected, double tol = kTol) {
  if (actual.rows() != expected.rows() || actual.cols() != expected.cols())
    return ::testing::AssertionFailure() << "shape " << actual.rows() << "x" << actual.cols() << " vs "
                                         << expected.rows() << "x" << expected.cols();
  const double error = expected.size() ? (actual - expected).cwiseAbs().maxCoeff() : 0;
  if (error < tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "max error " << error << "\nactual\n" << actual << "\nexpected\n" << expected;
}

using LogCapture = testsupport::LogCapture;
using testsupport::CountOf;

// Restores the log level and the preferences the simulation reads.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLevel_ = g_debug_level;
    g_prefs.SetValue("Ideal Pulses", true, true);
    g_prefs.SetValue("Apply RX Phase", false, true);
    g_prefs.SetValue("Pulse Amplitude (Hz)", 10.0, true);
    std::string drained;
    DebugLevel level;
    while (GetNextErrorMsg(drained, level)) {}
  }
  void TearDown() override {
    g_debug_level = savedLevel_;
    g_prefs.SetValue("Ideal Pulses", true, true);
    g_prefs.SetValue("Apply RX Phase", false, true);
    g_prefs.SetValue("Pulse Amplitude (Hz)", 10.0, true);
  }
  DebugLevel savedLevel_ = WARN;
};

}  // namespace sim_test
